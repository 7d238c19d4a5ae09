#pragma once
// The message to the maker: a free text, pre-filled with a greeting and a short
// description of the system, posted to the maker's server. Thin over TMitteilungPost.
#include <QDialog>
#include <functional>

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
  // Offers to save the memo's text to a file (when sending is not set up here).
  void Button4Click();

  // Whether a server for messages is set; without one the window says so at once
  // and offers the file instead. Read by Vorbereiten.
  bool SendenEingerichtet() const { return eingerichtet_; }
  // The file the text is saved to: by default the platform's save dialog with
  // `vorschlag`; "" when cancelled. Tests set their own.
  std::function<QString(const QString& vorschlag)> SpeicherortWaehlen;

  QPlainTextEdit* Memo1() const { return memo1_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }
  QPushButton* Button3() const { return button3_; }
  QPushButton* Button4() const { return button4_; }
  QLabel* Hinweis() const { return hinweis_; }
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
  void EinrichtungZeigen();
  // The memo's text as it goes out: its lines each with CR LF.
  QString Text() const;

  TMitteilungPost post_;
  bool einstellungenLesen_ = true;
  bool eingerichtet_ = true;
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
  QPushButton* button4_;
  QLabel* hinweis_;
};

}  // namespace wimmelo
