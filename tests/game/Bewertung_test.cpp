// The rating board after each round: nothing advances the game until the adult has
// rated, the rating belongs to the round's move, and the recording goes with it.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Fixtures.h"
#include "common/Settings.h"
#include "game/TempRecording.h"
#include "store/Aussprache.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// Stands in for the microphone: writes a small file where the game asks for one.
class MerkendeAufnahme : public IAusspracheAufnahme {
 public:
  bool Starten() override {
    ++starts;
    return eingang;
  }
  std::string Fehler() const override { return fehler; }
  bool Beenden(const std::string& pfad) override {
    pfade.push_back(pfad);
    if (pfad.empty()) return false;
    const std::filesystem::path p(pfad);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "ID3";
    return true;
  }
  bool eingang = true;
  std::string fehler;  // why it cannot start, or why it broke off
  int starts = 0;
  std::vector<std::string> pfade;
};

struct BewertungCase {
  const char* name;
  bool quittieren;
  int32_t runden;
  // t, m, a ticks; L, W clicks on the target and on another card; Bn rating n by
  // key; Kn rating n by a click on its button; H hold, G go on; Z a minute passing.
  // Each is followed by the state expected; every step but Z lets 30 ms pass.
  const char* script;
  int32_t bewertung;  // the stored rating, 0 for none
  int64_t ms;         // the stored time of the round's move
  int starts;         // recordings started
};

const BewertungCase kFaelle[] = {
    {"right click rated right by key", true, 10,
     "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t29 t29 m29 a29 Z29 t29 m29 a29 B129 t30", 1, 120, 1},
    {"wrong click without feedback rated wrong", false, 10,
     "t30 t31 m32 t26 m27 m10 W17 t18 m19 t34 a34 a34 a34 a34 a34 a29 t29 a29 a29 a29 a29 a29 a29 Z29 B329 t30", 3,
     120, 1},
    {"right click but said imprecisely, by its button", true, 10,
     "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t29 Z29 K229 t30", 2, 120, 1},
    {"not rated stores nothing", true, 10, "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t29 B029 t30", 0, 120, 1},
    {"not rated by its button", true, 10, "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t29 K029 t30", 0, 120, 1},
    {"the last round is rated before the game ends", true, 1,
     "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t29 Z29 t29 B129 t2", 1, 120, 1},
    {"held on the board, rated after going on", true, 10,
     "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t29 H29 Z29 t29 B129 G29 t29 B129 t30", 1, 120, 2},
    // Three steps more lie before the evaluation: 90 ms more.
    {"a key before the board shows does nothing", true, 10,
     "t30 t31 m32 t26 m27 m10 B110 L17 B117 t18 m19 B119 t28 B128 m29 t29 B329 t30", 3, 210, 1},
};

void PrintTo(const BewertungCase& c, std::ostream* os) { *os << c.name; }

class GameRating : public ::testing::TestWithParam<BewertungCase> {};

TEST_P(GameRating, waitsForTheRatingAndStoresItWithTheMove) {
  const BewertungCase& c = GetParam();
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  MerkendeAufnahme aufnahme;
  u.spiel->SetAufnahme(&aufnahme);
  const int32_t spieler = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.SpielerNr = spieler;
  a.Kartenzahl = 6;
  a.Runden = c.runden;
  a.Quittieren = c.quittieren;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(TAussprache::Weiblich);

  TSpiel& s = *u.spiel;
  const int32_t spiel = s.SpieleNr();
  std::istringstream in(c.script);
  std::string step;
  while (in >> step) {
    SCOPED_TRACE(step);
    u.clock.AdvanceMs(step[0] == 'Z' ? 60000 : 30);
    size_t zahl = 1;
    switch (step[0]) {
      case 't': s.StateTimerTimer(); break;
      case 'm': s.TonEndeGemeldet(); break;
      case 'a': s.ablaufTimerTimer(); break;
      case 'L': case 'W': {
        const auto [x, y] = u.Mitte(step[0] == 'L' ? u.ZielIndex() : u.AndererIndex());
        s.PaintBox1MouseDown(TMausTaste::Links, x, y);
        break;
      }
      case 'B': {
        const bool warten = s.BewertungWartet();
        EXPECT_EQ(s.Bewerten(static_cast<TBewertung>(step[1] - '0')), warten);
        zahl = 2;
        break;
      }
      case 'K': {
        ASSERT_TRUE(s.BewertungWartet());
        const int k = step[1] == '0' ? 3 : step[1] - '1';
        ASSERT_EQ(s.Flaechen().BewertungKnoepfe.size(), 4u);
        const TRectF r = s.Flaechen().BewertungKnoepfe[static_cast<size_t>(k)].Rechteck;
        s.PaintBox1MouseDown(TMausTaste::Links, static_cast<int>(r.Left + r.Width / 2),
                             static_cast<int>(r.Top + r.Height / 2));
        EXPECT_FALSE(s.BewertungWartet());
        zahl = 2;
        break;
      }
      case 'H': ASSERT_TRUE(s.Anhalten()); break;
      case 'G': s.Fortsetzen(); break;
      case 'Z': break;
      default: FAIL() << "bad step";
    }
    ASSERT_EQ(ZustandNummer(s.GetZustand()), std::stoi(step.substr(zahl)));
  }
  aosz zuege;
  u.db.GetSpielzuege(spiel, zuege);
  ASSERT_EQ(zuege.size(), 1u);
  EXPECT_EQ(zuege[0].BenoetigteZeit, c.ms) << "the rating changed the move's time";
  EXPECT_EQ(aufnahme.starts, c.starts);
  const auto bewertungen = LeseBewertungen(u.db, spieler);
  const std::string ordner = AufnahmeOrdner(u.DbPfad(), spieler);
  if (c.bewertung == 0) {
    EXPECT_TRUE(bewertungen.empty());
    EXPECT_FALSE(std::filesystem::exists(ordner) && !std::filesystem::is_empty(ordner)) << "a file without its row";
    return;
  }
  ASSERT_EQ(bewertungen.size(), 1u);
  const TAusspracheEintrag& e = bewertungen.begin()->second;
  EXPECT_EQ(e.SpielzugNr, zuege[0].Nr);
  EXPECT_EQ(e.Bewertung, c.bewertung);
  EXPECT_EQ(e.GefragtNr, zuege[0].IstBegriff) << "the rating is of the word asked for";
  // The file is named by its digest only, in the player's folder.
  ASSERT_EQ(e.Aufnahme.size(), 36u);
  EXPECT_TRUE(std::filesystem::exists(ordner + "/" + e.Aufnahme));
  EXPECT_EQ(s.Optionen().Bewertungen.back(), c.bewertung);
}

INSTANTIATE_TEST_SUITE_P(Rounds, GameRating, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<BewertungCase>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// Without rating the round goes on after the pause as it always did, and the
// board never shows.
TEST(GameRatingOff, theNextRoundFollowsAtOnce) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  MerkendeAufnahme aufnahme;
  u.spiel->SetAufnahme(&aufnahme);
  TSpielKonfiguration a;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.AusspracheAufnehmen = true;  // without rating it means nothing
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  const auto zuege = test::SpieleSpiel(u, 1, -1, [&] { u.clock.AdvanceMs(30); }, 4000);
  EXPECT_EQ(zuege.size(), 3u);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  EXPECT_EQ(aufnahme.starts, 0);
  EXPECT_TRUE(u.spiel->Optionen().Bewertungen.empty());
}

// The board: the target large, four buttons side by side within the area; the
// recording is thrown away when the game is abandoned on the board.
TEST(GameRatingBoard, showsFourButtonsAndDropsTheRecordingOnAbandon) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  MerkendeAufnahme aufnahme;
  u.spiel->SetAufnahme(&aufnahme);
  TSpielKonfiguration a;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  TSpiel& s = *u.spiel;
  ASSERT_TRUE(test::BisZurBewertung(u));
  EXPECT_EQ(s.Status(), "Wie wurde das Wort gesprochen?");
  const auto& k = s.Flaechen().BewertungKnoepfe;
  ASSERT_EQ(k.size(), 4u);
  constexpr TBewertung kReihe[] = {TBewertung::Richtig, TBewertung::Ungenau, TBewertung::Falsch, TBewertung::Nicht};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(k[i].Bewertung, kReihe[i]);
    EXPECT_GE(k[i].Rechteck.Left, 0);
    EXPECT_LE(k[i].Rechteck.Left + k[i].Rechteck.Width, s.BackBuffer().width());
    EXPECT_LE(k[i].Rechteck.Top + k[i].Rechteck.Height, s.BackBuffer().height());
    if (i > 0) {
      EXPECT_GT(k[i].Rechteck.Left, k[i - 1].Rechteck.Left + k[i - 1].Rechteck.Width);
    }
  }
  EXPECT_STREQ(TSpiel::BewertungText(TBewertung::Richtig), "Richtig gesprochen");
  EXPECT_STREQ(TSpiel::BewertungText(TBewertung::Ungenau), "Ungenau gesprochen");
  EXPECT_STREQ(TSpiel::BewertungText(TBewertung::Falsch), "Falsch gesprochen");
  EXPECT_STREQ(TSpiel::BewertungText(TBewertung::Nicht), "Nicht bewerten");
  s.BackBuffer().save(QString::fromStdString(test::ArtefaktOrdner() + "/spiel_bewertung.png"));

  // While words are shown the word stands between the picture and the buttons, as
  // on the cards; without them that band stays the board's ground.
  const auto band = [&] {
    const TRectF& b = s.Flaechen().BewertungBild.value();
    const int oben = static_cast<int>(b.Top + b.Height) + 2;
    return s.BackBuffer().copy(QRect(0, oben, s.BackBuffer().width(), static_cast<int>(k[0].Rechteck.Top) - oben - 2));
  };
  const auto dunkel = [](const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) n += qGray(bild.pixel(x, y)) < 60;
    return n;
  };
  TSpielZugang::Optionen(s).WoerterZeigen = false;
  s.DrawGame();
  const int ohne = dunkel(band());
  TSpielZugang::Optionen(s).WoerterZeigen = true;
  s.DrawGame();
  ASSERT_GT(k[0].Rechteck.Top, s.Flaechen().BewertungBild.value().Top + s.Flaechen().BewertungBild.value().Height) << "the buttons stay below the picture";
  const QImage mit = band();
  EXPECT_EQ(ohne, 0);
  EXPECT_GT(dunkel(mit), 50) << "no word under the picture";
  s.BackBuffer().save(QString::fromStdString(test::ArtefaktOrdner() + "/spiel_bewertung_wort.png"));
  s.SpielAbbrechen();
  EXPECT_FALSE(s.BewertungWartet());
  ASSERT_EQ(aufnahme.pfade.size(), 1u);
  EXPECT_EQ(aufnahme.pfade[0], "") << "the recording of an abandoned round was kept";
  EXPECT_FALSE(s.Bewerten(TBewertung::Richtig));
}

// Without a working microphone the rating goes on without recordings, and the
// adult hears of it once in each game, whatever the reason, in every round of it.
struct OhneMikrofonCase {
  const char* name;
  bool eingang;           // the first start succeeds
  const char* grund;      // what the recorder says when it cannot start, or breaks off
  const char* meldung;    // the message of each game
};

const OhneMikrofonCase kOhneMikrofon[] = {
    {"no input at all", false, "",
     "Es ist kein Mikrofon angeschlossen oder eingeschaltet.\r\n\r\nDie Bewertung geht ohne Aufnahme weiter."},
    {"input that cannot be opened", false, "Das Mikrofon kann nicht ge\xC3\xB6" "ffnet werden.",
     "Das Mikrofon kann nicht ge\xC3\xB6" "ffnet werden.\r\n\r\nDie Bewertung geht ohne Aufnahme weiter."},
    {"input that goes away in the first round", true, "Die Aufnahme wurde vom Mikrofon abgebrochen.",
     "Die Aufnahme wurde vom Mikrofon abgebrochen.\r\n\r\nDie Bewertung geht ohne Aufnahme weiter."},
};

const char* const kWeg = "Es ist kein Mikrofon angeschlossen oder eingeschaltet.";

void PrintTo(const OhneMikrofonCase& c, std::ostream* os) { *os << c.name; }

class GameRatingWithoutMicrophone : public ::testing::TestWithParam<OhneMikrofonCase> {};

TEST_P(GameRatingWithoutMicrophone, saysSoOnceAGameAndStoresEveryRating) {
  const OhneMikrofonCase& c = GetParam();
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  MerkendeAufnahme aufnahme;
  u.spiel->SetAufnahme(&aufnahme);
  const int32_t spieler = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.SpielerNr = spieler;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  TSpiel& s = *u.spiel;
  for (int spiel = 1; spiel <= 2; ++spiel) {
    SCOPED_TRACE(spiel);
    // In the second game an input that went away in the first stays away.
    const bool weg = c.eingang && spiel == 2;
    aufnahme.eingang = c.eingang && spiel == 1;
    aufnahme.fehler = aufnahme.eingang ? "" : weg ? kWeg : c.grund;
    s.SpielStarten(a);
    for (int runde = 1; runde <= 3; ++runde) {
      SCOPED_TRACE(runde);
      ASSERT_TRUE(test::BisZurBewertung(u));
      if (aufnahme.eingang) {
        // The input goes away while the child speaks: from now on there is none.
        EXPECT_TRUE(u.prompt.Calls().empty());
        aufnahme.eingang = false;
        aufnahme.fehler = c.grund;
        for (int i = 0; i < 3; ++i) s.StateTimerTimer();
        EXPECT_TRUE(s.BewertungWartet()) << "the board waits for the rating all the same";
        aufnahme.fehler = kWeg;
      }
      ASSERT_TRUE(s.Bewerten(TBewertung::Ungenau));
    }
    for (int i = 0; i < 100 && s.GetZustand() != Zustand::SpielVorbei; ++i) {
      u.clock.AdvanceMs(30);
      s.StateTimerTimer();
      s.TonEndeGemeldet();
      s.ablaufTimerTimer();
    }
    EXPECT_EQ(s.GetZustand(), Zustand::SpielVorbei);
    ASSERT_EQ(u.prompt.Messages().size(), static_cast<size_t>(spiel));
    EXPECT_EQ(u.prompt.Messages().back(),
              weg ? std::string(kWeg) + "\r\n\r\nDie Bewertung geht ohne Aufnahme weiter." : c.meldung);
    EXPECT_EQ(u.prompt.Calls().size(), static_cast<size_t>(spiel));
  }
  const auto bewertungen = LeseBewertungen(u.db, spieler);
  ASSERT_EQ(bewertungen.size(), 6u);
  int mitAufnahme = 0;
  for (const auto& [nr, e] : bewertungen) {
    EXPECT_EQ(e.Bewertung, 2);
    if (!e.Aufnahme.empty()) ++mitAufnahme;
  }
  // Only the round whose input went away while recording had one to keep.
  EXPECT_EQ(mitAufnahme, c.eingang ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Reasons, GameRatingWithoutMicrophone, ::testing::ValuesIn(kOhneMikrofon),
                         [](const ::testing::TestParamInfo<OhneMikrofonCase>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// A run killed between writing a rating's recording and storing its row leaves a
// file no row names; the next start deletes it, and only such files: never one a
// rating names, nor one just written (another program beside this one stores its
// row a moment later), nor anything that is not a recording of ours, nor anything
// while a restore has not finished.
TEST(RatingRecordingLeftovers, goAtTheNextStartAndNothingElse) {
  namespace fs = std::filesystem;
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  MerkendeAufnahme aufnahme;
  u.spiel->SetAufnahme(&aufnahme);
  const int32_t spieler = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.SpielerNr = spieler;
  a.Kartenzahl = 4;
  a.Runden = 2;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  for (int runde = 0; runde < 2; ++runde) {
    ASSERT_TRUE(test::BisZurBewertung(u));
    ASSERT_TRUE(u.spiel->Bewerten(TBewertung::Richtig));
  }
  const auto bewertungen = LeseBewertungen(u.db, spieler);
  ASSERT_EQ(bewertungen.size(), 2u);
  const std::string ordner = AufnahmeOrdner(u.DbPfad(), spieler);
  const fs::path wurzel = AufnahmenWurzel(u.DbPfad());
  std::vector<fs::path> genannt;
  for (const auto& [nr, e] : bewertungen) genannt.push_back(fs::path(ordner) / e.Aufnahme);
  // A row whose name differs only in case still names its file.
  u.db.Database().Exec("update AUSSPRACHE set AUFNAHME=upper(AUFNAHME) where SPIELZUG_NR=" +
                       std::to_string(bewertungen.rbegin()->first) + ";");

  const auto alt = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto lege = [&](const fs::path& p, bool istAlt) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "ID3";
    if (istAlt) fs::last_write_time(p, alt);
    return p;
  };
  for (const fs::path& p : genannt) fs::last_write_time(p, alt);
  const fs::path verwaist = lege(fs::path(ordner) / NeuerAufnahmeName(spieler, 99, 1), true);
  const fs::path ohneSpieler = lege(fs::path(AufnahmeOrdner(u.DbPfad(), 999)) / NeuerAufnahmeName(999, 1, 1), true);
  std::vector<fs::path> bleiben = genannt;
  bleiben.push_back(lege(fs::path(ordner) / NeuerAufnahmeName(spieler, 98, 1), false));  // just written
  bleiben.push_back(lege(fs::path(ordner) / "notiz.mp3", true));
  bleiben.push_back(lege(fs::path(ordner) / (NeuerAufnahmeName(spieler, 97, 1) + ".txt"), true));
  bleiben.push_back(lege(wurzel / "fremd" / NeuerAufnahmeName(spieler, 96, 1), true));
  bleiben.push_back(lege(u.home.File("opfer.mp3"), true));
  const fs::path link = fs::path(ordner) / NeuerAufnahmeName(spieler, 95, 1);
  fs::create_symlink(u.home.File("opfer.mp3"), link);
  const auto alleDa = [&] {
    for (const fs::path& p : bleiben) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(link));
  };

  // A restore that has not finished: nothing goes.
  const fs::path neu = wurzel.parent_path() / ".wimmelo-aufnahmen-Ab12Cd";
  fs::create_directories(neu);
  EXPECT_EQ(VerwaisteAufnahmenLoeschen(u.db), 0);
  fs::remove(neu);
  ASSERT_EQ(u.db.Database().Exec("create table AUFNAHMEN_SICHERUNG(NAME text, DATEN blob);"), 0);
  EXPECT_EQ(VerwaisteAufnahmenLoeschen(u.db), 0);
  ASSERT_EQ(u.db.Database().Exec("drop table AUFNAHMEN_SICHERUNG;"), 0);
  EXPECT_TRUE(fs::exists(verwaist));
  EXPECT_TRUE(fs::exists(ohneSpieler));
  alleDa();

  // The next start, with its own connection.
  TDatenbank db;
  ImmediatePlayer player;
  TSpiel naechster(db, player, u.home.Path() + "/prog");
  naechster.FormShow(u.DbPfad(), 800, 600);
  EXPECT_FALSE(fs::exists(verwaist));
  EXPECT_FALSE(fs::exists(ohneSpieler));
  alleDa();
  EXPECT_EQ(LeseBewertungen(db, spieler).size(), 2u);
  EXPECT_TRUE(u.prompt.Calls().empty()) << u.prompt.Calls().front().text;
}

// For real: a run killed after writing a rating's recording and before storing its
// row, having played its rounds. Its sounds came from memory, so it left no temporary
// recordings; one left by the recordings window of an earlier run is old. The next
// start, an hour later, leaves the rated round's recording and nothing else.
TEST(RatingRecordingLeftovers, ofARunKilledBeforeItsRowAreGoneAtTheNextStart) {
  namespace fs = std::filesystem;
  test::TempHome home;
  test::ScriptedPrompt prompt;
  WriteSetting("schonmalgestartet", "ja");
  const std::string prog = home.Path() + "/prog";
  fs::create_directories(prog + "/bildecks");
  test::SchreibeBildeck(prog + "/bildecks/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(prog + "/bildecks/system.set");
  const std::string dbPfad = home.Documents() + "/Wimmelo/db.db";
  int32_t spieler = 0, laut = 0;
  {
    TDatenbank db;
    ImmediatePlayer player;
    TSpiel erster(db, player, prog);
    erster.FormShow(dbPfad, 1007, 492);
    erster.StartTimerTimer();
    spieler = db.InsertSpieler("Mia", "", "", "", "");
    laut = db.FindLaut("s", 1, 1).Nr;
  }
  QProcess lauf;
  lauf.start(WIMMELO_RATING_KILLED,
             {QString::fromStdString(dbPfad), QString::fromStdString(prog), QString::number(spieler),
              QString::number(laut)});
  ASSERT_TRUE(lauf.waitForFinished(120000));
  ASSERT_EQ(lauf.exitStatus(), QProcess::CrashExit) << lauf.readAllStandardError().toStdString();

  const auto dateien = [](const fs::path& ordner, const std::string& anfang) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ordner, ec))
      if (e.path().filename().string().rfind(anfang, 0) == 0) out.push_back(e.path());
    return out;
  };
  const fs::path ordner = AufnahmeOrdner(dbPfad, spieler);
  const fs::path tmp = home.File("tmp");
  std::vector<fs::path> liegen = dateien(ordner, "");
  ASSERT_EQ(liegen.size(), 2u) << "the killed run wrote two recordings";
  ASSERT_TRUE(dateien(tmp, "").empty()) << "the killed run wrote temporary files";
  const fs::path frueher = WriteTempRecording(tmp.string(), CurrentClock().Now(), "ID3");
  const auto alt = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const fs::path& p : liegen) fs::last_write_time(p, alt);
  fs::last_write_time(frueher, alt);

  TDatenbank db;
  ImmediatePlayer player;
  TSpiel naechster(db, player, prog);
  naechster.FormShow(dbPfad, 1007, 492);
  const auto bewertungen = LeseBewertungen(db, spieler);
  ASSERT_EQ(bewertungen.size(), 1u);
  liegen = dateien(ordner, "");
  ASSERT_EQ(liegen.size(), 1u);
  EXPECT_EQ(liegen[0].filename().string(), bewertungen.begin()->second.Aufnahme);
  EXPECT_TRUE(dateien(tmp, "").empty());
  EXPECT_TRUE(prompt.Calls().empty()) << prompt.Calls().front().text;
}

}  // namespace
}  // namespace wimmelo
