#pragma once
// A link text: blue, bold and underlined, italic while the mouse is over it, with the
// program's pointing-hand cursor. A click opens URL in the browser or, without URL,
// emits clicked(). Reachable with Tab; Enter or Space clicks it.
#include <QCursor>
#include <QLabel>
#include <QString>

#include "controls/Klick.h"

namespace wimmelo {

class THyperLink : public QLabel {
  Q_OBJECT

 public:
  explicit THyperLink(QWidget* parent = nullptr);
  explicit THyperLink(const QString& text, QWidget* parent = nullptr);

  QString URL() const { return url_; }
  void SetURL(const QString& url);

  // What a click does. With URL: asks the desktop to open it ("Konnte keinen
  // Internet-Browser finden!" when that fails); without URL: clicked() when something
  // is connected to it, otherwise "Keine URL angegeben!". Messages go through the
  // prompt interface.
  void Click();

  // The program's pointing-hand cursor: our own 32 × 32 one-bit picture with its hot
  // spot at the fingertip (9, 2); made once and shared by every link.
  static QCursor HandCursor();

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetItalic(bool italic);

  QString url_;
  TKlick klick_;
};

}  // namespace wimmelo
