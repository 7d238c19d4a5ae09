#pragma once
// The message to the maker: a free text, pre-filled with a greeting and a short
// description of the system, posted to the maker's server. Thin over TMitteilungPost.
#include <QDialog>

#include "controls/MitteilungPost.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace wimmelo {

class TformMitteilung : public QDialog {
  Q_OBJECT
 public:
  explicit TformMitteilung(QWidget* parent = nullptr);
  ~TformMitteilung() override;

  // Fills the memo with the pre-filled text of this screen and system, centres the
  // window and shows it modally.
  int Execute();
  // Everything Execute does before showing, with a given system description.
  void Vorbereiten(const TSystemBeschreibung& system);
  // The description of this screen and system.
  TSystemBeschreibung AktuellesSystem() const;

  // Sends the memo's text; the window's controls wait, "Abbruch" stays usable.
  void Button1Click();
  // Closes the window, or while a message is on its way stops sending it.
  void Button2Click();
  void Button3Click();

  QPlainTextEdit* Memo1() const { return memo1_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }
  QPushButton* Button3() const { return button3_; }
  // The post, to set its server and wait in tests; it reads the settings anew on each send.
  TMitteilungPost& Post() { return post_; }
  // Whether the server and CA file are read from the settings before each send (default).
  void SetEinstellungenLesen(bool lesen) { einstellungenLesen_ = lesen; }

 protected:
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Beschaeftigt(bool ja);
  void Fertig(const TMitteilungPost::TAntwort& antwort);

  TMitteilungPost post_;
  bool einstellungenLesen_ = true;
  QLabel* image1_;
  QLabel* label1_;
  QLabel* label2_;
  QLabel* label6_;
  QLabel* label7_;
  QLabel* label3_;
  QLabel* label4_;
  QLabel* label5_;
  QPlainTextEdit* memo1_;
  QPushButton* button1_;
  QPushButton* button2_;
  QPushButton* button3_;
};

}  // namespace wimmelo
