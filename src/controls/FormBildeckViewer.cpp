/*
 * Lays out a fixed dialog by hand and turns choices in its two combo boxes into calls on a
 * TBildeckAnsicht, whose results it copies back into the controls. Vorbereiten must come first,
 * because it creates that view object and fills the pack list; until then the two change handlers
 * return at once. Choosing a pack refreshes the information text and the list of terms, and
 * choosing a term then shows its picture. However the dialog ends, done lets the view release what
 * it holds.
 */
#include "controls/FormBildeckViewer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "common/Errors.h"
#include "common/Prompt.h"
#include "common/Helpers.h"
#include "common/Schrift.h"
#include "controls/Bildschirmmitte.h"

namespace wimmelo {
namespace {

}  // namespace

TformBildeckViewer::TformBildeckViewer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formBildeckViewer"));
  setWindowTitle(QStringLiteral("BildeckViewer"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(645, 517);
  // A soft sky behind the controls, the colours of the picture's gradient.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(232, 238, 252));
  setPalette(pal);

  label1_ = new QLabel(QStringLiteral("Bildeck"), this);
  label1_->setFont(Schrift(16));
  label1_->move(8, 27);
  label1_->adjustSize();

  comboBox1_ = new QComboBox(this);
  comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
  comboBox1_->setFont(Schrift(16));
  comboBox1_->setGeometry(115, 24, 478, 28);
  comboBox1_->setAccessibleName(QStringLiteral("Bildeck"));
  label1_->setBuddy(comboBox1_);

  label2_ = new QLabel(QStringLiteral("Informationen"), this);
  label2_->setFont(Schrift(16));
  label2_->move(8, 89);
  label2_->adjustSize();

  groupBox1_ = new QGroupBox(this);
  groupBox1_->setObjectName(QStringLiteral("GroupBox1"));
  groupBox1_->setGeometry(115, 89, 478, 360);
  groupBox1_->setAccessibleName(QStringLiteral("Informationen"));
  // The selector names GroupBox1, so the border and background stay on the box itself and do not
  // spread to the controls inside it.
  groupBox1_->setStyleSheet(QStringLiteral(
      "QGroupBox#GroupBox1 { background: white; border: 2px solid rgb(140,140,220); border-radius: 8px; }"));

  // A child of the group box, so its position counts from the box's corner: (16, 24) here is (131,
  // 113) in the window.
  label3_ = new QLabel(groupBox1_);
  label3_->setTextFormat(Qt::PlainText);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setFont(Schrift(13));
  label3_->setGeometry(16, 24, 446, 100);
  label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label3_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  comboBox2_ = new QComboBox(groupBox1_);
  comboBox2_->setObjectName(QStringLiteral("ComboBox2"));
  comboBox2_->setFont(Schrift(16));
  comboBox2_->setGeometry(16, 139, 233, 28);
  comboBox2_->setAccessibleName(QStringLiteral("Begriff"));
  comboBox2_->setMaxVisibleItems(16);

  label4_ = new QLabel(QStringLiteral("Begriff"), groupBox1_);
  label4_->setFont(Schrift(16));
  label4_->move(16, 172);
  label4_->adjustSize();
  label4_->setBuddy(comboBox2_);

  image1_ = new QLabel(groupBox1_);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setGeometry(280, 139, TBildeckAnsicht::kBildBreite, TBildeckAnsicht::kBildHoehe);
  image1_->setAccessibleName(QStringLiteral("Bild des Begriffs"));
  image1_->setAccessibleDescription(QStringLiteral("Das Bild des gewählten Begriffs"));

  button1_ = new QPushButton(QStringLiteral("Schließen"), this);
  button1_->setGeometry(4, 474, 105, 33);
  // Enter closes the window from the combo boxes too; the help button has autoDefault off so that
  // it does not take over this role when focused.
  button1_->setDefault(true);
  button1_->setAutoDefault(true);
  button2_ = new QPushButton(QStringLiteral("Hilfe"), this);
  button2_->setGeometry(115, 474, 105, 33);
  button2_->setAutoDefault(false);

  setTabOrder(comboBox1_, comboBox2_);
  setTabOrder(comboBox2_, button1_);
  setTabOrder(button1_, button2_);

  // activated is emitted for a user's choice only, not when code changes the index. Vorbereiten
  // and ComboBox1Change can therefore clear and refill the lists without setting off these
  // handlers.
  connect(comboBox1_, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  connect(comboBox2_, &QComboBox::activated, this, [this] { ComboBox2Change(); });
  connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TformBildeckViewer::~TformBildeckViewer() = default;

void TformBildeckViewer::Vorbereiten(TDatenbank& db) {
  ansicht_ = std::make_unique<TBildeckAnsicht>(db);
  comboBox2_->clear();
  label3_->clear();
  image1_->clear();
  // An earlier pack without visible terms may have hidden these two.
  comboBox2_->setVisible(true);
  label4_->setVisible(true);
  ansicht_->Vorbereiten();
  comboBox1_->clear();
  comboBox1_->addItems(ansicht_->PackNamen());
  // Adding entries to an empty combo box selects the first one; -1 takes that back, since no pack
  // has been chosen in the view yet.
  comboBox1_->setCurrentIndex(-1);
  Zentrieren(this);
}

int TformBildeckViewer::Execute(TDatenbank& db) {
  Vorbereiten(db);
  comboBox1_->setFocus();
  return exec();
}

void TformBildeckViewer::ComboBox1Change() {
  if (!ansicht_) return;
  std::string fehler;
  try {
    ansicht_->PackWaehlen(comboBox1_->currentIndex());
  } catch (const std::exception& e) {
    // Kept until the controls below match the view's new state, and shown only then.
    fehler = RoutineErrorText("ComboBox1Change", e);
  }
  // The text is copied into a new QString because replace works in place; the label gets plain LF
  // line ends.
  label3_->setText(QString(ansicht_->InfoText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  comboBox2_->clear();
  comboBox2_->setVisible(ansicht_->BegriffeSichtbar());
  label4_->setVisible(ansicht_->BegriffeSichtbar());
  if (ansicht_->BegriffeSichtbar()) {
    comboBox2_->addItems(ansicht_->BegriffNamen());
    comboBox2_->setCurrentIndex(-1);
  }
  // The window stays usable: the text says where the pack lies, another can be chosen.
  if (!fehler.empty()) CurrentPrompt().ShowMessage(fehler);
}

void TformBildeckViewer::ComboBox2Change() {
  if (!ansicht_) return;
  // On false the label keeps the picture it has.
  if (ansicht_->BegriffWaehlen(comboBox2_->currentIndex())) ZeigeBild();
}

void TformBildeckViewer::ZeigeBild() {
  image1_->setPixmap(QPixmap::fromImage(ansicht_->Bild()));
  image1_->repaint();
}

void TformBildeckViewer::Button1Click() { accept(); }

void TformBildeckViewer::Button2Click() { OpenHelpPage("bildeckviewer.html"); }

// accept, reject, Escape and the close box all end up here, so the release needs no second place.
// The view object itself stays until the next Vorbereiten replaces it.
void TformBildeckViewer::done(int result) {
  // FormClose: the chosen pack's contents are not kept beyond the showing.
  if (ansicht_) ansicht_->Freigeben();
  QDialog::done(result);
}

}  // namespace wimmelo
