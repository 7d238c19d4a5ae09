// The rating board after each round: nothing advances the game until the adult has
// rated, the rating belongs to the round's move, and the recording goes with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Fixtures.h"
#include "store/Aussprache.h"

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
  bool Beenden(const std::string& pfad) override {
    pfade.push_back(pfad);
    if (pfad.empty()) return false;
    const std::filesystem::path p(pfad);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "ID3";
    return true;
  }
  bool eingang = true;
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
  TSpielAuswahl a;
  a.SpielerNr = spieler;
  a.Kartenzahl = 6;
  a.Runden = c.runden;
  a.Quittieren = c.quittieren;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->Aussprache = TAussprache::Weiblich;

  TSpiel& s = *u.spiel;
  const int32_t spiel = s.SpielOptionen.SpieleNr;
  std::istringstream in(c.script);
  std::string step;
  while (in >> step) {
    SCOPED_TRACE(step);
    u.clock.AdvanceMs(step[0] == 'Z' ? 60000 : 30);
    size_t zahl = 1;
    switch (step[0]) {
      case 't': s.StateTimerTimer(); break;
      case 'm': s.mediaTimerTimer(); break;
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
        ASSERT_EQ(s.BewertungKnoepfe().size(), 4u);
        const TRectF& r = s.BewertungKnoepfe()[static_cast<size_t>(k)];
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
  EXPECT_EQ(s.SpielOptionen.Bewertungen.back(), c.bewertung);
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
  TSpielAuswahl a;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.AusspracheAufnehmen = true;  // without rating it means nothing
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  const auto zuege = test::SpieleSpiel(u, 1, -1, [&] { u.clock.AdvanceMs(30); }, 4000);
  EXPECT_EQ(zuege.size(), 3u);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  EXPECT_EQ(aufnahme.starts, 0);
  EXPECT_TRUE(u.spiel->SpielOptionen.Bewertungen.empty());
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
  TSpielAuswahl a;
  a.Kartenzahl = 6;
  a.Runden = 3;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  TSpiel& s = *u.spiel;
  ASSERT_TRUE(test::BisZurBewertung(u));
  EXPECT_EQ(s.Status(), "Wie wurde das Wort gesprochen?");
  const auto& k = s.BewertungKnoepfe();
  ASSERT_EQ(k.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GE(k[i].Left, 0);
    EXPECT_LE(k[i].Left + k[i].Width, s.BackBuffer().width());
    EXPECT_LE(k[i].Top + k[i].Height, s.BackBuffer().height());
    if (i > 0) {
      EXPECT_GT(k[i].Left, k[i - 1].Left + k[i - 1].Width);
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
    const TRectF& b = s.BewertungBild();
    const int oben = static_cast<int>(b.Top + b.Height) + 2;
    return s.BackBuffer().copy(QRect(0, oben, s.BackBuffer().width(), static_cast<int>(k[0].Top) - oben - 2));
  };
  const auto dunkel = [](const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) n += qGray(bild.pixel(x, y)) < 60;
    return n;
  };
  s.SpielOptionen.WoerterZeigen = false;
  s.DrawGame();
  const int ohne = dunkel(band());
  s.SpielOptionen.WoerterZeigen = true;
  s.DrawGame();
  ASSERT_GT(k[0].Top, s.BewertungBild().Top + s.BewertungBild().Height) << "the buttons stay below the picture";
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

}  // namespace
}  // namespace wimmelo
