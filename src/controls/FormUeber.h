#pragma once
// The about window "Über...": program name and version, the maker with logo and link,
// OK and Hilfe; in between the credits of pictures and recordings and the libraries
// with their licence texts.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace wimmelo {

class THyperLink;

class TformUeber : public QDialog {
  Q_OBJECT

 public:
  // Help pages and the maker's page are looked for in `programmOrdner` + "/hilfe"
  // (ProgramFolder() when empty).
  explicit TformUeber(QWidget* parent = nullptr, std::string programmOrdner = {});

  // Vorbereiten, then shown modally; returns when the window is closed.
  int Execute();
  // Sets the pictures, the texts and the link from the settings and centres the window
  // on the screen.
  void Vorbereiten();

  void bOKClick();
  void Button2Click();  // "Hilfe": the help page "index.html"

  QLabel* Label1 = nullptr;  // "Wimmelo"
  QLabel* Label2 = nullptr;  // the version line
  QLabel* Label4 = nullptr;  // "Ein Programm von"
  QLabel* Image1 = nullptr;  // the maker's logo, 100 × 61
  THyperLink* HyperLink1 = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bHilfe = nullptr;
  QTabWidget* Seiten = nullptr;  // "Bildnachweis", "Bibliotheken", "Lizenztexte"
  QTextBrowser* Bildnachweis = nullptr;
  QTextBrowser* Bibliotheken = nullptr;
  QComboBox* LizenzAuswahl = nullptr;
  QPlainTextEdit* LizenzTextFeld = nullptr;

  // The licence text `datei` (see LizenzDateien) in the third page, which is shown.
  void ZeigeLizenz(const QString& datei);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Anordnen();
  // At least 650 × 412 with the frame, whatever frame the window system draws.
  void MindestgroesseSetzen();
  void LinkKlick();
  // Vorbereiten without the pictures.
  void TexteSetzen();

  std::string programmOrdner_;
  QLabel* programmbild_ = nullptr;  // the program's picture, 56 × 56
};

}  // namespace wimmelo
