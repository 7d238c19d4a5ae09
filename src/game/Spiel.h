#pragma once
// The game of the main window without the window: game state and rounds, start-up,
// the drawing of the game area into a back buffer, the timed state machine and the
// recordings. The window owns one instance, forwards its timer ticks, clicks, size
// changes and paints to it, and, as its observer, shows what it is told. Everything runs on
// the user-interface thread. Questions and messages go through CurrentPrompt(),
// time through CurrentClock(), chance through CurrentRandom().
#include <QColor>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/AusspracheAufnahme.h"
#include "game/Bildschirm.h"
#include "game/Karte.h"
#include "game/Kartenpool.h"
#include "game/KartenpoolAufbau.h"
#include "game/Klangquelle.h"
#include "game/MediaPlayer.h"
#include "game/Minimalpaare.h"
#include "game/Progress.h"
#include "game/RundenAblauf.h"
#include "game/SpielBeobachter.h"
#include "game/SpielKonfiguration.h"
#include "game/Spielflaeche.h"
#include "game/Stoppuhr.h"
#include "game/Zustand.h"
#include "store/Aussprache.h"
#include "store/Database.h"
#include "store/SpielMarke.h"
#include "svd/SVGObject.h"

namespace wimmelo {

class TSpiel {
 public:
  // `db` and `player` must outlive the game. The packs are looked for in
  // `programmOrdner` + "/bildecks" (UTF-8).
  TSpiel(TDatenbank& db, IMediaPlayer& player, std::string programmOrdner);
  ~TSpiel();
  TSpiel(const TSpiel&) = delete;
  TSpiel& operator=(const TSpiel&) = delete;

  TDatenbank& Datenbank() { return db_; }

  // --- What the window connects ---------------------------------------------
  // Whoever shows the game (the main window); none: nobody is told. Set once, it
  // must outlive the game or be replaced by nullptr before it goes.
  void SetBeobachter(ISpielBeobachter* beobachter) { beobachter_ = beobachter ? beobachter : &keinBeobachter_; }
  ISpielBeobachter& Beobachter() { return *beobachter_; }
  // The adult's own recordings, played instead of the pack's; none: the pack's
  // always play. Same lifetime rule as the observer.
  void SetEigeneAufnahmen(IEigeneAufnahmen* eigene) { eigene_ = eigene; }
  IEigeneAufnahmen* EigeneAufnahmen() const { return eigene_; }
  // Progress of start-up; NoProgress when unset. Must outlive Karteninitialisieren.
  void SetProgress(IProgress* progress) { progress_ = progress; }

  // --- Start-up -------------------------------------------------------------
  // First show of the window: status "Programmstart", empty lists, the database at
  // `dbPfad` (UTF-8; DefaultDatabasePath() when empty), a back buffer of w × h, state 1.
  void FormShow(const std::string& dbPfad, int width, int height);
  // The start timer's single tick: start-up, the first-start greeting, the welcome status.
  void StartTimerTimer();
  // Finds, checks and indexes the packs and fills the pool (TKartenpoolAufbau).
  void Karteninitialisieren();
  void AddWarnung(const std::string& text);  // UTF-8
  const std::vector<std::string>& Warnungen() const { return warnungen_; }
  // The adult has seen them all.
  void WarnungenLeeren() { warnungen_.clear(); }

  // --- Rounds ---------------------------------------------------------------
  // Starts a game with a copy of `konfiguration`, which it keeps unchanged until the
  // next start (a later change of the caller's reaches no running game).
  void SpielStarten(const TSpielKonfiguration& konfiguration);
  // What the running (or last) game was started with.
  const TSpielKonfiguration& Konfiguration() const { return *konfiguration_; }
  // Draws and lays out a new round; false when the game ended instead (all rounds
  // played, or no card for the round: then the game is abandoned with a status).
  // The terms come from a round source (RundenQuelle): the chosen sounds' terms,
  // or in a contrast game the pairs of the draw; either board is shuffled alike.
  bool NeueRunde();
  void KarteAnklicken(int32_t i);
  bool KlickAuswerten();  // true: right
  void SpielBeenden();
  // Ends a running game at once without writing anything: it stays not played
  // through, and no later step writes a move or an ending for it (the database
  // may no longer be the one it was started in). A held game is no longer held.
  void SpielAbbrechen();
  // The wait for the click begins: the first time in a round (after the question
  // was opened in state 30) the reaction time starts, and FrageZeit is now.
  void StartZeitmessung();
  const TStoppuhr& Stoppuhr() const { return uhr_; }
  void SetStatus(const std::string& text);  // UTF-8
  const std::string& Status() const { return status_; }
  // Loads pool entry i's picture from its pack; on any failure it stays without one.
  void LoadKartenBild(int32_t i);
  // The same for several entries, reading each of their packs once for all of them.
  void LoadKartenBilder(const std::vector<int32_t>& indizes);

  // --- Drawing --------------------------------------------------------------
  // Paints what the game area shows now (Spielflaeche) into the back buffer.
  void DrawGame();
  // What the game area shows now, its pictures loaded (which reads their packs).
  TSpielflaeche Spielflaeche();
  // See TSpielflaechenMaler::SetMaxKartenThreads.
  static void SetMaxKartenThreads(unsigned n);
  // The paint box got a new size: the back buffer follows and is redrawn
  // (nothing is drawn before FormShow).
  void FormResize(int width, int height);
  const QImage& BackBuffer() const { return backBuffer_; }
  // Where the last drawing put what can be clicked (back-buffer pixels): the
  // window frames, names and clicks these, and a click is tested against them.
  const TTrefferflaechen& Flaechen() const { return flaechen_; }
  // Board index of the card drawn at (x, y), edges included; -1 if none.
  int32_t GetKarteAt(int x, int y) const;

  // --- State machine --------------------------------------------------------
  // Steps and re-entry. StartTimerTimer, StateTimerTimer, TonEndeGemeldet,
  // ablaufTimerTimer and PaintBox1MouseDown are the game's steps. A step can open
  // a modal box (an error message, the missing-sound question, the game-end
  // window), and its message loop keeps the window's timers firing. While a step
  // runs, including while such a box is open, every further StateTimerTimer,
  // TonEndeGemeldet, ablaufTimerTimer and PaintBox1MouseDown returns at once and
  // changes nothing; the machine goes on with the next tick after the step has
  // returned. So a step never runs inside itself or inside another step, and one
  // click is evaluated and stored exactly once however many boxes open.
  // The window therefore forwards every tick and click as it comes, also while a
  // modal window is open, and never needs to stop its timers.
  // The missing-sound question of state 17 is asked right after the click has
  // been evaluated (on the next tick), so that the time stored for the move does
  // not include the time the question stays open.
  // TonEndeGemeldet is the end of a recording, told by the player; an end told
  // while a step runs, or before state 31, is taken up by the next StateTimerTimer.
  void StateTimerTimer();   // 30 ms
  // The player tells that the sound waited for has ended; one that cannot be taken
  // up now (a step runs, the round does not wait for it yet) stays pending.
  void TonEndeGemeldet();
  // The sound waited for has ended: the round goes on from there. A step like the
  // others (nothing happens while another runs).
  void TonBeendet();
  void ablaufTimerTimer();  // 100 ms
  void PaintBox1MouseDown(TMausTaste taste, int x, int y);
  // True while a step runs (and so while a box opened by one is open).
  bool SchrittLaeuft() const { return schrittLaeuft_; }
  // The numbered state; while held, the state the game resumes to, and 29 while
  // the rating board shows. Only the round's table (TRundenAblauf) changes it.
  Zustand GetZustand() const { return ablauf_.Nummer(); }
  // The screen the game area shows now.
  TBildschirm Bildschirm() const { return BildschirmVon(ablauf_.Stand()); }

  // --- Holding the game ------------------------------------------------------
  // Holds a running game where it is: no step runs, the sound stops, the round's
  // reaction time stops, and the game area shows the pause screen. Does nothing
  // (false) outside a game, while a step runs or when already held.
  bool Anhalten();
  // Goes on after Anhalten: a round still waiting for its click (or still being
  // asked) is asked again, and its time runs on once the question has ended, as if
  // there had been no pause; a clicked word that was cut off is evaluated, a cut-off
  // feedback sound leads to the next round, anything else goes on where it stood.
  // Does nothing when no game runs.
  void Fortsetzen();
  bool Angehalten() const { return ablauf_.Lage() == TLage::Angehalten; }

  // --- Rating how the child said the word ------------------------------------
  // With rating on, every round ends on the rating board: after the evaluation and
  // its feedback, before the next round is drawn (state 29), the target's picture
  // shows large with four buttons, and nothing advances the game until one of them
  // is chosen. The move stored for the round keeps its time.
  bool BewertungWartet() const { return ablauf_.Lage() == TLage::Bewertung; }
  // Chooses a button of the rating board: stores the rating of the round's move
  // (Nicht stores nothing) with its recording; the next tick draws the next round.
  // False (nothing done) when the board is not showing or a step runs.
  bool Bewerten(TBewertung bewertung);
  // The buttons and the box of the target's picture (the level meter stands beside
  // it) are in Flaechen(). The buttons' texts (UTF-8), also their accessible names.
  static const char* BewertungText(TBewertung bewertung) { return BewertungsText(bewertung); }
  // The recorder of the board; none: no recordings. Must outlive the game.
  void SetAufnahme(IAusspracheAufnahme* aufnahme) { aufnahme_ = aufnahme; }

  // --- Recordings -----------------------------------------------------------
  // The bytes of an MP3 recording, or "" (messages on errors); nothing is
  // written to disk.
  // A term's recording comes from pack `bildeckNr` (a card's pack) when this
  // start-up read it, otherwise from the first pack of this start-up that holds
  // the term, and only failing both from the term's first database row. System
  // recordings come from the system pack this start-up read; without one there
  // are none (no message).
  std::string GetBegriffAsMP3(const std::string& begriff, int32_t bildeckNr = 0);
  std::string GetSystemBegriffAsMP3(const std::string& name);
  bool PlayBegriff(const std::string& begriff, int32_t bildeckNr = 0);  // Windows-1252 term
  bool PlaySystemBegriff(const std::string& name);
  // The pack of board card i's picture (0 when there is no such card).
  int32_t BildeckVonKarte(int32_t i) const;
  bool WiedergabeAnstehend() const { return wiedergabeAnstehend_; }

  // --- Game state (read by the window and the other windows) -----------------
 private:
  TKartenpool pool_;  // filled by start-up only

 public:
  // The picture pool, the pack paths and the fixed pictures, for the windows to read.
  const TKartenpool& Pool() const { return pool_; }
  // The running (or last) game's round data: its number, the clicked card, the results.
  const TSpielOptionen& Optionen() const { return optionen_; }
  bool Laeuft() const { return optionen_.Laeuft; }
  int32_t SpieleNr() const { return optionen_.SpieleNr; }
  // The current board and the pool index of its target (-1: none).
  const std::vector<TKarte>& Spielfeld() const { return spielfeld_; }
  int32_t Zielkarte() const { return zielkarte_; }
  // The current board's minimal pair, when it has one.
  const std::optional<TPaarRunde>& PaarRunde() const { return paarRunde_; }
  TAussprache Aussprache() const { return aussprache_; }
  // What the view menu may change while a game runs. Showing the words redraws
  // the game area when it changes.
  void SetWoerterZeigen(bool zeigen);
  void SetQuittieren(bool quittieren) { optionen_.Quittieren = quittieren; }
  void SetAussprache(TAussprache aussprache) { aussprache_ = aussprache; }

  // Whether this start left out a system pack whose content was changed after
  // signing (its warning is given already).
  bool SystemBildeckVerworfen() const { return aufbau_.SystemVerworfen(); }

 private:
  static constexpr const char* kPauseStatus = kPauseZeile;
  // A round that found no card ends the game, not played through; always false.
  bool RundeOhneKarte();
  // Shuffles the board: 101 swaps of two different cards.
  void SpielfeldMischen();
  void BewertungZeigen();
  // Leaves the rating board (Rated) and stores the rating; BewertungAblegen is the
  // storing once the board has been left.
  void BewertungSpeichern(TBewertung bewertung);
  void BewertungAblegen(TBewertung bewertung);
  // Says once a game why there is no recording (German); nothing for "".
  void MikrofonMelden(const std::string& grund);
  // Says once a game that the last playback found no sound output.
  void TonausgabeMelden();
  // Drops a rating still due (new game, game abandoned) and its recording.
  void BewertungVerwerfen();
  // The game's row is gone or another game's now (deleted or replaced by another
  // program on the same database): the game is abandoned with one message, so that
  // nothing of it lands in another child's game.
  void SpielZeileVerloren();
  // Looks at the running game's row first; true when the game was abandoned so.
  bool SpielZeileFehlt();
  // Hands an event to the round's table and carries out the step it finds: the
  // action's part before the change of state, the change, the part after. False
  // when the event changes nothing in this state. `karte`: the card of a right click.
  bool Ausloesen(TEreignis ereignis, int32_t karte = -1);
  void Vorher(TAktion aktion);
  void Nachher(TAktion aktion, int32_t karte);
  bool Gilt(TBedingung bedingung) const;
  bool Abspielen(std::string mp3);

  // Marks a step as running for its lifetime; Frei() is false when another one
  // already runs, and then the step must return without doing anything.
  class TSchritt {
   public:
    explicit TSchritt(bool& laeuft);
    ~TSchritt();
    TSchritt(const TSchritt&) = delete;
    TSchritt& operator=(const TSchritt&) = delete;
    bool Frei() const { return frei_; }

   private:
    bool& laeuft_;
    const bool frei_;
  };

  TDatenbank& db_;
  IMediaPlayer& player_;
  // The running game's row as it was stored (Nr 0: it has none), and its mark for
  // other programs on the same database.
  TSpielKennung spielZeile_;
  TSpielMarke marke_;
  IProgress* progress_ = nullptr;
  ISpielBeobachter keinBeobachter_;
  ISpielBeobachter* beobachter_ = &keinBeobachter_;
  IEigeneAufnahmen* eigene_ = nullptr;
  std::shared_ptr<const TSpielKonfiguration> konfiguration_ = std::make_shared<const TSpielKonfiguration>();

  friend struct TSpielZugang;  // tests that start from a given state
  TSpielOptionen optionen_;
  // The minimal pairs of the ticked contrasts (empty in other games) and the
  // current board's pair, when it has one.
  TPaarZiehung paarziehung_;
  std::optional<TPaarRunde> paarRunde_;
  TDBBegriffeArray gezogeneBegriffe_;
  std::vector<TKarte> spielfeld_;
  int32_t zielkarte_ = -1;
  TAussprache aussprache_ = TAussprache::Unset;
  int32_t variante_ = 1;       // recording variant: 1 asked for, 2 said back
  int32_t pausenzaehler_ = 0;  // ticks of ablaufTimer since state 34
  TRundenAblauf ablauf_;
  std::string status_;
  std::vector<std::string> warnungen_;
  TKlangquelle klang_;
  bool wiedergabeAnstehend_ = false;
  bool endeOffen_ = false;  // a told end still to be taken up
  bool aufgabensoundFehlt_ = false;
  // A step is running (see SchrittLaeuft).
  bool schrittLaeuft_ = false;
  // The status before the game was held (see Anhalten).
  std::string statusVorPause_;
  // The round's reaction time (see StartZeitmessung).
  TStoppuhr uhr_;
  // The clicked card's recording was missing: the question to ask once the
  // click is evaluated (the word, UTF-8).
  std::optional<std::string> klangFehlt_;
  // The round was evaluated and is to be rated (the move stored for it), and
  // whether the microphone runs for the rating board.
  bool bewertungAussteht_ = false;
  int32_t bewerteterSpielzug_ = 0;
  bool aufnahmeLaeuft_ = false;
  IAusspracheAufnahme* aufnahme_ = nullptr;
  // This game has said that there is no microphone / no sound output.
  bool mikrofonGemeldet_ = false;
  bool tonGemeldet_ = false;

  // Start-up's index; the pool it fills is the one above, and what it read of the
  // system pack is asked of it for the rest of the run.
  TKartenpoolAufbau aufbau_;
  // The path of pack `nr`: this start's, else the database's.
  std::string BildeckPfadVon(int32_t nr);

  bool shown_ = false;
  QImage backBuffer_;
  TTrefferflaechen flaechen_;  // of the back buffer's last painting
};

// Before something replaces the game's database: when a game runs, asks "Es läuft
// gerade ein Spiel mit <name>. Willst Du das laufende Spiel wirklich abbrechen?"
// and on "Ja" ends it with SpielAbbrechen. False (the game goes on) on "Nein".
bool LaufendesSpielAbbrechen(TSpiel& spiel);

}  // namespace wimmelo
