/*
 * Stores games and moves in a real database under a clock that is set by hand. SetUp() must run
 * first, since the other helpers need its player and terms. Zug() in turn needs a number returned
 * by Spiel(), because it places each move relative to the remembered start of its game.
 */
#include "Fixture.h"

namespace wimmelo::test {

void FortschrittDb::SetUp() {
  BindClock(&clock_);
  pfad_ = home_.File("Documents/Wimmelo/db.db");
  db_.OpenDatabase(pfad_);
  // Nothing here tests durability against power loss; the moves only need to be there.
  db_.Database().Exec("PRAGMA synchronous=OFF;");
  const int32_t tiere = db_.InsertBildeck("/opt/wimmelo/bildecks/tiere.set", false);
  const int32_t alt = db_.InsertBildeck("/media/stick/alt.set", false);
  struct L {
    const char* laut;
    int32_t position, typ;
  };
  auto laut = [&](L l) {
    TDBLaute f = db_.FindLaut(l.laut, l.position, l.typ);
    // A sound already stored is used again, so "Maus" and "Bus" link to the same s at position 3.
    return f.Nr >= 0 ? f.Nr : db_.InsertLaut(l.laut, l.position, l.typ);
  };
  auto begriff = [&](const std::string& key, const std::string& text, int32_t pack, std::initializer_list<L> laute) {
    const int32_t nr = db_.GetBegriffNr(text, pack, "");
    begriffe_[key] = nr;
    for (const L& l : laute) db_.InsertBegriffLaut(nr, laut(l));
  };
  // The old pack's terms come first, as they would have in an earlier start.
  begriff("alter Hase", "Hase", alt, {});
  begriff("Uhr", "Uhr", alt, {});
  begriff("Sonne", "Sonne", tiere, {{"s", 1, 1}});
  begriff("Hase", "Hase", tiere, {{"s", 2, 1}, {"Tiere", 0, 2}});
  begriff("Schaf", "Schaf", tiere, {{"sch", 1, 1}, {"f", 3, 1}, {"Tiere", 0, 2}});
  begriff("Maus", "Maus", tiere, {{"s", 3, 1}});
  begriff("Bus", "Bus", tiere, {{"s", 3, 1}});
  begriff("Schnecke", "Schnecke", tiere, {{"schn", 1, 3}});
  spieler_ = db_.InsertSpieler("Mia", "", "", "", "");
  ASSERT_GT(spieler_, 0);
  ASSERT_TRUE(prompt_.Messages().empty()) << prompt_.Messages().front();
}

void FortschrittDb::TearDown() { BindClock(nullptr); }

int32_t FortschrittDb::Spiel(double tag, bool durchgespielt) {
  clock_.Set(tag);
  // The literal is split because "e" is a hex digit and would otherwise be read as part of \xDF.
  const int32_t nr = db_.InsertSpiel(spieler_,
                                     "Spielgr\xF6\xDF"
                                     "e: 4 Karten, 5 Runden");
  if (durchgespielt) db_.UpdateSpiel(nr, true, 0);
  spielStart_[nr] = tag;
  return nr;
}

void FortschrittDb::Zug(int32_t spiel, const std::string& begriff, bool richtig, int32_t ms) {
  const int32_t gefragt = Begriff(begriff);
  const int32_t geklickt = richtig ? gefragt : Begriff(begriff == "Sonne" ? "Hase" : "Sonne");
  // Moves follow ten seconds apart, the counter starting at 0 for a new game: one begun at 46001.5
  // (12:00:00) has its first move at 12:00:10 and its second at 12:00:20.
  const double zeit = spielStart_[spiel] + (++zugZahl_[spiel]) * 10.0 / 86400.0;
  db_.InsertSpielzug(spiel, zeit, richtig ? 1 : 0, geklickt, gefragt, ms);
}

}  // namespace wimmelo::test
