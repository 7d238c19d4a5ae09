/*
 * Presents the painted board to screen readers as a canvas whose children are the current focus
 * targets, though no widgets exist for them. Qt asks Fabrik for the board's interface; that one
 * creates a child through KindFuer when it is first asked for and keeps it in the shared map
 * Kinder(). A child stores just its box and target id and looks up its place and validity in
 * Ziele() on each query, so it follows every redraw. Its actions go back to the box as clicks, and
 * Vergessen must run before a box is gone.
 */
#include "mainwindow/PaintBoxAccessible.h"

#include "common/Cp1252.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "mainwindow/PaintBox.h"

namespace wimmelo {
namespace {

// Children are made once per paint box and target id and kept, so that a screen
// reader sees the same object for the same card across redraws.
std::map<std::pair<const TPaintBox*, int32_t>, QAccessible::Id>& Kinder() {
  static std::map<std::pair<const TPaintBox*, int32_t>, QAccessible::Id> kinder;
  return kinder;
}

// Returns the registered child for this box and id, making it on first use. Registration hands the
// object to Qt's accessibility cache, so the map holds only its id and the object must be released
// through QAccessible, as Vergessen does.
QAccessibleInterface* KindFuer(TPaintBox* box, int32_t id) {
  auto& kinder = Kinder();
  const auto key = std::make_pair(static_cast<const TPaintBox*>(box), id);
  auto it = kinder.find(key);
  if (it != kinder.end()) return QAccessible::accessibleInterface(it->second);
  auto* kind = new TZielAccessible(box, id);
  kinder[key] = QAccessible::registerAccessibleInterface(kind);
  return kind;
}

QAccessibleInterface* Fabrik(const QString& klasse, QObject* object) {
  // The class name Qt passes includes the namespace. For other classes the null result lets Qt go
  // on to its other factories.
  if (klasse == QLatin1String("wimmelo::TPaintBox") && object && object->isWidgetType())
    return new TPaintBoxAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

void InstallPaintBoxAccessibility() {
  // The initialiser of a function static runs once, so the factory is installed a single time
  // however many boxes are constructed.
  static const bool installiert = [] {
    QAccessible::installFactory(Fabrik);
    return true;
  }();
  (void)installiert;
}

TPaintBoxAccessible::TPaintBoxAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Canvas) {}

TPaintBox* TPaintBoxAccessible::box() const { return static_cast<TPaintBox*>(widget()); }

QString TPaintBoxAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return QString::fromStdString(box()->Spiel().Status());
  if (t == QAccessible::Description) return QStringLiteral("Spielfeld");
  return QAccessibleWidget::text(t);
}

int TPaintBoxAccessible::childCount() const { return static_cast<int>(box()->Ziele().size()); }

// The index is valid only for the present drawing, so it is turned into the lasting target id at
// once. Once a card has gone, the same index may lead to another child.
QAccessibleInterface* TPaintBoxAccessible::child(int index) const {
  const std::vector<TFokusZiel> ziele = box()->Ziele();
  if (index < 0 || index >= static_cast<int>(ziele.size())) return nullptr;
  return KindFuer(box(), ziele[static_cast<size_t>(index)].Id);
}

int TPaintBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* kind = dynamic_cast<const TZielAccessible*>(child);
  if (!kind) return -1;
  const std::vector<TFokusZiel> ziele = box()->Ziele();
  for (size_t i = 0; i < ziele.size(); ++i)
    if (ziele[i].Id == kind->Id()) return static_cast<int>(i);
  return -1;
}

QAccessibleInterface* TPaintBoxAccessible::childAt(int x, int y) const {
  // Qt asks in screen coordinates, while the targets are in those of the box. Both edges count as
  // inside, as TFokusZiel lays down.
  const QPoint p = box()->mapFromGlobal(QPoint(x, y));
  for (const TFokusZiel& z : box()->Ziele())
    if (p.x() >= z.Links && p.x() <= z.Rechts && p.y() >= z.Oben && p.y() <= z.Unten) return KindFuer(box(), z.Id);
  return nullptr;
}

// Deletes the children of one box and leaves those of other boxes. Afterwards no child remains
// that would ask a destroyed box for its targets.
void TPaintBoxAccessible::Vergessen(TPaintBox* box) {
  auto& kinder = Kinder();
  for (auto it = kinder.begin(); it != kinder.end();) {
    if (it->first.first == box) {
      QAccessible::deleteAccessibleInterface(it->second);
      // erase returns the next entry; advancing the erased iterator instead would be undefined.
      it = kinder.erase(it);
    } else {
      ++it;
    }
  }
}

TZielAccessible::TZielAccessible(TPaintBox* box, int32_t id) : box_(box), id_(id) {}

// The object outlives its target: once a card leaves the board its child turns invalid, and it
// becomes valid again if the id comes back.
bool TZielAccessible::isValid() const {
  for (const TFokusZiel& z : box_->Ziele())
    if (z.Id == id_) return true;
  return false;
}

QWindow* TZielAccessible::window() const { return box_->window()->windowHandle(); }

QAccessibleInterface* TZielAccessible::parent() const { return QAccessible::queryAccessibleInterface(box_); }

QString TZielAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Description) {
    // What a sighted player reads under the card: its word while words are shown, else nothing.
    const TSpiel& spiel = box_->Spiel();
    if (id_ == TPaintBox::kWiederholen || !spiel.Optionen().WoerterZeigen) return {};
    // Ids that are no index into the board have no word, and the check also guards the access
    // below.
    if (id_ < 0 || id_ >= static_cast<int>(spiel.Spielfeld().size())) return {};
    // The word is held in code page 1252, but fromStdString expects UTF-8; without the conversion
    // umlauts would come out garbled.
    return QString::fromStdString(Cp1252ToUtf8(spiel.Spielfeld()[static_cast<size_t>(id_)].Begriff));
  }
  if (t != QAccessible::Name) return {};
  if (id_ == TPaintBox::kWiederholen) return QStringLiteral("Frage wiederholen");
  if (id_ >= TPaintBox::kBewertung && id_ <= TPaintBox::kBewertung + 3)
    return QString::fromUtf8(TSpiel::BewertungText(static_cast<TBewertung>(id_ - TPaintBox::kBewertung)));
  // Ids count from 0 and the spoken number from 1, so id 0 is "Karte 1".
  return QStringLiteral("Karte %1").arg(id_ + 1);
}

QRect TZielAccessible::rect() const {
  for (const TFokusZiel& z : box_->Ziele()) {
    if (z.Id != id_) continue;
    const QPoint oben = box_->mapToGlobal(QPoint(z.Links, z.Oben));
    // The right and bottom edges belong to the target, hence the + 1: edges 10 and 109 make a
    // width of 100. A target that is gone gives an empty rectangle.
    return QRect(oben, QSize(z.Rechts - z.Links + 1, z.Unten - z.Oben + 1));
  }
  return {};
}

QAccessible::State TZielAccessible::state() const {
  QAccessible::State s;
  s.focusable = true;
  // The box has to hold the keyboard focus and show its frame as well; fokus_ alone keeps its
  // value after a mouse click or a change of focus.
  s.focused = box_->hasFocus() && box_->FokusRahmenSichtbar() && box_->Fokus() == id_;
  if (!isValid()) s.invisible = true;
  return s;
}

void* TZielAccessible::interface_cast(QAccessible::InterfaceType t) {
  // The cast must come before the conversion to void*: the caller reads the pointer as the action
  // interface, which need not share its address with the object.
  if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList TZielAccessible::actionNames() const {
  // Ids from kBewertung upwards offer the press alone; the others also offer the menu action,
  // which doAction passes on as a right click.
  if (id_ >= TPaintBox::kBewertung) return {pressAction()};
  return {pressAction(), showMenuAction()};
}

// Other action names are ignored, and ZielKlicken does nothing when the target has since vanished.
void TZielAccessible::doAction(const QString& name) {
  if (name == pressAction()) box_->ZielKlicken(id_, TMausTaste::Links);
  else if (name == showMenuAction()) box_->ZielKlicken(id_, TMausTaste::Rechts);
}

}  // namespace wimmelo
