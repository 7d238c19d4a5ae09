// A game while another Wimmelo works on the same database: the other one cannot
// delete the player of the running game, and when the game's row is gone or has
// become another game's all the same (an older program, a loaded backup), the game
// ends at once with one message and writes nothing into the other child's game.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures.h"
#include "store/SpielMarke.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// Stands in for the microphone; records nothing.
class StummeAufnahme : public IAusspracheAufnahme {
 public:
  bool Starten() override { return true; }
  bool Beenden(const std::string&) override { return false; }
};

class ZweiProgramme : public ::testing::Test {
 public:
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten();
    andere.OpenDatabase(u.DbPfad());
    lena = u.db.InsertSpieler("Lena", "", "", "", "");
    u.spiel->SetAufnahme(&aufnahme);
  }
  void Starten(int32_t runden, bool bewerten) {
    TSpielKonfiguration a;
    a.Spielername = "Lena";
    a.SpielerNr = lena;
    a.Kartenzahl = 4;
    a.Runden = runden;
    a.Laute = {u.LautNr("s")};
    a.AusspracheBewerten = bewerten;
    u.spiel->SpielStarten(a);
    lenasSpiel = u.spiel->SpieleNr();
    ASSERT_NE(lenasSpiel, 0);
  }
  // One tick of each timer; a click on the target while the board waits for one.
  void Tick(bool klicken) {
    TSpiel& s = *u.spiel;
    u.clock.AdvanceMs(30);
    s.StateTimerTimer();
    s.TonEndeGemeldet();
    s.ablaufTimerTimer();
    if (klicken && s.GetZustand() == Zustand::WarteAufKlick) {
      const auto [x, y] = u.Mitte(u.ZielIndex());
      s.PaintBox1MouseDown(TMausTaste::Links, x, y);
    }
  }
  bool Bis(const std::function<bool()>& erreicht, bool klicken) {
    for (int i = 0; i < 400 && !erreicht(); ++i) Tick(klicken);
    return erreicht();
  }
  int64_t Zahl(const std::string& sql) {
    andere.Database().Query(sql);
    return std::stoll(andere.Database().FieldByName(1, "N"));
  }

  SpielUmgebung u;
  TDatenbank andere;  // the other program's connection
  StummeAufnahme aufnahme;
  int32_t lena = 0;
  int32_t lenasSpiel = 0;
};

struct Fall {
  const char* name;
  int32_t runden;
  bool bewerten;
  // Brings Lena's game to where the other program strikes.
  bool (*bis)(ZweiProgramme&, TSpiel&);
  // What Lena's game does next.
  void (*weiter)(ZweiProgramme&, TSpiel&);
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

TEST_F(ZweiProgramme, theRunningGamesPlayerIsMarkedForTheOtherProgram) {
  Starten(3, false);
  EXPECT_TRUE(SpielLaeuft(u.DbPfad(), lena));
  EXPECT_FALSE(SpielLaeuft(u.DbPfad(), lena + 1));
  u.spiel->SpielAbbrechen();
  EXPECT_FALSE(SpielLaeuft(u.DbPfad(), lena));

  // Played through: the mark goes with the end.
  Starten(1, false);
  ASSERT_TRUE(Bis([&] { return u.spiel->GetZustand() == Zustand::SpielVorbei; }, true));
  EXPECT_FALSE(SpielLaeuft(u.DbPfad(), lena));
  EXPECT_EQ(Zahl("select DURCHGESPIELT N from SPIELE where SPIELE_NR=" + std::to_string(lenasSpiel)), 1);
  for (const auto& c : u.prompt.Calls()) ADD_FAILURE() << c.text;
}

class GameRowGone : public ZweiProgramme, public ::testing::WithParamInterface<Fall> {};

const char* const kZuege = "select count(*) N from SPIELZUG";

const Fall kFaelle[] = {
    {"while the child looks for the card", 3, false,
     [](ZweiProgramme& t, TSpiel& s) {
       return t.Bis([&] { return s.GetZustand() == Zustand::WarteAufKlick; }, false);
     },
     [](ZweiProgramme& t, TSpiel&) { t.Bis([] { return false; }, true); }},
    {"between two rounds", 3, false,
     [](ZweiProgramme& t, TSpiel&) { return t.Bis([&] { return t.Zahl(kZuege) == 1; }, true); },
     [](ZweiProgramme& t, TSpiel&) { t.Bis([] { return false; }, true); }},
    {"while the rating board waits", 3, true,
     [](ZweiProgramme& t, TSpiel& s) { return t.Bis([&] { return s.BewertungWartet(); }, true); },
     [](ZweiProgramme&, TSpiel& s) { s.Bewerten(TBewertung::Richtig); }},
    {"after the last move, before the game's end", 1, false,
     [](ZweiProgramme& t, TSpiel&) { return t.Bis([&] { return t.Zahl(kZuege) == 1; }, true); },
     [](ZweiProgramme& t, TSpiel&) { t.Bis([] { return false; }, true); }},
};

TEST_P(GameRowGone, theGameEndsWithOneMessageAndTheOtherChildsGameGetsNothing) {
  const Fall& f = GetParam();
  bool beendet = false;
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Beendet = [&] { beendet = true; };
  Starten(f.runden, f.bewerten);
  TSpiel& s = *u.spiel;
  ASSERT_TRUE(f.bis(*this, s));
  ASSERT_TRUE(u.prompt.Calls().empty());

  // An older program deletes Lena all the same; Max's game there gets her game's number.
  andere.DeleteSpieler(lena);
  const int32_t max = andere.InsertSpieler("Max", "", "", "", "");
  ASSERT_EQ(andere.InsertSpiel(max, "x"), lenasSpiel);
  f.weiter(*this, s);
  for (int i = 0; i < 50; ++i) Tick(true);  // and nothing more comes of it

  const std::string spiel = std::to_string(lenasSpiel);
  // Lena's moves went with her; Max's game has none of hers and is not played through.
  EXPECT_EQ(Zahl("select count(*) N from SPIELZUG"), 0);
  EXPECT_EQ(Zahl("select DURCHGESPIELT N from SPIELE where SPIELE_NR=" + spiel), 0);
  EXPECT_EQ(Zahl("select count(*) N from AUSSPRACHE"), 0);
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Calls()[0].text,
            "Das Spiel mit \"Lena\" ist nicht mehr in der Datenbank. Vielleicht wurde der Spieler in einem anderen "
            "Wimmelo-Fenster gelöscht oder eine Sicherung geladen.\r\n\r\nDas Spiel ist deshalb beendet.");
  EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(s.GetZustand(), Zustand::SpielVorbei);
  EXPECT_FALSE(s.Laeuft());
  EXPECT_FALSE(s.BewertungWartet());
  EXPECT_FALSE(beendet) << "the game-end window for a game that is gone";
  EXPECT_EQ(s.Status(), "Das Spiel wurde abgebrochen.");
  EXPECT_FALSE(SpielLaeuft(u.DbPfad(), lena));
}

INSTANTIATE_TEST_SUITE_P(WhenTheOtherProgramDeletes, GameRowGone, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Fall>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

}  // namespace
}  // namespace wimmelo
