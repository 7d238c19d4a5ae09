#include "mainwindow/FensterPrompt.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <memory>

#include "mainwindow/FormMessage.h"

namespace wimmelo {

TFensterPrompt::TFensterPrompt(TformMessage& dialog, QWidget* owner) : dialog_(dialog), owner_(owner) {}

int TFensterPrompt::ShowDialog(const std::string& text, const std::vector<std::string>& captions) {
  QStringList c;
  for (const auto& s : captions) c << QString::fromStdString(s);
  if (c.isEmpty()) c << "OK";
  // A timer step may ask while the dialog is already open for another question:
  // that one gets a dialog of its own instead of rebuilding the open one.
  if (dialog_.isVisible()) {
    TformMessage zweiter(dialog_.parentWidget());
    return zweiter.ShowDialog(QString::fromStdString(text), c, owner_);
  }
  return dialog_.ShowDialog(QString::fromStdString(text), c, owner_);
}

void TFensterPrompt::ShowMessage(const std::string& text) {
  ShowMessageBox(text, "Wimmelo", MessageIcon::None);
}

void TFensterPrompt::ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  QMessageBox::Icon symbol = QMessageBox::NoIcon;
  if (icon == MessageIcon::Information) symbol = QMessageBox::Information;
  if (icon == MessageIcon::Warning) symbol = QMessageBox::Warning;
  if (icon == MessageIcon::Error) symbol = QMessageBox::Critical;
  QString t = QString::fromStdString(text);
  t.replace("\r\n", "\n");
  QMessageBox box(symbol, QString::fromStdString(caption), t, QMessageBox::Ok, owner_);
  box.setObjectName("meldungsBox");
  // Texts from outside (a server's answer, a name, a path) are shown as they are, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<std::string> TFensterPrompt::AskText(const std::string& text, const std::string& caption,
                                                   const std::string& vorgabe) {
  QInputDialog frage(owner_);
  frage.setObjectName("textFrage");
  frage.setWindowTitle(QString::fromStdString(caption));
  // The label is the field's buddy: an "&" of a name would become a mnemonic.
  QString frageText = QString::fromStdString(text);
  frageText.replace(QLatin1Char('&'), QStringLiteral("&&"));
  frage.setLabelText(frageText);
  frage.setTextValue(QString::fromStdString(vorgabe));
  frage.setOkButtonText("OK");
  frage.setCancelButtonText("Abbrechen");
  if (frage.exec() != QDialog::Accepted) return std::nullopt;
  return frage.textValue().toStdString();
}

}  // namespace wimmelo
