#pragma once
// The game area for assistive technology: a canvas named after the status text
// whose children are the visible cards ("Karte 1", "Karte 2", … in board order,
// never by their word) and the repeat button, each with its rectangle and a press
// action that clicks it.
#include <QAccessibleWidget>
#include <map>

namespace wimmelo {

class TPaintBox;

class TPaintBoxAccessible : public QAccessibleWidget {
 public:
  explicit TPaintBoxAccessible(QWidget* w);
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  // The children made for a paint box that is going away.
  static void Vergessen(TPaintBox* box);

 private:
  TPaintBox* box() const;
};

// One focus target of the board (a card or the repeat button).
class TZielAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TZielAccessible(TPaintBox* box, int32_t id);
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  QStringList actionNames() const override;
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int32_t Id() const { return id_; }

 private:
  TPaintBox* box_;
  int32_t id_;
};

}  // namespace wimmelo
