#pragma once
// Choosing a file to write or to read. The program binds the file dialogs; tests bind
// a scripted chooser, so that no test opens a modal window. Paths are UTF-8.
#include <QtGlobal>
#include <string>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace wimmelo {

class IDateiwahl {
 public:
  virtual ~IDateiwahl() = default;
  // The chosen path, "" when cancelled. `filter` is a file dialog filter list
  // ("A (*.a);;B (*.b)"); `gewaehlt` receives the filter that was chosen.
  virtual std::string Speichern(QWidget* owner, const std::string& titel, const std::string& vorschlag,
                                const std::string& filter, std::string* gewaehlt) = 0;
  virtual std::string Oeffnen(QWidget* owner, const std::string& titel, const std::string& ordner,
                              const std::string& filter) = 0;
};

// The file dialogs of Qt.
class QtDateiwahl : public IDateiwahl {
 public:
  std::string Speichern(QWidget* owner, const std::string& titel, const std::string& vorschlag,
                        const std::string& filter, std::string* gewaehlt) override;
  std::string Oeffnen(QWidget* owner, const std::string& titel, const std::string& ordner,
                      const std::string& filter) override;
};

// The folder a file dialog starts in: the user's documents, else the home folder.
std::string AblageOrdner();

// The bound chooser; QtDateiwahl until Bind is called. The caller keeps it alive.
IDateiwahl& CurrentDateiwahl();
void BindDateiwahl(IDateiwahl* wahl);

}  // namespace wimmelo
