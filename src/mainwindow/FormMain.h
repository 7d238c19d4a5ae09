#pragma once
// The main window: toolbar, main menu, status panel and the game area over one
// game, whose six timers it runs. Commands whose window is built elsewhere are
// handed in with SetBefehl; until then their entries are disabled.
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/Spiel.h"
#include "store/Database.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
namespace wimmelo {

class TFloat;
class TPaintBox;
class TTexturpanel;

// The commands that open windows built by other parts of the program.
enum class TBefehl {
  NeuesSpiel,         // "&Neues Spiel", toolbar "Neues Spiel"
  SammelbildDrucken,  // "Leeres Sammelbild ausdrucken...", toolbar "Sammelbild drucken..."
  UebungsmaterialDrucken,  // "Übungsmaterial drucken..." (the current player's last choice)
  Spielerverwaltung,  // "&Spielerverwaltung...", toolbar "Spielerverwaltung"
  BildeckViewer,      // "Bildeck-&Viewer"
  Mitteilung,         // toolbar "Mitteilung"
  Ueber,              // "Ü&ber..."
};

class TformMain : public QMainWindow {
  Q_OBJECT
 public:
  struct Optionen {
    std::string programmOrdner;  // where "bildecks" and "hilfe" are (UTF-8)
    std::string dbPfad;          // "" = the database in the documents folder
    bool timerStarten = true;    // tests drive the handlers themselves
  };
  // `player` must outlive the window.
  TformMain(IMediaPlayer& player, const Optionen& optionen, QWidget* parent = nullptr);
  ~TformMain() override;

  TSpiel& Spiel() { return *spiel_; }
  TDatenbank& Datenbank() { return db_; }

  // Connects a command to its window and enables its menu entries and buttons.
  void SetBefehl(TBefehl befehl, std::function<void()> handler);
  // Starts a game from the choice, then shows "&Ansicht" with its check marks set
  // from the game (what the new-game command does last).
  void SpielStarten(const TSpielKonfiguration& auswahl);
  // Opens a page of the help folder (says so when it is missing).
  void HilfeOeffnen(const std::string& seite);
  // Takes the size, place and full screen of the last run from the settings (a
  // place on no screen any more gives the default size, centred), and from then on
  // keeps them there when the window closes. The program calls it before the first
  // show; without it the window always opens at its default size.
  void FensterLaden();
  // A screen smaller than the window (1024 × 600): the window is made to fit `frei`
  // and goes to its middle; a window that fits stays where it is.
  void BildschirmEinpassen(const QRect& frei);
  // The child's full screen: no toolbar, status or menu, the game area as large as
  // the screen; F11 switches, Escape leaves it.
  void VollbildSetzen(bool an);
  bool Vollbild() const { return vollbild_; }
  // What follows the last round (the result and reward windows); the full screen
  // is left first, so that the adult finds the menu and the toolbar again.
  std::function<void()> NachSpielEnde;
  // How long a command asked for beneath a box waits for the box to go (a box
  // closing by an accessibility press still shows for its button's animation).
  static constexpr int kBefehlWartetMs = 2000;

  // --- Handlers (public for the program's tests) ------------------------------
  void NeuesSpiel1Click();
  void Float3Click();
  void Float2Click();
  void Float4Click();  // the homepage, also "Ravelt-Software im Internet..."
  void flHilfeClick();
  void FloatMitteilungClick();
  void flWarnungClick();
  void BildeckViewer1Click();
  void ueberClick();
  void Begriffeanzeigen1Click();
  void ErfolgMisserfolgakustischquittieren1Click();
  void Nein1Click();
  void WeiblicheStimme1Click();
  void MnnlicheStimme1Click();
  void Pause1Click();  // holds the game or lets it go on
  void warnTimerTimer();
  void StartTimerTimer();
  // The close query: true when the window may close (asks during a game).
  bool FormCloseQuery();

  // --- Parts, by their names ----------------------------------------------------
  TTexturpanel* Texturpanel1 = nullptr;
  QLabel* panelStatus = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TFloat *Float1 = nullptr, *Float3 = nullptr, *Float2 = nullptr, *Float5 = nullptr, *flHilfe = nullptr,
                  *FloatMitteilung = nullptr, *flWarnung = nullptr;
  QMenu *Datei1 = nullptr, *Ansicht1 = nullptr, *Extras1 = nullptr, *Hilfe1 = nullptr, *Begriffeaussprechen1 = nullptr;
  QAction *NeuesSpiel1 = nullptr, *LeeresSammelbildausdrucken1 = nullptr, *Uebungsmaterialdrucken1 = nullptr,
          *Beenden1 = nullptr,
          *Begriffeanzeigen1 = nullptr, *ErfolgMisserfolgakustischquittieren1 = nullptr, *Nein1 = nullptr,
          *WeiblicheStimme1 = nullptr, *MnnlicheStimme1 = nullptr, *Spielerverwaltung1 = nullptr,
          *BildeckViewer1 = nullptr, *Hilfeffnen1 = nullptr, *RaveltSoftwareimInternet1 = nullptr, *ueber = nullptr;
  QAction *Pause1 = nullptr, *Vollbild1 = nullptr, *VollbildVerlassen = nullptr;
  QTimer StateTimer, ablaufTimer, StartTimer, warnTimer;
  bool WarnBlink() const { return blink_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // What the game tells the window.
  class TBeobachter : public ISpielBeobachter {
   public:
    explicit TBeobachter(TformMain& fenster) : fenster_(fenster) {}
    void StatusGeaendert(const std::string& text) override;
    void Neugezeichnet(const QImage& bild) override;
    void SpielBeendet() override;
    void HilfeSeite(const std::string& seite) override;
    void Angehalten(bool an) override;

   private:
    TformMain& fenster_;
  };

  void FormShow();
  void FormResize();
  void BaueMenue();
  void BaueToolbar();
  void Ausfuehren(TBefehl befehl);
  // Runs the command now, or once the open box has gone; refuses it with a sign
  // (a beep, the box brought to the front) when the box stays or one already waits.
  void Befehl(std::function<void()> befehl);
  void BefehlWarten();
  void WarnungenZeigen();
  void AnsichtSetzen();
  void SetStatusText(const std::string& text);
  void Zentrieren();
  void FensterSpeichern();

  Optionen optionen_;
  IMediaPlayer& player_;
  TDatenbank db_;
  // Before the game, so that it outlives it; the widgets it uses go after both.
  TBeobachter beobachter_{*this};
  std::unique_ptr<TSpiel> spiel_;
  std::map<TBefehl, std::function<void()>> befehle_;
  QImage warnIcon_;  // Image1, the warning icon
  QImage leer_;      // the blank 32 × 32 picture of the blink
  bool blink_ = false;
  bool gezeigt_ = false;
  bool gemalt_ = false;  // the game area has been painted once
  bool geschlossen_ = false;
  bool vollbild_ = false;
  bool warMaximiert_ = false;
  QRect vorVollbild_;
  bool fensterMerken_ = false;
  std::function<void()> wartenderBefehl_;
  QTimer befehlTimer_;
  QElapsedTimer befehlSeit_;
};

}  // namespace wimmelo
