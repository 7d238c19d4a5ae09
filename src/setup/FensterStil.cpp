/*
 * Gives the set-up windows their shared font, colours and style sheet. The sheet is set on the
 * dialog and reaches its child widgets from there; headings and the main button get their own
 * touches through two helpers.
 */
#include "setup/FensterStil.h"

#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace wimmelo {

void WendeFensterStilAn(QDialog* fenster) {
  fenster->setFont(Schrift(13));
  // palette() yields a copy to change, so nothing takes effect before setPalette.
  QPalette p = fenster->palette();
  p.setColor(QPalette::Window, QColor(0xEE, 0xF3, 0xFF));
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Highlight, QColor(0x4A, 0x63, 0xD8));
  p.setColor(QPalette::HighlightedText, Qt::white);
  fenster->setPalette(p);
  fenster->setAutoFillBackground(true);
  // The rules with [hauptknopf="true"] apply only to buttons that MachHauptknopf has marked; the
  // property name must be the same in both places.
  fenster->setStyleSheet(QStringLiteral(
      "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe6fb);"
      "  border: 1px solid #8d9bd6; border-radius: 6px; padding: 5px 14px; min-height: 20px; color: #1f2a66; }"
      "QPushButton:hover { background: #f4f7ff; border-color: #4a63d8; }"
      "QPushButton:pressed { background: #cdd7f7; }"
      "QPushButton:focus { border: 2px solid #4a63d8; }"
      "QPushButton[hauptknopf=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6fd46f, stop:1 #2f9e3f);"
      "  color: white; font-weight: bold; border: 1px solid #237a30; border-radius: 8px; padding: 6px 22px; }"
      "QPushButton[hauptknopf=\"true\"]:hover { background: #49b854; }"
      "QPushButton[hauptknopf=\"true\"]:focus { border: 2px solid #14521d; }"
      "QLineEdit, QComboBox { border: 1px solid #8d9bd6; border-radius: 4px; padding: 3px 6px; background: white; }"
      "QTreeView, QTableView { border: 1px solid #8d9bd6; border-radius: 4px; background: white; }"
      "QHeaderView::section { background: #dfe6fb; color: #1f2a66; border: 0; border-right: 1px solid #b8c3ec;"
      "  border-bottom: 1px solid #b8c3ec; padding: 4px 6px; font-weight: bold; }"));
}

// Returns the label it was given, so that a caller can create and style it in one expression.
QLabel* Ueberschrift(const QString& text, QLabel* label) {
  // Headlines carry names: a "<" in one is a character, not markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(Schrift(16, true));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0x26, 0x33, 0x8C));
  label->setPalette(p);
  return label;
}

void MachHauptknopf(QPushButton* knopf) {
  // Property selectors are evaluated when a widget is polished, so the mark belongs before the
  // first showing; set later, it would need a new polish to become visible.
  knopf->setProperty("hauptknopf", true);
  knopf->setFont(Schrift(16, true));
}

}  // namespace wimmelo
