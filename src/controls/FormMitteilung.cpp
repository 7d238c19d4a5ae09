/*
 * Lets the user write a text and either posts it through post_ or, when no server is set, saves it
 * to a file. Vorbereiten fills the memo and lets EinrichtungZeigen choose between the two layouts.
 * A send runs from Button1Click through Beschaeftigt(true) to post_.Senden, and its outcome comes
 * back through the signal connected to Fertig, which unlocks the window again. While
 * post_.Laeuft() holds, the cancel button, Escape and the close box stop the sending instead of
 * closing the window.
 */
#include "controls/FormMitteilung.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "Assets.h"
#include "common/Prompt.h"
#include "common/Helpers.h"
#include "common/Schrift.h"
#include "controls/Bildschirmmitte.h"

namespace wimmelo {
namespace {

const char* const kCaption = "Mitteilung senden";

// The size is taken after the font is set, since no layout manages these labels and adjustSize
// measures with the current font. The parent owns the label.
QLabel* Beschriftung(QWidget* parent, const char* text, bool bold, int x, int y) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setFont(Schrift(13, bold));
  l->move(x, y);
  l->adjustSize();
  return l;
}

}  // namespace

TformMitteilung::TformMitteilung(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formMitteilung"));
  setWindowTitle(QStringLiteral("Eine Mitteilung schicken"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // resizeEvent relies on this width: with the file button shown, the cancel button spans 361 to
  // 466, and at 600 pixels the help button starts at 471. A narrower window would make them
  // overlap.
  setMinimumSize(600, 450);
  resize(641, 549);

  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setPixmap(QPixmap::fromImage(AssetImage(QStringLiteral("sprechblase"))));
  image1_->setFixedSize(130, 150);
  image1_->setAccessibleName(QStringLiteral("Sprechblase"));

  label1_ = Beschriftung(this, "Hier können Sie eine Nachricht direkt an Ravelt-Software schicken.", true, 16, 16);
  label2_ = Beschriftung(this, "Anregungen, Kritik und Fehlerbeschreibungen sind uns willkommen.", true, 16, 34);
  label6_ = Beschriftung(this, "Ein Email-Konto wird für diese Funktion NICHT benötigt.", false, 16, 66);
  label7_ = Beschriftung(this, "Die Nachricht wird direkt auf dem Server von Ravelt-Software abgelegt", false, 16, 84);
  label3_ = Beschriftung(this, "Bitte erwähnen Sie Ihre Email-Adresse oder Telefonnummer, wenn", true, 16, 116);
  label4_ = Beschriftung(this, "Sie eine Antwort erhalten möchten.", true, 16, 134);
  label5_ = Beschriftung(this, "Ihre Mitteilung:", true, 80, 158);

  memo1_ = new QPlainTextEdit(this);
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setFont(Schrift(13, true));
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo1_->setTabChangesFocus(true);  // Tab leaves the memo, as the keyboard path expects
  memo1_->setAccessibleName(QStringLiteral("Ihre Mitteilung"));
  memo1_->setStyleSheet(QStringLiteral("QPlainTextEdit#Memo1 { background: rgb(192,220,192); color: black;"
                                       " border: 2px solid rgb(120,170,120); border-radius: 6px; }"));
  label5_->setBuddy(memo1_);

  button1_ = new QPushButton(QStringLiteral("Abschicken"), this);
  button2_ = new QPushButton(QStringLiteral("Abbruch"), this);
  button3_ = new QPushButton(QStringLiteral("Hilfe"), this);
  button4_ = new QPushButton(QStringLiteral("In Datei speichern..."), this);
  button4_->setObjectName(QStringLiteral("Button4"));
  for (QPushButton* b : {button1_, button2_, button3_}) {
    b->setFixedSize(105, 33);
    // Push buttons in a dialog are autoDefault unless told otherwise; switched off, Enter does not
    // send or cancel by accident.
    b->setAutoDefault(false);
  }
  button4_->setFixedSize(160, 33);
  button4_->setAutoDefault(false);
  // EinrichtungZeigen shows it when no server is set. It keeps its place in the tab order below,
  // as Qt skips hidden widgets.
  button4_->hide();
  setTabOrder(memo1_, button1_);
  setTabOrder(button1_, button4_);
  setTabOrder(button4_, button2_);
  setTabOrder(button2_, button3_);

  // Said at once when this computer has no server for messages, instead of after typing.
  hinweis_ = new QLabel(
      QStringLiteral("Das Senden von Mitteilungen ist auf diesem Computer nicht eingerichtet. "
                     "Sie können Ihren Text stattdessen mit „In Datei speichern...“ in einer Datei ablegen "
                     "und ihn auf anderem Weg an Ravelt-Software schicken."),
      this);
  hinweis_->setObjectName(QStringLiteral("Hinweis"));
  hinweis_->setFont(Schrift(13, true));
  hinweis_->setWordWrap(true);
  hinweis_->setTextFormat(Qt::PlainText);
  hinweis_->setStyleSheet(QStringLiteral("QLabel#Hinweis { background: rgb(255,240,190); color: black;"
                                         " border: 1px solid rgb(200,160,60); padding: 4px; }"));
  hinweis_->hide();

  // A cancelled dialog gives an empty string, which Button4Click takes as "do nothing".
  SpeicherortWaehlen = [this](const QString& vorschlag) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Mitteilung in Datei speichern"), vorschlag,
                                        QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"));
  };

  connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(button3_, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(button4_, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(&post_, &TMitteilungPost::Fertig, this, &TformMitteilung::Fertig);
}

// The busy cursor belongs to the whole application. If the window goes while a message is being
// sent, Fertig can no longer take the cursor back, so it is done here.
TformMitteilung::~TformMitteilung() {
  if (post_.Laeuft()) QApplication::restoreOverrideCursor();
}

// Places everything that depends on the window's size. EinrichtungZeigen also calls it directly
// with nullptr to lay out again after showing or hiding controls, hence the check before the base
// class gets the event.
void TformMitteilung::resizeEvent(QResizeEvent* event) {
  if (event) QDialog::resizeEvent(event);
  const int w = width(), h = height();
  image1_->move(w - image1_->width() - 8, 8);
  const int knopfY = h - 33 - 12;
  button1_->move(80, knopfY);
  button2_->move(80 + 105 + 8, knopfY);
  button3_->move(w - 105 - 24, knopfY);
  button4_->move(80 + 105 + 8, knopfY);
  // isVisibleTo asks whether the button would show once the window does. isVisible would still be
  // false while Vorbereiten runs before the first showing.
  if (button4_->isVisibleTo(this)) button2_->move(80 + 105 + 8 + 160 + 8, knopfY);
  int memoUnten = knopfY - 12;
  if (hinweis_->isVisibleTo(this)) {
    const int hw = w - 80 - 24;
    // The notice wraps, so its height follows from the width; it grows upwards from the buttons
    // and the memo gives up that space.
    const int hh = hinweis_->heightForWidth(hw);
    hinweis_->setGeometry(80, knopfY - 8 - hh, hw, hh);
    memoUnten = knopfY - 8 - hh - 8;
  }
  // At 641 × 549 without the notice, knopfY is 504 and memoUnten 492, so the memo gets 537 × 316.
  // The lower bound of 40 keeps the height positive under a tall notice.
  memo1_->setGeometry(80, 176, w - 80 - 24, std::max(40, memoUnten - 176));
}

// The settings come first, because the visibility and the enabled state follow from the server
// they give; the layout comes last, because it depends on that visibility. With
// einstellungenLesen_ off, the server already set in post_ counts.
void TformMitteilung::EinrichtungZeigen() {
  if (einstellungenLesen_) post_.EinstellungenLesen();
  eingerichtet_ = !post_.Server().isEmpty();
  hinweis_->setVisible(!eingerichtet_);
  button4_->setVisible(!eingerichtet_);
  button1_->setEnabled(eingerichtet_);
  resizeEvent(nullptr);
}

TSystemBeschreibung TformMitteilung::AktuellesSystem() const {
  TSystemBeschreibung s;
  // Without a primary screen the four screen fields keep their initial values.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    s.Breite = screen->size().width();
    s.Hoehe = screen->size().height();
    s.Farbtiefe = GetBitsPerPixel();
    s.Pixeldichte = qRound(screen->logicalDotsPerInch());
  }
  s.Version = GetWindowsVersionText();
  return s;
}

void TformMitteilung::Vorbereiten(const TSystemBeschreibung& system) {
  memo1_->setPlainText(VorbelegterText(system).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // Puts the cursor two lines below the start of the pre-filled text, ready for typing.
  memo1_->moveCursor(QTextCursor::Start);
  memo1_->moveCursor(QTextCursor::Down);
  memo1_->moveCursor(QTextCursor::Down);
  EinrichtungZeigen();
  Zentrieren(this);
}

int TformMitteilung::Execute() {
  Vorbereiten(AktuellesSystem());
  memo1_->setFocus();
  return exec();
}

// Restores the CR LF that Vorbereiten took out for the memo; both sending and saving use this
// form.
QString TformMitteilung::Text() const { return MitCrLf(MemoText(*memo1_->document())); }

void TformMitteilung::Button1Click() {
  if (post_.Laeuft()) return;
  // Read again because the settings may have changed since the window was prepared.
  if (einstellungenLesen_) post_.EinstellungenLesen();
  if (post_.Server().isEmpty()) {
    // Not set up here: the file is the way out, not a setting's name.
    EinrichtungZeigen();
    Button4Click();
    return;
  }
  const QByteArray body = QByteArray::fromStdString(MitteilungsBody(Text()));
  // Locked before Senden, so that Fertig finds the lock in place and takes back exactly the cursor
  // set here.
  Beschaeftigt(true);
  post_.Senden(body);
}

void TformMitteilung::Button4Click() {
  // Calling an empty std::function would throw, so an unset SpeicherortWaehlen ends here too.
  if (post_.Laeuft() || !SpeicherortWaehlen) return;
  QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when the documents folder is unknown or does not exist.
  if (ordner.isEmpty() || !QDir(ordner).exists()) ordner = QDir::homePath();
  const QString pfad = SpeicherortWaehlen(QDir(ordner).filePath(QStringLiteral("Mitteilung an Ravelt-Software.txt")));
  if (pfad.isEmpty()) return;
  // QSaveFile writes to a temporary file and puts it in place on commit. If opening, writing or
  // committing fails, a file already at this path keeps its old contents.
  QSaveFile datei(pfad);
  const QByteArray inhalt = (Text() + QString::fromUtf8(kMitteilungSchluss) + QStringLiteral("\r\n")).toUtf8();
  if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size() || !datei.commit()) {
    // Both values go into a single arg call, so a "%2" within the path is not taken for a
    // placeholder.
    CurrentPrompt().ShowMessageBox(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2\n\n"
                                                  "Ihr Text bleibt erhalten.")
                                       .arg(QDir::toNativeSeparators(pfad), datei.errorString())
                                       .toStdString(),
                                   kCaption, MessageIcon::Error);
    return;
  }
  CurrentPrompt().ShowMessageBox(QStringLiteral("Ihr Text wurde in der Datei „%1“ gespeichert. Sie können ihn "
                                                "von dort auf anderem Weg an Ravelt-Software schicken.")
                                     .arg(QDir::toNativeSeparators(pfad))
                                     .toStdString(),
                                 kCaption, MessageIcon::Information);
}

void TformMitteilung::Button2Click() {
  if (post_.Laeuft()) {
    post_.Abbrechen();
    return;
  }
  reject();
}

void TformMitteilung::Button3Click() { OpenHelpPage("mitteilung.html"); }

// QDialog calls this for Escape and the close box, and Button2Click uses it too. The accept in
// Fertig does not pass through here.
void TformMitteilung::reject() {
  // Escape and the close box stop a message on its way instead of leaving it behind.
  if (post_.Laeuft()) {
    post_.Abbrechen();
    return;
  }
  QDialog::reject();
}

// Calls must come in pairs, true then false, because Qt keeps override cursors on a stack and each
// restore removes one. The send button comes back only if a server is set.
void TformMitteilung::Beschaeftigt(bool ja) {
  memo1_->setEnabled(!ja);
  button1_->setEnabled(!ja && eingerichtet_);
  button3_->setEnabled(!ja);
  if (ja) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The memo has just been disabled and cannot keep the focus; on the cancel button, the space
    // bar stops the sending.
    button2_->setFocus();
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TformMitteilung::Fertig(const TMitteilungPost::TAntwort& antwort) {
  // Unlocks before any message box opens, so that it does not appear under the busy cursor. Only
  // Gespeichert closes the window; after the other outcomes the text is still in the memo for
  // another try.
  Beschaeftigt(false);
  IPrompt& prompt = CurrentPrompt();
  switch (antwort.ergebnis) {
    case TMitteilungPost::Ergebnis::Gespeichert:
      prompt.ShowMessageBox(DankText().toStdString(), kCaption, MessageIcon::Information);
      accept();
      break;
    case TMitteilungPost::Ergebnis::Abgelehnt:
      prompt.ShowMessageBox(RueckgabeFehlerText(antwort.antwort).toStdString(), kCaption, MessageIcon::Error);
      break;
    case TMitteilungPost::Ergebnis::Fehler:
      prompt.ShowMessageBox(("Die Mitteilung konnte nicht gesendet werden.\n\n" + antwort.fehlertext +
                             "\n\nIhr Text bleibt erhalten, Sie können ihn später noch einmal abschicken.")
                                .toStdString(),
                            kCaption, MessageIcon::Error);
      break;
    // The user asked for this, so no message follows.
    case TMitteilungPost::Ergebnis::Abgebrochen:
      break;
  }
  memo1_->setFocus();
}

}  // namespace wimmelo
