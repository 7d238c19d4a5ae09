/*
 * Lets the player step through animal pictures and hands the chosen print code to a callback. A
 * mouse press is translated from picture coordinates into a button, while keys and screen-reader
 * actions name the button directly; both ways end in TformSpielbeendet::Knopf. That method changes
 * the current code, rebuilds puffer_ from background and preview and gives the picture a copy, or
 * it prints and closes. The buffer is made in FormShow and dropped in FormClose, so an empty one
 * also marks a window that has to start anew. One table of rectangles serves hit testing, the
 * focus frame and accessibility.
 */
#include "printing/FormSpielbeendet.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <array>

#include "Assets.h"
#include "controls/Bildschirmmitte.h"
#include "printing/Bilderpool.h"
#include "printing/Tiere.h"

namespace wimmelo {

namespace {

// Window, buffer and picture share this size and the picture sits at (0, 0), so the table's
// coordinates hold in all three without conversion.
constexpr int kBreite = 800, kHoehe = 600;
const QColor kFokusFarbe(255, 140, 0);

struct TKnopfFlaeche {
  TSpielendeKlick klick;
  int x1, x2, y1, y2;  // inclusive
  const char* name;    // UTF-8, for screen readers
};

// The position in this table is also the child index for screen readers. Gaps belong to no button:
// x = 453 lies between 451 and 456 and means Nichts. The split literals end the hex escape, which
// would otherwise take the following "c" as one more hex digit.
const std::array<TKnopfFlaeche, 4> kKnoepfe{{
    {TSpielendeKlick::Links, 393, 451, 411, 440, "Voriges Tier"},
    {TSpielendeKlick::Rechts, 456, 515, 411, 440, "N\xC3\xA4" "chstes Tier"},
    {TSpielendeKlick::Drucken, 519, 580, 411, 440, "OK, dieses Tier ausdrucken"},
    {TSpielendeKlick::Nichtsaussuchen, 617, 783, 537, 584, "Ich m\xC3\xB6" "chte kein Tier"},
}};

// The painted buttons as children of the picture for screen readers, each
// with a press action that does what its click does.
class TKnopfAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TKnopfAccessible(TSpielendeBild* bild, int index) : bild_(bild), index_(index) {}
  bool isValid() const override { return bild_ != nullptr; }
  // A painted button has no QObject of its own, so the picture's interface registers it by hand.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bild_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bild_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromUtf8(kKnoepfe[index_].name);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QRect r = SpielendeKnopf(kKnoepfe[index_].klick);
    return QRect(bild_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = false;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  // Takes the same callback as the keyboard, so a press from a screen reader needs no mouse
  // position. Other action names are ignored.
  void doAction(const QString& name) override {
    if (name == pressAction() && bild_->Knopf) bild_->Knopf(kKnoepfe[index_].klick);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TSpielendeBild* bild_;
  int index_;
};

class TSpielendeBildAccessible : public QAccessibleWidget {
 public:
  explicit TSpielendeBildAccessible(TSpielendeBild* w) : QAccessibleWidget(w, QAccessible::Graphic) {
    // Registering hands each interface to Qt's accessibility cache. Only the ids are kept here,
    // and the destructor deletes the interfaces through them.
    for (int i = 0; i < static_cast<int>(kKnoepfe.size()); ++i)
      ids_[i] = QAccessible::registerAccessibleInterface(new TKnopfAccessible(w, i));
  }
  ~TSpielendeBildAccessible() override {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return static_cast<int>(ids_.size()); }
  QAccessibleInterface* child(int i) const override {
    return i >= 0 && i < childCount() ? QAccessible::accessibleInterface(ids_[i]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessible::accessibleInterface(ids_[i]) == c) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Screen readers ask in screen coordinates, while the table holds picture coordinates.
    const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i)
      if (SpielendeKnopf(kKnoepfe[i].klick).contains(p)) return child(i);
    return nullptr;
  }

 private:
  std::array<QAccessible::Id, 4> ids_{};
};

// Qt asks its factories by class name, namespace included; null leaves the object to the other
// factories.
QAccessibleInterface* SpielendeBildFactory(const QString& key, QObject* object) {
  if (key == QLatin1String("wimmelo::TSpielendeBild"))
    if (auto* w = qobject_cast<TSpielendeBild*>(object)) return new TSpielendeBildAccessible(w);
  return nullptr;
}

}  // namespace

TSpielendeKlick SpielendeKlick(int x, int y) {
  for (const TKnopfFlaeche& k : kKnoepfe)
    if (x >= k.x1 && x <= k.x2 && y >= k.y1 && y <= k.y2) return k.klick;
  return TSpielendeKlick::Nichts;
}

// A QRect made from two corner points counts both of them: Links from 393 to 451 is 59 wide, not
// 58. Nichts has no entry and gives an empty rectangle.
QRect SpielendeKnopf(TSpielendeKlick klick) {
  for (const TKnopfFlaeche& k : kKnoepfe)
    if (k.klick == klick) return QRect(QPoint(k.x1, k.y1), QPoint(k.x2, k.y2));
  return {};
}

TSpielendeBild::TSpielendeBild(QWidget* parent) : QWidget(parent) {
  // The static initialiser runs once, so the first picture installs the factory for the whole
  // process.
  static const bool factory = [] {
    QAccessible::installFactory(SpielendeBildFactory);
    return true;
  }();
  (void)factory;
  setObjectName(QStringLiteral("Image2"));
  setAccessibleName(QStringLiteral("Gut gemacht! Such dir ein Tier aus"));
  setAccessibleDescription(
      QStringLiteral("Pfeiltasten: anderes Tier; Eingabetaste: dieses Tier ausdrucken; Escape: kein Tier"));
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background beforehand, so paintEvent has to cover the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kBreite, kHoehe);
}

void TSpielendeBild::Anzeigen(const QImage& bild) {
  // A deep copy: the owner goes on painting into its buffer and later drops it without touching
  // what is shown here.
  bild_ = bild.copy();
  repaint();
}

void TSpielendeBild::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (bild_.isNull())
    p.fillRect(rect(), Qt::white);
  else
    p.drawImage(0, 0, bild_);
  if (!hasFocus()) return;
  // With the keyboard, Enter prints: the frame says which button that is.
  const QRect r = SpielendeKnopf(TSpielendeKlick::Drucken).adjusted(-4, -4, 4, 4);
  // The frame is the print button grown by 4 pixels on each side, 515 to 584 across and 407 to 444
  // down. The white line of 7 lies under the coloured one of 3 and leaves 2 pixels of white on
  // either side, which keeps the frame visible on dark artwork.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawRoundedRect(r, 6, 6);
  p.setPen(QPen(kFokusFarbe, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawRoundedRect(r, 6, 6);
}

void TSpielendeBild::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // The frame depends on hasFocus, so gaining or losing the focus needs a new painting.
  update();
}

void TSpielendeBild::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

void TSpielendeBild::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (MouseDown) MouseDown(pos.x(), pos.y());
}

void TSpielendeBild::keyPressEvent(QKeyEvent* e) {
  TSpielendeKlick k = TSpielendeKlick::Nichts;
  switch (e->key()) {
    case Qt::Key_Left: k = TSpielendeKlick::Links; break;
    case Qt::Key_Right: k = TSpielendeKlick::Rechts; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: k = TSpielendeKlick::Drucken; break;
    // Unhandled keys travel on to the dialog, which is how Escape closes it.
    default: QWidget::keyPressEvent(e); return;
  }
  if (Knopf) Knopf(k);
}

TformSpielbeendet::TformSpielbeendet(IBilderpool& pool, std::function<void(int32_t)> drucken, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      pool_(pool),
      drucken_(std::move(drucken)),
      image1_(QStringLiteral("spielende")) {
  setObjectName(QStringLiteral("formSpielbeendet"));
  setWindowTitle(QStringLiteral("Gut gemacht!"));
  image2_ = new TSpielendeBild(this);
  image2_->MouseDown = [this](int x, int y) { Image2MouseDown(x, y); };
  image2_->Knopf = [this](TSpielendeKlick k) { Knopf(k); };
  setFixedSize(kBreite, kHoehe);
}

TformSpielbeendet::~TformSpielbeendet() = default;

void TformSpielbeendet::Zentrieren() { wimmelo::Zentrieren(this); }

void TformSpielbeendet::Anzeigen() {
  setFixedSize(kBreite, kHoehe);
  Zentrieren();
  // Set before show, because showEvent reads it to tell a new game from a mere reappearance.
  oeffnet_ = true;
  show();
}

void TformSpielbeendet::Execute() {
  setFixedSize(kBreite, kHoehe);
  Zentrieren();
  oeffnet_ = true;
  exec();
}

void TformSpielbeendet::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only an opening for a game starts at the sparrow; shown again after being
  // minimised or hidden, the window keeps the child's animal.
  if (oeffnet_ || puffer_.isNull()) {
    // Cleared at once, so that restoring the window later does not reset the animal. The empty
    // buffer covers a plain show after closing, which starts anew as well.
    oeffnet_ = false;
    FormShow();
  }
}

// The buffer comes first, since TierZeichnen does nothing without one. The focus goes to the
// picture because that is where the keys are handled.
void TformSpielbeendet::FormShow() {
  puffer_ = QImage(kBreite, kHoehe, QImage::Format_RGB32);
  image2_->move(0, 0);
  tierNr_ = kErstesTier;
  TierZeichnen();
  PufferAnzeigen();
  image2_->setFocus();
}

void TformSpielbeendet::TierZeichnen() {
  if (puffer_.isNull()) return;
  {
    // Painting the background anew wipes out the previous animal. The block ends this painter
    // before the preview is drawn into the same image.
    QPainter p(&puffer_);
    if (image1_.Bild().isNull())
      p.fillRect(puffer_.rect(), Qt::white);
    else
      p.drawImage(0, 0, image1_.Bild());
  }
  // With an unknown code or a preview the pool does not have, the frame simply shows the
  // background.
  const TDruckcode* c = Druckcode(tierNr_);
  if (!c) return;
  const int32_t i = pool_.SystemBildIndex(c->Vorschau);
  if (i < 0) return;
  // Drawing failures are the picture's own business; the frame shows what was drawn.
  try {
    if (std::shared_ptr<TSVGObject> bild = pool_.Bild(i)) bild->PaintSVG_to_bitmap(351, 216, 269, 174, puffer_);
  } catch (const std::exception&) {
  }
}

void TformSpielbeendet::PufferAnzeigen() { image2_->Anzeigen(puffer_); }

void TformSpielbeendet::Image2MouseDown(int x, int y) { Knopf(SpielendeKlick(x, y)); }

// The code stops at both ends instead of wrapping round: Rechts at 99994 stays there and so does
// not reach the collection picture 99995. The picture is redrawn even when the code did not
// change.
void TformSpielbeendet::Knopf(TSpielendeKlick k) {
  switch (k) {
    case TSpielendeKlick::Links:
      if (tierNr_ > kErstesTier) --tierNr_;
      TierZeichnen();
      PufferAnzeigen();
      break;
    case TSpielendeKlick::Rechts:
      if (tierNr_ < kLetztesTier) ++tierNr_;
      TierZeichnen();
      PufferAnzeigen();
      break;
    case TSpielendeKlick::Drucken:
      // The callback runs while this window is still open; closing follows once it returns.
      if (drucken_) drucken_(tierNr_);
      close();
      break;
    case TSpielendeKlick::Nichtsaussuchen:
      close();
      break;
    case TSpielendeKlick::Nichts:
      break;
  }
}

void TformSpielbeendet::FormClose() { puffer_ = QImage(); }

// Closing by button, by Escape or by the title bar arrives here through reject, so the buffer is
// released on each of these ways out. The picture can still repaint from its own copy.
void TformSpielbeendet::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace wimmelo
