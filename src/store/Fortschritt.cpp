#include "store/Fortschritt.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "common/Helpers.h"
#include "store/SqlText.h"

namespace wimmelo {
namespace {

// Section order of the new-game tree: "Laute", "Semantische Felder",
// "Konsonantenverbindungen", then whatever else a pack declares.
int TypRang(int32_t typ) { return typ >= 1 && typ <= 3 ? typ : 4; }

bool EnthaeltEines(const std::vector<int32_t>& laute, const std::set<int32_t>& gesucht) {
  for (int32_t l : laute)
    if (gesucht.count(l)) return true;
  return false;
}

TKennzahl Zaehlen(const std::vector<const TFortschrittZug*>& zuege) {
  TKennzahl k;
  std::vector<int32_t> ms;
  ms.reserve(zuege.size());
  for (const auto* z : zuege) {
    ++k.Zuege;
    if (z->Richtig()) ++k.Richtig;
    ms.push_back(z->Ms);
  }
  k.MedianMs = Median(std::move(ms));
  return k;
}

}  // namespace

double Median(std::vector<int32_t> values) {
  if (values.empty()) return 0;
  const std::size_t n = values.size();
  std::sort(values.begin(), values.end());
  if (n % 2 == 1) return values[n / 2];
  return (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
}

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

void TFortschritt::Laden(TDatenbank& db, int32_t spielerNr) {
  spielerNr_ = spielerNr;
  spiele_.clear();
  zuege_.clear();
  laute_.clear();
  zeilen_.clear();
  try {
    db.GetSpiele(spielerNr, spiele_);
    TRvSQLite& sql = db.Database();
    const std::string nr = SqlNum(spielerNr);

    sql.Query(
        "select SZ.SPIELZUG_NR ZNR,SZ.SPIELE_NR SNR,SZ.ZEITPUNKT ZEIT,SZ.AUSGANG AUSGANG,SZ.BENOETIGTE_ZEIT MS,"
        "SZ.ISTBEGRIFF GEFRAGT,B2.BEGRIFF GEFRAGTTEXT,SZ.SOLLBEGRIFF GEKLICKT,B1.BEGRIFF GEKLICKTTEXT,"
        "coalesce(K.KONTRAST,'') KONTRAST,coalesce(K.PROZESS,'') PROZESS,coalesce(K.PARTNER,0) PARTNER "
        "from SPIELZUG SZ join SPIELE S on S.SPIELE_NR=SZ.SPIELE_NR "
        "left join BEGRIFFE B1 on B1.BEGRIFFE_NR=SZ.SOLLBEGRIFF "
        "left join BEGRIFFE B2 on B2.BEGRIFFE_NR=SZ.ISTBEGRIFF "
        "left join SPIELZUGKONTRAST K on K.SPIELZUG_NR=SZ.SPIELZUG_NR "
        "where S.SPIELER_NR=" +
        nr + " order by S.SPIELSTART,S.SPIELE_NR,SZ.ZEITPUNKT,SZ.SPIELZUG_NR;");
    for (int r = 1; r <= sql.RowCount(); ++r) {
      TFortschrittZug z;
      z.Nr = StrToInt(sql.FieldByName(r, "ZNR"));
      z.SpieleNr = StrToInt(sql.FieldByName(r, "SNR"));
      z.Zeitpunkt = CellTextToFloat(sql.FieldByName(r, "ZEIT"));
      z.Ausgang = StrToInt(sql.FieldByName(r, "AUSGANG"));
      z.Ms = StrToInt(sql.FieldByName(r, "MS"));
      z.GefragtNr = StrToInt(sql.FieldByName(r, "GEFRAGT"));
      z.GefragtText = sql.FieldByName(r, "GEFRAGTTEXT");
      z.GeklicktNr = StrToInt(sql.FieldByName(r, "GEKLICKT"));
      z.GeklicktText = sql.FieldByName(r, "GEKLICKTTEXT");
      z.Kontrast = sql.FieldByName(r, "KONTRAST");
      z.Prozess = sql.FieldByName(r, "PROZESS");
      z.Partner = StrToInt(sql.FieldByName(r, "PARTNER"));
      zuege_.push_back(std::move(z));
    }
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
    std::map<int32_t, TFortschrittLaut> alle;
    std::map<std::pair<int32_t, std::string>, int64_t> textSumme;
    for (int r = 1; r <= sql.RowCount(); ++r) {
      TFortschrittLaut l;
      l.Nr = StrToInt(sql.FieldByName(r, "LNR"));
      l.Laut = sql.FieldByName(r, "LAUT");
      l.Position = StrToInt(sql.FieldByName(r, "POSI"));
      l.Typ = StrToInt(sql.FieldByName(r, "TYP"));
      l.Links = StrToInt(sql.FieldByName(r, "ANZ"));
      textSumme[{l.Typ, l.Laut}] += l.Links;
      alle[l.Nr] = l;
    }

    std::set<int32_t> beruehrt;
    for (auto& z : zuege_) {
      auto it = eigene.find(z.GefragtNr);
      const std::set<int32_t>* laute = nullptr;
      if (it != eigene.end()) {
        laute = &it->second;
      } else if (auto jt = gleicherText.find(z.GefragtNr); jt != gleicherText.end()) {
        laute = &jt->second;
      }
      if (!laute) continue;
      for (int32_t l : *laute) {
        if (!alle.count(l)) continue;  // a link to a sound entry that does not exist
        z.Laute.push_back(l);
        beruehrt.insert(l);
      }
    }
    for (int32_t l : beruehrt) laute_.push_back(alle[l]);
    std::sort(laute_.begin(), laute_.end(), [&](const TFortschrittLaut& a, const TFortschrittLaut& b) {
      const int64_t sa = textSumme[{a.Typ, a.Laut}], sb = textSumme[{b.Typ, b.Laut}];
      return std::make_tuple(TypRang(a.Typ), -sa, a.Laut, a.Typ, -a.Links, a.Position, a.Nr) <
             std::make_tuple(TypRang(b.Typ), -sb, b.Laut, b.Typ, -b.Links, b.Position, b.Nr);
    });
    Ordnen();
  } catch (...) {
    spiele_.clear();
    zuege_.clear();
    laute_.clear();
    zeilen_.clear();
    throw;
  }
}

void TFortschritt::Ordnen() {
  std::map<int32_t, std::size_t> rang;
  for (std::size_t i = 0; i < laute_.size(); ++i) rang[laute_[i].Nr] = i;
  for (auto& z : zuege_)
    std::sort(z.Laute.begin(), z.Laute.end(), [&](int32_t a, int32_t b) { return rang[a] < rang[b]; });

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
      g.Werte = Werte(g.LautNrn);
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
      e.Werte = Werte(e.LautNrn);
      zeilen_.push_back(e);
    }
    i = j;
  }
}

const TSpiele* TFortschritt::Spiel(int32_t spieleNr) const {
  for (const auto& s : spiele_)
    if (s.Nr == spieleNr) return &s;
  return nullptr;
}

const TFortschrittLaut* TFortschritt::Laut(int32_t lautNr) const {
  for (const auto& l : laute_)
    if (l.Nr == lautNr) return &l;
  return nullptr;
}

TKennzahl TFortschritt::Gesamt() const { return Werte({}); }

TKennzahl TFortschritt::OhneLaut() const {
  std::vector<const TFortschrittZug*> auswahl;
  for (const auto& z : zuege_)
    if (z.Laute.empty()) auswahl.push_back(&z);
  return Zaehlen(auswahl);
}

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
    p.Spielstart = s ? s->Spielstart : jeSpiel[nr].front()->Zeitpunkt;
    p.Werte = Zaehlen(jeSpiel[nr]);
    out.push_back(p);
  }
  return out;
}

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
    for (const TFortschrittZug* z : zuege) k.Verwechslungen += z->Verwechslung() ? 1 : 0;
    out.push_back(std::move(k));
  }
  return out;
}

std::vector<TSpielPunkt> TFortschritt::KontrastVerlauf(const std::string& prozess, const std::string& kontrast) const {
  std::vector<int32_t> reihenfolge;
  std::map<int32_t, std::vector<const TFortschrittZug*>> jeSpiel;
  for (const auto& z : zuege_) {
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
    if (!l) continue;
    if (!out.empty()) out += ", ";
    out += LautName(*l);
  }
  return out;
}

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
