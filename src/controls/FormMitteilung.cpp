#include "controls/FormMitteilung.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "Assets.h"
#include "common/Prompt.h"
#include "common/Helpers.h"
#include "common/Schrift.h"

namespace wimmelo {
namespace {

const char* const kCaption = "Mitteilung senden";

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
  for (QPushButton* b : {button1_, button2_, button3_}) {
    b->setFixedSize(105, 33);
    b->setAutoDefault(false);
  }
  setTabOrder(memo1_, button1_);
  setTabOrder(button1_, button2_);
  setTabOrder(button2_, button3_);

  connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(button3_, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(&post_, &TMitteilungPost::Fertig, this, &TformMitteilung::Fertig);
}

TformMitteilung::~TformMitteilung() {
  if (post_.Laeuft()) QApplication::restoreOverrideCursor();
}

void TformMitteilung::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width(), h = height();
  image1_->move(w - image1_->width() - 8, 8);
  const int knopfY = h - 33 - 12;
  button1_->move(80, knopfY);
  button2_->move(80 + 105 + 8, knopfY);
  button3_->move(w - 105 - 24, knopfY);
  memo1_->setGeometry(80, 176, w - 80 - 24, knopfY - 12 - 176);
}

TSystemBeschreibung TformMitteilung::AktuellesSystem() const {
  TSystemBeschreibung s;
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
  memo1_->moveCursor(QTextCursor::Start);
  memo1_->moveCursor(QTextCursor::Down);
  memo1_->moveCursor(QTextCursor::Down);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
}

int TformMitteilung::Execute() {
  Vorbereiten(AktuellesSystem());
  memo1_->setFocus();
  return exec();
}

void TformMitteilung::Button1Click() {
  if (post_.Laeuft()) return;
  const QByteArray body = QByteArray::fromStdString(MitteilungsBody(MitCrLf(memo1_->toPlainText())));
  if (einstellungenLesen_) post_.EinstellungenLesen();
  Beschaeftigt(true);
  post_.Senden(body);
}

void TformMitteilung::Button2Click() {
  if (post_.Laeuft()) {
    post_.Abbrechen();
    return;
  }
  reject();
}

void TformMitteilung::Button3Click() { OpenHelpPage("mitteilung.html"); }

void TformMitteilung::reject() {
  // Escape and the close box stop a message on its way instead of leaving it behind.
  if (post_.Laeuft()) {
    post_.Abbrechen();
    return;
  }
  QDialog::reject();
}

void TformMitteilung::Beschaeftigt(bool ja) {
  memo1_->setEnabled(!ja);
  button1_->setEnabled(!ja);
  button3_->setEnabled(!ja);
  if (ja) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    button2_->setFocus();
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TformMitteilung::Fertig(const TMitteilungPost::TAntwort& antwort) {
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
    case TMitteilungPost::Ergebnis::Abgebrochen:
      break;
  }
  memo1_->setFocus();
}

}  // namespace wimmelo
