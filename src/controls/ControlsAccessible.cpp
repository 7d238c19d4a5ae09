/*
 * Describes the painted controls to Qt's accessibility layer. Once installed, the factory picks an
 * interface by the object's type. The interfaces for button and link share a base that handles
 * names, descriptions and the press action, and they supply only the caption and the click. The
 * panels share a template that replaces nothing but the name.
 */
#include "controls/ControlsAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "controls/Float.h"
#include "controls/FormProgress.h"
#include "controls/HyperLink.h"
#include "controls/Texturpanel.h"
#include "controls/VerlaufsPanel.h"

namespace wimmelo {

namespace {

// A painted control that a click operates: name, description (the hint), press action.
class PressableAccessible : public QAccessibleWidget {
 public:
  PressableAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // The press action comes first in the list and is offered only while the control is enabled.
    if (widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == pressAction()) {
      Press();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      // A name set explicitly on the widget wins over the painted caption; the description falls
      // back to the tooltip in the same way.
      const QString own = widget()->accessibleName();
      return own.isEmpty() ? Caption() : own;
    }
    if (t == QAccessible::Description) {
      const QString own = widget()->accessibleDescription();
      return own.isEmpty() ? widget()->toolTip() : own;
    }
    return QAccessibleWidget::text(t);
  }

 protected:
  virtual QString Caption() const = 0;
  virtual void Press() = 0;
};

class FloatAccessible : public PressableAccessible {
 public:
  explicit FloatAccessible(TFloat* f) : PressableAccessible(f, QAccessible::Button) {}

 protected:
  // The cast holds because the constructor accepts only a TFloat.
  TFloat* Float() const { return static_cast<TFloat*>(widget()); }
  QString Caption() const override {
    // simplified() removes the blank left by an empty half: "Neu" and "" give "Neu", not "Neu ".
    return (Float()->Caption1() + QLatin1Char(' ') + Float()->Caption2()).simplified();
  }
  // Click() tests isEnabled() itself, so a press sent to a disabled button has no effect.
  void Press() override { Float()->Click(); }
};

class HyperLinkAccessible : public PressableAccessible {
 public:
  explicit HyperLinkAccessible(THyperLink* l) : PressableAccessible(l, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    // The target address is given as the link's value, while its name stays the visible text.
    if (t == QAccessible::Value) return Link()->URL();
    return PressableAccessible::text(t);
  }

 protected:
  THyperLink* Link() const { return static_cast<THyperLink*>(widget()); }
  QString Caption() const override { return Link()->text(); }
  void Press() override { Link()->Click(); }
};

// A panel: a pane that holds other controls, named after its caption.
template <typename Panel>
class PanelAccessible : public QAccessibleWidget {
 public:
  // Panel must be a QWidget with a Caption() that yields a QString; the cast in text() relies on
  // this constructor's type.
  explicit PanelAccessible(Panel* p) : QAccessibleWidget(p, QAccessible::Pane) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString own = widget()->accessibleName();
      return own.isEmpty() ? static_cast<Panel*>(widget())->Caption() : own;
    }
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

// The class name is ignored because qobject_cast also recognises derived classes. Qt takes over
// the returned interface, and nullptr lets it ask other factories.
QAccessibleInterface* ControlsAccessibleFactory(const QString&, QObject* object) {
  if (auto* f = qobject_cast<TFloat*>(object)) return new FloatAccessible(f);
  if (auto* l = qobject_cast<THyperLink*>(object)) return new HyperLinkAccessible(l);
  if (auto* t = qobject_cast<TTexturpanel*>(object)) return new PanelAccessible<TTexturpanel>(t);
  if (auto* v = qobject_cast<TVerlaufsPanel*>(object)) return new PanelAccessible<TVerlaufsPanel>(v);
  // A borderless top-level widget would otherwise be a nameless filler: a window
  // named after its title.
  if (auto* p = qobject_cast<TformProgress*>(object)) return new QAccessibleWidget(p, QAccessible::Window);
  return nullptr;
}

void InstallControlsAccessibility() {
  // The flag lasts for the whole process, so the factory is registered once however often this is
  // called.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(ControlsAccessibleFactory);
}

}  // namespace wimmelo
