#include <gtest/gtest.h>

#include "game/Indexsatz.h"

namespace wimmelo {
namespace {

// A record text that was cut short or edited by hand gives what it still holds and
// never reads past its end.
TEST(GameIndexsatz, aDamagedTextGivesWhatItStillHolds) {
  const std::string ganz = KartenText({{"Hund", "Hund", true, 7}, {"K%t\tze", "Katze", false, 8}});
  struct Fall {
    std::string text;
    size_t eintraege;
  };
  const Fall faelle[] = {
      {ganz, 2},
      {ganz.substr(0, ganz.size() - 1), 1},     // the last record's end cut off
      {ganz.substr(0, ganz.find('%') + 2), 1},  // cut inside an escape
      {"Hund\tHund\t1\n", 0},                   // a field missing
      {"Hund\tHund\t1\tsieben\t\n", 1},         // a number that is none
      {"%\n%Z\t%%%\n", 0},
      {"", 0},
  };
  for (const Fall& f : faelle) {
    const auto k = KartenAus(f.text);
    EXPECT_EQ(k.size(), f.eintraege) << f.text;
  }
  const auto k = KartenAus(ganz);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[1].Ordner, "K%t\tze");
  EXPECT_FALSE(k[1].Bild);
  EXPECT_EQ(k[1].Nr, 8);
  EXPECT_EQ(KartenAus("Hund\tHund\t1\tsieben\t\n")[0].Nr, 0);
}

TEST(GameIndexsatz, theVerdictAndItsMessagesComeBackAsTheCheckGaveThem) {
  for (const TPackCheck p : {TPackCheck::Accepted, TPackCheck::Mismatch, TPackCheck::Defective}) {
    TPackCheckOutcome o;
    o.Result = p;
    o.Messages.push_back({"Das Bildeck \"a\tb.set\" ist defekt.\r\n\r\n100 %", true, "Wimmelo"});
    const TPackCheckOutcome zurueck = PruefungAus(ErgebnisZahl(p), MeldungenText(o));
    EXPECT_EQ(zurueck.Result, p);
    ASSERT_EQ(zurueck.Messages.size(), 1u);
    EXPECT_EQ(zurueck.Messages[0].Text, o.Messages[0].Text);
    EXPECT_EQ(zurueck.Messages[0].Dialog, true);
    EXPECT_EQ(zurueck.Messages[0].Caption, "Wimmelo");
  }
  EXPECT_EQ(PaareAus(PaareText("k\tt\nKanne\tTanne\n")), "k\tt\nKanne\tTanne\n");
  EXPECT_EQ(PaareAus(""), "");
}

}  // namespace
}  // namespace wimmelo
