/*
 * Turns a player's stored games and moves into figures per speech sound, per contrast and per
 * game. Laden reads everything once and gives each move two sound lists, every sound of the asked
 * word and the practised ones. Anwenden copies one of them into the move's Laute, depending on the
 * counting mode, and sorts the touched entries; Ordnen then builds the table lines and their
 * figures from that order. The query methods filter the loaded moves and read nothing from the
 * database, so Laden must run first. Pointers they return lead into this object's own containers.
 */
#include "store/Fortschritt.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

#include "common/Helpers.h"
#include "store/Aussprache.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// Section order of the new-game tree: "Laute", "Semantische Felder",
// "Konsonantenverbindungen", then whatever else a pack declares.
int TypRang(int32_t typ) { return typ >= 1 && typ <= 3 ? typ : 4; }

// An empty set gives false here, so callers that take an empty list to mean every move must test
// for that before calling.
bool EnthaeltEines(const std::vector<int32_t>& laute, const std::set<int32_t>& gesucht) {
  for (int32_t l : laute)
    if (gesucht.count(l)) return true;
  return false;
}

// Ratings 0, 1 and 2 give Bewertet 2 and GesprochenRichtig 1: an unrated move counts in Zuege but
// not in the spoken share. Ordnen counts the same figures by itself for the table lines, so a
// change to what is counted belongs in both places.
TKennzahl Zaehlen(const std::vector<const TFortschrittZug*>& zuege) {
  TKennzahl k;
  std::vector<int32_t> ms;
  ms.reserve(zuege.size());
  for (const auto* z : zuege) {
    ++k.Zuege;
    if (z->Richtig()) ++k.Richtig;
    if (z->Bewertung != 0) ++k.Bewertet;
    if (z->Bewertung == 1) ++k.GesprochenRichtig;
    ms.push_back(z->Ms);
  }
  k.MedianMs = Median(std::move(ms));
  return k;
}

}  // namespace

// Takes its own copy because sorting reorders it. For 4000, 900, 1500, 1200 the middle values are
// 1200 and 1500, giving 1350; for three values it is the one at index 1. The cast to double comes
// before the addition, so two large values cannot overflow int32_t.
double Median(std::vector<int32_t> values) {
  if (values.empty()) return 0;
  const std::size_t n = values.size();
  std::sort(values.begin(), values.end());
  if (n % 2 == 1) return values[n / 2];
  return (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
}

// The default covers the same types that TypRang puts into the fourth section.
std::string LautTypName(int32_t typ) {
  switch (typ) {
    case 1:
      return "Laute";
    case 2:
      return "Semantische Felder";
    case 3:
      return "Konsonantenverbindungen";
    default:
      return "Weitere";
  }
}

// The player number and the counting mode stay as they are, so a reload keeps the view that was
// set with SetZaehlweise.
void TFortschritt::Leeren() {
  spiele_.clear();
  spielIndex_.clear();
  auswahl_.clear();
  kontrastSpiele_.clear();
  zuege_.clear();
  alleLaute_.clear();
  textSumme_.clear();
  laute_.clear();
  zeilen_.clear();
}

// The old data goes before anything is read, and the catch block empties the object again, so a
// failed load never leaves half the moves behind. SpielerNr() then still gives the number of the
// player asked for.
void TFortschritt::Laden(TDatenbank& db, int32_t spielerNr) {
  spielerNr_ = spielerNr;
  Leeren();
  try {
    db.GetSpiele(spielerNr, spiele_);
    for (std::size_t i = 0; i < spiele_.size(); ++i) spielIndex_.emplace(spiele_[i].Nr, i);
    auswahl_ = LeseSpielAuswahlen(db, spielerNr);
    TRvSQLite& sql = db.Database();
    const std::string nr = SqlNum(spielerNr);

    // The inner join drops moves whose game has no row, while the left joins keep moves whose term
    // or contrast has none. The coalesce defaults matter because PARTNER and BEW go through
    // StrToInt below. SPIELZUGKONTRAST must hold at most one row per move, or the move would
    // appear twice. Verlauf, KontrastVerlauf and Zeitraum depend on the sort order.
    sql.Query(
        "select SZ.SPIELZUG_NR ZNR,SZ.SPIELE_NR SNR,SZ.ZEITPUNKT ZEIT,SZ.AUSGANG AUSGANG,SZ.BENOETIGTE_ZEIT MS,"
        "SZ.ISTBEGRIFF GEFRAGT,B2.BEGRIFF GEFRAGTTEXT,SZ.SOLLBEGRIFF GEKLICKT,B1.BEGRIFF GEKLICKTTEXT,"
        "coalesce(K.KONTRAST,'') KONTRAST,coalesce(K.PROZESS,'') PROZESS,coalesce(K.PARTNER,0) PARTNER,"
        // One rating per move; a second row (never written by the program) is not counted.
        "coalesce((select A.BEWERTUNG from AUSSPRACHE A where A.SPIELZUG_NR=SZ.SPIELZUG_NR order by "
        "A.AUSSPRACHE_NR limit 1),0) BEW,coalesce((select A.AUFNAHME from AUSSPRACHE A where "
        "A.SPIELZUG_NR=SZ.SPIELZUG_NR order by A.AUSSPRACHE_NR limit 1),'') AUFN "
        "from SPIELZUG SZ join SPIELE S on S.SPIELE_NR=SZ.SPIELE_NR "
        "left join BEGRIFFE B1 on B1.BEGRIFFE_NR=SZ.SOLLBEGRIFF "
        "left join BEGRIFFE B2 on B2.BEGRIFFE_NR=SZ.ISTBEGRIFF "
        "left join SPIELZUGKONTRAST K on K.SPIELZUG_NR=SZ.SPIELZUG_NR "
        "where S.SPIELER_NR=" +
        nr + " order by S.SPIELSTART,S.SPIELE_NR,SZ.ZEITPUNKT,SZ.SPIELZUG_NR;");
    {
      // Column positions once: tens of thousands of rows are read here.
      const int cNr = sql.ColumnIndex("ZNR"), cSpiel = sql.ColumnIndex("SNR"), cZeit = sql.ColumnIndex("ZEIT"),
                cAusgang = sql.ColumnIndex("AUSGANG"), cMs = sql.ColumnIndex("MS"),
                cGefragt = sql.ColumnIndex("GEFRAGT"), cGefragtText = sql.ColumnIndex("GEFRAGTTEXT"),
                cGeklickt = sql.ColumnIndex("GEKLICKT"), cGeklicktText = sql.ColumnIndex("GEKLICKTTEXT"),
                cKontrast = sql.ColumnIndex("KONTRAST"), cProzess = sql.ColumnIndex("PROZESS"),
                cPartner = sql.ColumnIndex("PARTNER"),
                cBew = sql.ColumnIndex("BEW"), cAufn = sql.ColumnIndex("AUFN");
      zuege_.reserve(static_cast<std::size_t>(sql.RowCount()));
      // Result rows are numbered from 1, not 0.
      for (int r = 1; r <= sql.RowCount(); ++r) {
        TFortschrittZug z;
        z.Nr = StrToInt(sql.Cell(r, cNr));
        z.SpieleNr = StrToInt(sql.Cell(r, cSpiel));
        z.Zeitpunkt = CellTextToFloat(sql.Cell(r, cZeit));
        z.Ausgang = StrToInt(sql.Cell(r, cAusgang));
        z.Ms = StrToInt(sql.Cell(r, cMs));
        z.GefragtNr = StrToInt(sql.Cell(r, cGefragt));
        z.GefragtText = sql.Cell(r, cGefragtText);
        z.GeklicktNr = StrToInt(sql.Cell(r, cGeklickt));
        z.GeklicktText = sql.Cell(r, cGeklicktText);
        z.Kontrast = sql.Cell(r, cKontrast);
        z.Prozess = sql.Cell(r, cProzess);
        z.Partner = StrToInt(sql.Cell(r, cPartner));
        z.Bewertung = StrToInt(sql.Cell(r, cBew));
        // An unknown rating, say 7, is treated as not rated; otherwise it would raise Bewertet and
        // lower the spoken share.
        if (z.Bewertung < 0 || z.Bewertung > 3) z.Bewertung = 0;
        z.Aufnahme = sql.Cell(r, cAufn);
        zuege_.push_back(std::move(z));
      }
    }
    // The games and their choices stay loaded, so SpieleOhneAuswahl, GeuebtText and Zeitraum still
    // answer for a player without moves. The sounds and lines are already empty from Leeren.
    if (zuege_.empty()) return;

    // The links of each asked term, and of every term with the same text, so that
    // a term whose pack has gone keeps the sounds its text has elsewhere.
    sql.Query(
        "select distinct B.BEGRIFFE_NR GEFRAGT,X.BEGRIFFE_NR UEBER,X.LAUTE_NR LNR "
        "from BEGRIFFE B join BEGRIFFE B2 on B2.BEGRIFF=B.BEGRIFF "
        "join XBEGRIFFELAUTE X on X.BEGRIFFE_NR=B2.BEGRIFFE_NR "
        "where B.BEGRIFFE_NR in (select SZ.ISTBEGRIFF from SPIELZUG SZ join SPIELE S on S.SPIELE_NR=SZ.SPIELE_NR "
        "where S.SPIELER_NR=" +
        nr + ");");
    // Both maps are keyed by the asked term: eigene holds its own links, gleicherText those of
    // other terms with the same text. They are kept apart because the second is used only when the
    // first has no entry.
    std::map<int32_t, std::set<int32_t>> eigene, gleicherText;
    for (int r = 1; r <= sql.RowCount(); ++r) {
      const int32_t gefragt = StrToInt(sql.FieldByName(r, "GEFRAGT"));
      const int32_t ueber = StrToInt(sql.FieldByName(r, "UEBER"));
      const int32_t laut = StrToInt(sql.FieldByName(r, "LNR"));
      (ueber == gefragt ? eigene : gleicherText)[gefragt].insert(laut);
    }

    // Every sound entry with its number of links; the texts' sums give the order.
    sql.Query(
        "select L.LAUTE_NR LNR,L.LAUT LAUT,L.POSITION POSI,L.TYP TYP,count(X.LAUTE_NR) ANZ "
        "from LAUTE L left join XBEGRIFFELAUTE X on X.LAUTE_NR=L.LAUTE_NR group by L.LAUTE_NR;");
    for (int r = 1; r <= sql.RowCount(); ++r) {
      TFortschrittLaut l;
      l.Nr = StrToInt(sql.FieldByName(r, "LNR"));
      l.Laut = sql.FieldByName(r, "LAUT");
      l.Position = StrToInt(sql.FieldByName(r, "POSI"));
      l.Typ = StrToInt(sql.FieldByName(r, "TYP"));
      l.Links = StrToInt(sql.FieldByName(r, "ANZ"));
      // Adds up over all positions of a text: "s" with 5 links in one entry and 3 in another gets
      // 8. Entries no move touches are included, so the order of the texts does not depend on the
      // player.
      textSumme_[{l.Typ, l.Laut}] += l.Links;
      alleLaute_[l.Nr] = l;
    }

    // Settles for each move what it counts for in either mode, so that a later switch only has to
    // copy a list. Only numbers found in alleLaute_ enter the lists, which Anwenden relies on.
    for (auto& z : zuege_) {
      auto it = eigene.find(z.GefragtNr);
      const std::set<int32_t>* laute = nullptr;
      if (it != eigene.end()) {
        laute = &it->second;
      } else if (auto jt = gleicherText.find(z.GefragtNr); jt != gleicherText.end()) {
        laute = &jt->second;
      }
      if (laute)
        for (int32_t l : *laute)
          if (alleLaute_.count(l)) z.AlleLaute.push_back(l);  // else a link to a sound entry that does not exist

      // From here on, a null pointer means that no choice limits the move's sounds.
      const TGespeicherteAuswahl* a = Auswahl(z.SpieleNr);
      // In an older contrast game only its contrasts are known: a move of none
      // counts as one of a game without a stored choice.
      if (a && a->AusZuegen && z.Kontrast.empty()) a = nullptr;
      if (!z.Kontrast.empty()) kontrastSpiele_.insert(z.SpieleNr);
      // Needs the pointer after the reset above. A contrast move in a game without a choice gets
      // false here, yet still takes every sound of its word below.
      z.OhneAuswahl = a == nullptr && z.Kontrast.empty();
      // A move asked from a ticked contrast practised that contrast, not the sounds of its word.
      z.GeuebterKontrast = a && !z.Kontrast.empty() && a->HatKontrast(z.Prozess, z.Kontrast);
      if (!a) {
        z.GeuebteLaute = z.AlleLaute;
        continue;
      }
      // Keeps the word's sounds that were chosen. With word sounds 4, 7, 9 and chosen entries 7
      // and 12, only 7 remains; if nothing matches, the list stays empty and the move counts for
      // no sound in this mode. The search in the next loop keeps a separately ticked term from
      // adding an entry twice.
      for (int32_t l : z.AlleLaute)
        if (a->Laute.count(l)) z.GeuebteLaute.push_back(l);
      // A term ticked on its own counts for the entry it was ticked under.
      for (const auto& [begriff, laut] : a->Begriffe)
        if (begriff == z.GefragtNr && alleLaute_.count(laut) &&
            std::find(z.GeuebteLaute.begin(), z.GeuebteLaute.end(), laut) == z.GeuebteLaute.end())
          z.GeuebteLaute.push_back(laut);
    }
    // Inside the try block, so that an exception while building the table also empties the object.
    Anwenden();
  } catch (...) {
    Leeren();
    throw;
  }
}

// Pointers from Laut() and references to single lines of Zeilen() do not survive a switch, since
// both lists are rebuilt. Pointers to moves stay valid until the next Laden.
void TFortschritt::SetZaehlweise(TZaehlweise z) {
  if (z == zaehlweise_) return;
  zaehlweise_ = z;
  Anwenden();
}

// Must run after Laden has filled both sound lists of the moves, and must end with Ordnen, which
// needs the sorted laute_.
void TFortschritt::Anwenden() {
  laute_.clear();
  zeilen_.clear();
  std::set<int32_t> beruehrt;
  for (auto& z : zuege_) {
    z.Laute = zaehlweise_ == TZaehlweise::Geuebt ? z.GeuebteLaute : z.AlleLaute;
    beruehrt.insert(z.Laute.begin(), z.Laute.end());
  }
  for (int32_t l : beruehrt) laute_.push_back(alleLaute_[l]);
  // Sums and link counts are negated to sort largest first. "s" with 5 + 3 links comes before "k"
  // with a single entry of 6, because the text's sum of 8 decides. The plain type after the text
  // keeps entries of one type and text side by side even where several types share rank 4; Ordnen
  // finds its groups by such runs.
  std::sort(laute_.begin(), laute_.end(), [&](const TFortschrittLaut& a, const TFortschrittLaut& b) {
    const int64_t sa = textSumme_[{a.Typ, a.Laut}], sb = textSumme_[{b.Typ, b.Laut}];
    return std::make_tuple(TypRang(a.Typ), -sa, a.Laut, a.Typ, -a.Links, a.Position, a.Nr) <
           std::make_tuple(TypRang(b.Typ), -sb, b.Laut, b.Typ, -b.Links, b.Position, b.Nr);
  });
  Ordnen();
}

// Expects laute_ sorted and holding every number in the moves' Laute. The rank map brings each
// move's sounds into table order, so LautListe names them as the table does.
void TFortschritt::Ordnen() {
  std::map<int32_t, std::size_t> rang;
  for (std::size_t i = 0; i < laute_.size(); ++i) rang[laute_[i].Nr] = i;
  for (auto& z : zuege_)
    std::sort(z.Laute.begin(), z.Laute.end(), [&](int32_t a, int32_t b) { return rang[a] < rang[b]; });

  // Each round handles one run, i up to j, of equal type and text. Entries of "s" at positions 0,
  // 1 and 3 give a group line over all three and two lines at level 1. Several entries that all
  // have position 0 get no group, just a line each at level 0.
  for (std::size_t i = 0; i < laute_.size();) {
    std::size_t j = i;
    bool mitPosition = false;
    while (j < laute_.size() && laute_[j].Typ == laute_[i].Typ && laute_[j].Laut == laute_[i].Laut) {
      if (laute_[j].Position != 0) mitPosition = true;
      ++j;
    }
    // A text at a single position needs no line of its own above that position.
    if (j - i == 1) mitPosition = false;
    if (mitPosition) {
      TLautZeile g;
      g.art = TLautZeile::Art::Gruppe;
      g.Typ = laute_[i].Typ;
      g.Laut = laute_[i].Laut;
      for (std::size_t k = i; k < j; ++k) g.LautNrn.push_back(laute_[k].Nr);
      zeilen_.push_back(g);
    }
    for (std::size_t k = i; k < j; ++k) {
      if (mitPosition && laute_[k].Position == 0) continue;
      TLautZeile e;
      e.Typ = laute_[k].Typ;
      e.Laut = laute_[k].Laut;
      e.Position = laute_[k].Position;
      e.LautNrn = {laute_[k].Nr};
      e.Ebene = mitPosition ? 1 : 0;
      zeilen_.push_back(e);
    }
    i = j;
  }

  // The figures of all lines in one pass over the moves: a move counts once for a
  // line, however many of the line's entries it touches.
  std::map<int32_t, std::vector<std::size_t>> zeilenJeLaut;
  // An entry below a group leads to two lines, the group's and its own; a position-0 entry in a
  // group leads to the group alone.
  for (std::size_t k = 0; k < zeilen_.size(); ++k)
    for (int32_t l : zeilen_[k].LautNrn) zeilenJeLaut[l].push_back(k);
  std::vector<std::vector<int32_t>> ms(zeilen_.size());
  // Remembers per line the last move counted. SIZE_MAX stands for none yet; starting at 0 would
  // make move 0 look counted already. A word with "s" at two positions adds 1 to each position
  // line but only 1 to the group, so position lines can add up to more than their group.
  std::vector<std::size_t> zuletzt(zeilen_.size(), SIZE_MAX);
  for (std::size_t m = 0; m < zuege_.size(); ++m) {
    const auto& z = zuege_[m];
    for (int32_t l : z.Laute) {
      auto it = zeilenJeLaut.find(l);
      if (it == zeilenJeLaut.end()) continue;
      for (std::size_t k : it->second) {
        if (zuletzt[k] == m) continue;
        zuletzt[k] = m;
        ++zeilen_[k].Werte.Zuege;
        if (z.Richtig()) ++zeilen_[k].Werte.Richtig;
        if (z.Bewertung != 0) ++zeilen_[k].Werte.Bewertet;
        if (z.Bewertung == 1) ++zeilen_[k].Werte.GesprochenRichtig;
        ms[k].push_back(z.Ms);
      }
    }
  }
  for (std::size_t k = 0; k < zeilen_.size(); ++k) zeilen_[k].Werte.MedianMs = Median(std::move(ms[k]));
}

const TGespeicherteAuswahl* TFortschritt::Auswahl(int32_t spieleNr) const {
  auto it = auswahl_.find(spieleNr);
  return it == auswahl_.end() ? nullptr : &it->second;
}

// Goes by the games, so a game without moves is counted too if it has no stored choice. Contrast
// games are recognised only by their moves.
int32_t TFortschritt::SpieleOhneAuswahl() const {
  int32_t n = 0;
  for (const auto& s : spiele_)
    if (!auswahl_.count(s.Nr) && !kontrastSpiele_.count(s.Nr)) ++n;
  return n;
}

// A linear search instead of a set keeps the order of first appearance. Games with "sch Anlaut"
// and then "s Anlaut", "sch Anlaut" give "sch Anlaut, s Anlaut".
std::string TFortschritt::GeuebtText() const {
  std::vector<std::string> namen;
  for (const auto& s : spiele_) {
    const TGespeicherteAuswahl* a = Auswahl(s.Nr);
    if (!a) continue;
    for (const auto& name : a->Namen)
      if (std::find(namen.begin(), namen.end(), name) == namen.end()) namen.push_back(name);
  }
  std::string out;
  for (const auto& n : namen) out += (out.empty() ? "" : ", ") + n;
  return out;
}

const TSpiele* TFortschritt::Spiel(int32_t spieleNr) const {
  auto it = spielIndex_.find(spieleNr);
  return it == spielIndex_.end() ? nullptr : &spiele_[it->second];
}

// Searches only the entries touched in the current mode, so a number found under AlleLaute can
// give nullptr under Geuebt.
const TFortschrittLaut* TFortschritt::Laut(int32_t lautNr) const {
  for (const auto& l : laute_)
    if (l.Nr == lautNr) return &l;
  return nullptr;
}

TKennzahl TFortschritt::Gesamt() const { return Werte({}); }

// The exception for practised contrasts applies only by what was practised; under AlleLaute, a
// contrast move whose word has no sounds is counted here.
TKennzahl TFortschritt::OhneLaut() const {
  std::vector<const TFortschrittZug*> auswahl;
  for (const auto& z : zuege_)
    if (z.Laute.empty() && !(zaehlweise_ == TZaehlweise::Geuebt && z.GeuebterKontrast)) auswahl.push_back(&z);
  return Zaehlen(auswahl);
}

std::vector<const TFortschrittZug*> TFortschritt::Aufnahmen(const std::vector<int32_t>& lautNrn) const {
  const std::set<int32_t> gesucht(lautNrn.begin(), lautNrn.end());
  std::vector<const TFortschrittZug*> out;
  for (const auto& z : zuege_) {
    if (!IstAufnahmeName(z.Aufnahme)) continue;
    bool passt = gesucht.empty();
    for (int32_t l : z.Laute) passt = passt || gesucht.count(l);
    if (passt) out.push_back(&z);
  }
  // The stable sort leaves recordings with equal times in the order of the moves.
  std::stable_sort(out.begin(), out.end(),
                   [](const TFortschrittZug* a, const TFortschrittZug* b) { return a->Zeitpunkt > b->Zeitpunkt; });
  return out;
}

// A move with several of the wanted sounds counts once, so passing a table line's LautNrn gives
// the same figures as that line's Werte.
TKennzahl TFortschritt::Werte(const std::vector<int32_t>& lautNrn) const {
  const std::set<int32_t> gesucht(lautNrn.begin(), lautNrn.end());
  std::vector<const TFortschrittZug*> auswahl;
  for (const auto& z : zuege_)
    if (gesucht.empty() || EnthaeltEines(z.Laute, gesucht)) auswahl.push_back(&z);
  return Zaehlen(auswahl);
}

std::vector<TSpielPunkt> TFortschritt::Verlauf(const std::vector<int32_t>& lautNrn) const {
  const std::set<int32_t> gesucht(lautNrn.begin(), lautNrn.end());
  // Games in the order of the moves, which follow the games' start.
  std::vector<int32_t> reihenfolge;
  // The map sorts by game number, which need not follow the start times; reihenfolge therefore
  // records each game when its first matching move appears.
  std::map<int32_t, std::vector<const TFortschrittZug*>> jeSpiel;
  for (const auto& z : zuege_) {
    if (!gesucht.empty() && !EnthaeltEines(z.Laute, gesucht)) continue;
    auto& liste = jeSpiel[z.SpieleNr];
    if (liste.empty()) reihenfolge.push_back(z.SpieleNr);
    liste.push_back(&z);
  }
  std::vector<TSpielPunkt> out;
  for (int32_t nr : reihenfolge) {
    TSpielPunkt p;
    p.SpieleNr = nr;
    const TSpiele* s = Spiel(nr);
    // Without a game record, the time of the first matching move stands in. The list cannot be
    // empty, as a game enters reihenfolge only together with a move.
    p.Spielstart = s ? s->Spielstart : jeSpiel[nr].front()->Zeitpunkt;
    p.Werte = Zaehlen(jeSpiel[nr]);
    out.push_back(p);
  }
  return out;
}

// Does not depend on the counting mode. The map's key order supplies the sorting by process and
// then contrast, compared as bytes.
std::vector<TKontrastZeile> TFortschritt::Kontraste() const {
  std::map<std::pair<std::string, std::string>, std::vector<const TFortschrittZug*>> je;
  for (const auto& z : zuege_)
    if (!z.Kontrast.empty()) je[{z.Prozess, z.Kontrast}].push_back(&z);
  std::vector<TKontrastZeile> out;
  for (const auto& [schluessel, zuege] : je) {
    TKontrastZeile k;
    k.Prozess = schluessel.first;
    k.Kontrast = schluessel.second;
    k.Werte = Zaehlen(zuege);
    // Of 10 moves with 3 wrong, 2 of them on the partner word, Verwechslungen is 2; the third
    // still lowers the share right.
    for (const TFortschrittZug* z : zuege) k.Verwechslungen += z->Verwechslung() ? 1 : 0;
    out.push_back(std::move(k));
  }
  return out;
}

std::vector<TSpielPunkt> TFortschritt::KontrastVerlauf(const std::string& prozess, const std::string& kontrast) const {
  std::vector<int32_t> reihenfolge;
  std::map<int32_t, std::vector<const TFortschrittZug*>> jeSpiel;
  for (const auto& z : zuege_) {
    // The test for an empty contrast keeps ordinary moves out even when both arguments are empty.
    if (z.Kontrast.empty() || z.Prozess != prozess || z.Kontrast != kontrast) continue;
    auto& liste = jeSpiel[z.SpieleNr];
    if (liste.empty()) reihenfolge.push_back(z.SpieleNr);
    liste.push_back(&z);
  }
  std::vector<TSpielPunkt> out;
  for (int32_t nr : reihenfolge) {
    TSpielPunkt p;
    p.SpieleNr = nr;
    const TSpiele* s = Spiel(nr);
    p.Spielstart = s ? s->Spielstart : jeSpiel[nr].front()->Zeitpunkt;
    p.Werte = Zaehlen(jeSpiel[nr]);
    out.push_back(p);
  }
  return out;
}

std::string TFortschritt::LautName(const TFortschrittLaut& laut) {
  const std::string stelle = PositionName(laut.Position);
  return stelle.empty() ? laut.Laut : laut.Laut + " " + stelle;
}

std::string TFortschritt::LautListe(const TFortschrittZug& zug) const {
  std::string out;
  for (int32_t nr : zug.Laute) {
    const TFortschrittLaut* l = Laut(nr);
    // A move copied before a change of mode may name an entry that is no longer touched; it is
    // left out of the text.
    if (!l) continue;
    if (!out.empty()) out += ", ";
    out += LautName(*l);
  }
  return out;
}

// The moves are sorted by game first, so the last one need not be the latest and all are compared.
// For the games, the first and last are enough, as they are held oldest first.
std::pair<double, double> TFortschritt::Zeitraum() const {
  if (!zuege_.empty()) {
    double lo = zuege_.front().Zeitpunkt, hi = lo;
    for (const auto& z : zuege_) {
      lo = std::min(lo, z.Zeitpunkt);
      hi = std::max(hi, z.Zeitpunkt);
    }
    return {lo, hi};
  }
  if (spiele_.empty()) return {0, 0};
  return {spiele_.front().Spielstart, spiele_.back().Spielstart};
}

}  // namespace wimmelo
