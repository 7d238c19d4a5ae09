// Start-up's index: the packs found, checked and indexed into the database and the
// picture pool, and the fixed pictures of the system pack.
#include <QDir>
#include <QFileInfo>
#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>

#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "game/KartenpoolAufbau.h"
#include "game/BildeckVorbereitung.h"
#include "game/Indexsatz.h"
#include "game/Minimalpaare.h"
#include "game/PackZugriff.h"
#include "packs/Bildeck.h"
#include "packs/ContentSignature.h"
#include "packs/PackCipher.h"
#include "packs/Md5Hex.h"
#include "packs/PackHash.h"
#include "platform/Datei.h"
#include "store/Aussprache.h"
#include "store/BildeckPfad.h"

namespace wimmelo {

namespace {

const char* const kBildecksKey = "Software\\Ravelt-Software\\Bildecks";

std::string FileNameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

bool IstSystemBildeck(const std::string& dateiname) {
  return QString::fromStdString(dateiname).toLower() == "system.set";
}

using BegriffNummern = std::map<std::pair<std::string, int32_t>, int32_t>;
using LautNummern = std::map<std::tuple<std::string, int32_t, int32_t>, int32_t>;

// A term's pool entry, or the message that its picture is missing.
void InPool(TKartenpool& pool, const TKartenEintrag& e, int32_t bildeckNr, const std::string& dateiname) {
  if (!e.Bild) {
    CurrentPrompt().ShowMessage("Bild zu Begriff " + Cp1252ToUtf8(e.Begriff) + " nicht gefunden");
    return;
  }
  TKarte k;
  k.Begriff = e.Begriff;
  k.BegriffNr = e.Nr;
  k.Rueckseite = 0;
  k.BildeckNr = bildeckNr;
  k.System = 0;
  k.Dateiname = dateiname;
  pool.Hinzufuegen(std::move(k));
}

// The pool entries of a pack the last start indexed, with the messages indexing gave.
void AusIndex(TKartenpool& pool, const std::vector<TKartenEintrag>& liste,
              int32_t bildeckNr, const std::string& dateiname) {
  for (const TKartenEintrag& e : liste) {
    pool.BegriffGefunden(e.Begriff, bildeckNr);  // the first pack of the list wins
    if (TrimAnsi(e.Begriff).empty()) CurrentPrompt().ShowMessage("Begriff leer in Ordner " + Cp1252ToUtf8(e.Ordner));
    InPool(pool, e, bildeckNr, dateiname);
  }
}

// Enters the terms of an accepted pack into the index and the pool; returns them
// with their numbers, as the next start takes them from the index.
std::vector<TKartenEintrag> Indexiere(TDatenbank& db, TKartenpool& pool, BegriffNummern& begriffNummern,
                                      LautNummern& lautNummern,
                                      const std::vector<TVorbereiteterBegriff>& begriffe, int32_t bildeckNr,
                                      const std::string& dateiname) {
  std::vector<TKartenEintrag> eintraege;
  eintraege.reserve(begriffe.size());
  // The pack's links go in together, written before anything is shown so that a
  // message comes where it always came (after the links before it).
  std::vector<std::pair<int32_t, int32_t>> links;
  const auto schreibeLinks = [&] {
    if (links.empty()) return;
    db.LinkBegriffeLaute(links);
    links.clear();
  };
  for (const TVorbereiteterBegriff& b : begriffe) {
    const std::string& begriff = b.Begriff;
    pool.BegriffGefunden(begriff, bildeckNr);  // the first pack of the list wins
    if (TrimAnsi(begriff).empty()) {
      schreibeLinks();
      CurrentPrompt().ShowMessage("Begriff leer in Ordner " + Cp1252ToUtf8(b.Ordner));
    }
    int32_t begriffNr;
    const auto bekannt = begriffNummern.find({begriff, bildeckNr});
    if (bekannt != begriffNummern.end()) {
      begriffNr = bekannt->second;
    } else {
      begriffNr = db.GetBegriffNr(begriff, bildeckNr, "");
      if (begriffNr != 0) begriffNummern.emplace(std::make_pair(begriff, bildeckNr), begriffNr);
    }
    const TKartenEintrag& e = eintraege.emplace_back(TKartenEintrag{b.Ordner, begriff, b.Bild, begriffNr});
    if (!e.Bild) schreibeLinks();  // before its message
    InPool(pool, e, bildeckNr, dateiname);
    for (const TVorbereiteterLaut& l : b.Laute) {
      try {
        const auto schluessel = std::make_tuple(l.Laut, l.Position, l.Typ);
        const auto gefunden = lautNummern.find(schluessel);
        int32_t lautNr;
        if (gefunden != lautNummern.end()) {
          lautNr = gefunden->second;
        } else {
          lautNr = db.FindLaut(l.Laut, l.Position, l.Typ).Nr;
          if (lautNr == -1) lautNr = db.InsertLaut(l.Laut, l.Position, l.Typ);
          if (lautNr > 0) lautNummern.emplace(schluessel, lautNr);
        }
        // Nobody reads the link's row number here; asking for it was half the
        // time of the whole index.
        links.emplace_back(begriffNr, lautNr);
      } catch (const std::exception&) {
        schreibeLinks();
        CurrentPrompt().ShowMessage(Cp1252ToUtf8(begriff) + " " + Cp1252ToUtf8(l.Laut) + " " +
                                    std::to_string(l.Position));
      }
    }
  }
  schreibeLinks();
  return eintraege;
}

}  // namespace

namespace {

// The pack list with what its discovery would have said.
struct TFund {
  std::vector<std::string> Liste;
  std::vector<std::string> Warnungen;
  std::exception_ptr Fehler;
  TPublicKey Schluessel;
  std::string ChiffreSchluessel;
  // Stands for every key a check depends on: another key, another verdict.
  std::string Pruefschluessel;
};

TFund FindeBildecks(const std::string& programmOrdner) {
  TFund fund;
  try {
    // First source: the folder "bildecks" beside the program.
    const QDir ordner(QString::fromStdString(programmOrdner) + "/bildecks");
    if (ordner.exists()) {
      const QStringList namen =
          ordner.entryList({"*.set"}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
      for (const QString& n : namen) fund.Liste.push_back(ordner.filePath(n).toStdString());
    }
    // Second source: the registered packs.
    for (const std::string& name : RegSubKeys(kBildecksKey)) {
      if (name.empty() || name == "Daten") continue;
      const std::string pfad = ReadRegString(std::string(kBildecksKey) + "\\" + name + "\\Daten", "pfad");
      if (!TrimAnsi(pfad).empty()) {
        fund.Liste.push_back(pfad);
      } else {
        fund.Warnungen.push_back("Der Dateipfad des registrierten Bildecks \"" + MitteKuerzen(name, kNameInMeldung) + "\" wurde nicht gefunden!");
      }
    }
    // The trusted key and the cipher key (with their settings) once for all packs of this start.
    fund.Schluessel = TrustedPublicKey();
    fund.ChiffreSchluessel = TPackCipher::CurrentKey();
    fund.Pruefschluessel = MD5Hex(fund.Schluessel.Modulus + "|" + fund.Schluessel.Exponent + "|" +
                                  fund.Schluessel.Content + "|" + TrustedContentKey() + "|" + fund.ChiffreSchluessel);
  } catch (...) {
    fund.Fehler = std::current_exception();
  }
  return fund;
}

}  // namespace

namespace {

// A pack of the list as this start found it.
struct TListenEintrag {
  bool Vorhanden = false;
  bool System = false;
  int32_t Nr = 0;        // 0: not registered yet
  std::string Stand;     // its facts now (TBildeckStand::Stand)
  int32_t Reihe = 0;     // the place of its number's first entry among the packs present
  bool Aktuell = false;  // the last start read this very file with these keys
};

std::string StandText(const platform::TDateiMerkmale& m, int anzahl, const std::string& pruefschluessel) {
  return "g" + std::to_string(m.Groesse) + " m" + std::to_string(m.Geaendert) + " c" +
         std::to_string(m.StatusGeaendert) + " i" + std::to_string(m.Nummer) + " n" + std::to_string(anzahl) + " k" +
         pruefschluessel;
}

}  // namespace

TKartenpoolAufbau::TKartenpoolAufbau(TDatenbank& db, TKartenpool& pool, std::string programmOrdner, TWarnung warnung,
                                     std::function<void()> systemGelesen)
    : db_(db),
      pool_(pool),
      programmOrdner_(std::move(programmOrdner)),
      warnung_(std::move(warnung)),
      systemGelesen_(std::move(systemGelesen)) {}

void TKartenpoolAufbau::Aufbauen(IProgress* fortschritt) {
  NoProgress ohne;
  IProgress& progress = fortschritt ? *fortschritt : ohne;

  // Reading, deciphering and checking the term packs is pure work, done by worker
  // threads ahead of each pack's turn; the turn shows its outcome, so everything
  // visible keeps the list's order. The packs are found first, which shows nothing
  // (warnings and errors are handed on below, where they always came), so that the
  // workers are busy while the database is prepared. The cipher's one self-test
  // runs here, so that its message (if any) cannot come from a worker.
  //
  // A pack file whose facts (size, times, file number) and check keys are those the
  // last start recorded is not read again: its check result, its terms and its
  // pairs come from the index, which stays as it is. Only what changed is written,
  // in one transaction; a start where nothing changed writes nothing.
  TFund fund = FindeBildecks(programmOrdner_);
  db_.BildeckeNeuErfassen();
  const std::vector<std::string>& liste = fund.Liste;
  const size_t n = liste.size();
  std::vector<TListenEintrag> eintraege(n);
  std::map<int32_t, TBildeckStand> staende;
  std::vector<int32_t> vergessen;  // packs whose rows go before anything is indexed
  bool aendern = false;
  std::vector<size_t> auftrag(n, SIZE_MAX);
  std::optional<TBildeckVorbereitung> vorbereitung;
  // Read whatever else fails: a start that cannot find its packs drops them all.
  const bool mitStand = db_.GetBildeckStaende(staende);
  if (!fund.Fehler) {
    std::map<std::string, int32_t> nummern;
    db_.GetBildeckNummern(nummern);
    std::map<std::string, int> anzahl;     // entries of each DATEINAME
    std::set<int32_t> vorhanden;            // numbers of the packs present
    std::map<std::string, int32_t> reihe;  // by DATEINAME: the packs in the order of their first entries
    std::vector<platform::TDateiMerkmale> merkmale(n);
    for (size_t i = 0; i < n; ++i) {
      TListenEintrag& e = eintraege[i];
      e.Vorhanden = !platform::Merkmale(liste[i], merkmale[i]) && merkmale[i].Regulaer;
      if (!e.Vorhanden) continue;
      e.System = IstSystemBildeck(FileNameOf(liste[i]));
      const std::string dbPfad = BildeckDateiname(liste[i]);
      e.Reihe = reihe.emplace(dbPfad, static_cast<int32_t>(reihe.size())).first->second;
      const auto it = nummern.find(dbPfad);
      e.Nr = it == nummern.end() ? 0 : it->second;
      ++anzahl[dbPfad];
      if (e.Nr != 0) vorhanden.insert(e.Nr);
    }
    std::set<int32_t> frisch;  // numbers with an entry that must be read
    for (size_t i = 0; i < n; ++i) {
      TListenEintrag& e = eintraege[i];
      if (!e.Vorhanden) continue;
      e.Stand = StandText(merkmale[i], anzahl[BildeckDateiname(liste[i])], fund.Pruefschluessel);
      if (e.Nr == 0) {
        aendern = true;
        continue;
      }
      const auto s = staende.find(e.Nr);
      e.Aktuell = mitStand && s != staende.end() && s->second.Stand == e.Stand;
      if (!e.Aktuell) frisch.insert(e.Nr);
      else if (s->second.Reihe != e.Reihe) aendern = true;  // only the pairs' order moves
    }
    for (const auto& [nr, stand] : staende)
      if (!vorhanden.count(nr)) frisch.insert(nr);  // gone, or no longer a plain file
    vergessen.assign(frisch.begin(), frisch.end());
    // An index of a build that rebuilt every link at every start, or links whose
    // packs this start does not know: they all go, as they always went.
    if (staende.empty() && mitStand) {
      if (db_.HatBegriffeLaute()) aendern = true;
    }
    if (!vergessen.empty()) aendern = true;

    std::vector<std::string> zuPruefen;
    for (size_t i = 0; i < n; ++i) {
      const TListenEintrag& e = eintraege[i];
      if (e.Vorhanden && !e.System && !e.Aktuell) {
        auftrag[i] = zuPruefen.size();
        zuPruefen.push_back(liste[i]);
      }
    }
    if (!zuPruefen.empty()) {
      TPackCipher::SelfTestOnce();
      const unsigned threads = TBildeckVorbereitung::ThreadsFuer(zuPruefen.size());
      try {
        vorbereitung.emplace(std::move(zuPruefen), fund.Schluessel, fund.ChiffreSchluessel, threads, 2 * threads + 2);
      } catch (...) {
        fund.Fehler = std::current_exception();  // out of memory: reported where discovery's errors are
      }
    }
  }
  if (fund.Fehler) {
    // Nothing of this start's packs is known: the index of the last one goes.
    for (const auto& [nr, stand] : staende) vergessen.push_back(nr);
    aendern = true;
  }

  pool_.Leeren();
  paarTabellen_.clear();
  systemNr_ = 0;
  systemPfad_.clear();
  systemVerworfen_ = false;
  progress.Anzeigen("Kartensätze laden...", "");
  // The transaction holds the removal of the old rows with the new ones, so the
  // index is never committed half made.
  bool offen = false;
  const auto schreiben = [&] {
    if (!offen) db_.BeginTransaction();
    offen = true;
  };
  if (aendern) {
    schreiben();
    if (staende.empty()) db_.ClearBegriffeLaute();
    db_.VergissBildecke(vergessen);
  }
  bool nummernGeladen = false;
  begriffNummern_.clear();
  lautNummern_.clear();
  std::set<int32_t> genommen;  // packs whose rows this start has taken or made
  try {
    for (const std::string& w : fund.Warnungen) warnung_(w);
    if (fund.Fehler) std::rethrow_exception(fund.Fehler);

    for (size_t i = 0; i < n; ++i) {
      const std::string& pfad = liste[i];
      const TListenEintrag& e = eintraege[i];
      progress.Fortschritt("Datei: " + pfad, static_cast<double>(i + 1) / static_cast<double>(n));
      if (!e.Vorhanden) {
        warnung_("Das Bildeck " + MitteKuerzen(pfad, kPfadInMeldung) + " konnte nicht gefunden werden!");
        continue;
      }
      const std::string dateiname = FileNameOf(pfad);
      int32_t nr = e.Nr;
      if (nr == 0) {
        // Registered now; a second entry of the same path finds this number.
        schreiben();
        const std::string dbPfad = BildeckDateiname(pfad);
        nr = db_.GetBildeckNr(dbPfad);
        if (nr == 0) nr = db_.InsertBildeck(dbPfad, e.System);
      }
      db_.BildeckGefunden(nr);
      const auto alt = staende.find(nr);
      const TBildeckStand* bekannt = e.Aktuell && alt != staende.end() ? &alt->second : nullptr;
      TBildeckStand neu;
      neu.Nr = nr;
      neu.Stand = e.Stand;
      neu.Reihe = e.Reihe;
      if (e.System) {
        LeseSystemBildeck(pfad, nr, bekannt, neu);
      } else {
        pool_.BildeckHinzufuegen(nr, pfad);
        if (bekannt) {
          // Unchanged since the last start: its verdict and its terms are in the index.
          if (ShowPackCheck(PruefungAus(bekannt->Ergebnis, bekannt->Meldungen)) == TPackCheck::Accepted) {
            AusIndex(pool_, KartenAus(bekannt->Begriffe), nr, dateiname);
            if (bekannt->MitPaaren) paarTabellen_.emplace_back(pfad, PaareAus(bekannt->Paare));
          }
        } else {
          // As far as anyone can tell the pack is opened here: a damaged one ends start-up now.
          TVorbereitetesBildeck v = vorbereitung->Holen(auftrag[i]);
          if (v.Fehler) std::rethrow_exception(v.Fehler);
          schreiben();
          neu.Ergebnis = ErgebnisZahl(v.Pruefung.Result);
          neu.Meldungen = MeldungenText(v.Pruefung);
          if (ShowPackCheck(v.Pruefung) == TPackCheck::Accepted) {
            if (!nummernGeladen) {
              // Every term known so far, in table order (the first row of a text
              // wins, as in GetBegriffNr); new terms are added as they are inserted.
              nummernGeladen = true;
              db_.BegriffNummern(begriffNummern_);
            }
            neu.Begriffe = KartenText(Indexiere(db_, pool_, begriffNummern_, lautNummern_,
                                                v.Begriffe, nr, dateiname));
            if (v.Minimalpaare) {
              neu.MitPaaren = true;
              neu.Paare = PaareText(*v.Minimalpaare);
              paarTabellen_.emplace_back(pfad, std::move(*v.Minimalpaare));
            }
          }
        }
      }
      genommen.insert(nr);
      if (!bekannt) {
        schreiben();
        db_.SetBildeckStand(neu);
      } else if (bekannt->Reihe != neu.Reihe) {
        schreiben();
        db_.SetBildeckReihe(nr, neu.Reihe);
      }
    }
  } catch (const std::exception& e) {
    // The remaining packs are not read; what was indexed so far is kept, and the
    // index of those not reached goes with them, so that it matches the pool.
    vorbereitung.reset();
    CurrentPrompt().ShowMessage(RoutineErrorText("Karteninitialisieren", e));
    std::vector<int32_t> rest;
    for (const auto& [nr, stand] : staende)
      if (!genommen.count(nr)) rest.push_back(nr);
    if (!rest.empty()) {
      schreiben();
      db_.VergissBildecke(rest);
    }
  }
  vorbereitung.reset();
  begriffNummern_.clear();
  lautNummern_.clear();
  TrageMinimalpaareEin(offen);
  progress.Schliessen();
  if (offen) db_.CommitTransaction();
}

void TKartenpoolAufbau::TrageMinimalpaareEin(bool schreiben) {
  // Refilled with the links: only pairs whose words this run's packs show.
  if (schreiben) db_.ClearMinimalpaare();
  std::map<std::string, int32_t> nummern;
  for (const TKarte& k : pool_.Eintraege())
    if (!k.System && k.BegriffNr != 0) nummern.emplace(k.Begriff, k.BegriffNr);
  const auto nummer = [&](const std::string& wort) {
    const auto it = nummern.find(wort);
    return it == nummern.end() ? 0 : it->second;
  };
  for (const auto& [pfad, bytes] : paarTabellen_) {
    std::vector<TPaarZeile> zeilen;
    const int32_t beschaedigt = LiesPaarTabelle(bytes, zeilen);
    if (beschaedigt > 0)
      warnung_("Die Minimalpaare im Bildeck " + pfad + " sind besch\xC3\xA4" "digt: " + std::to_string(beschaedigt) +
                 (beschaedigt == 1 ? " Zeile wurde" : " Zeilen wurden") + " \xC3\xBC" "bergangen.");
    if (!schreiben) continue;
    for (const TMinimalpaar& p : LoesePaareAuf(zeilen, nummer))
      db_.InsertMinimalpaar(p.BegriffA, p.BegriffB, p.Kontrast, p.Prozess);
  }
  paarTabellen_.clear();
}

void TKartenpoolAufbau::LeseSystemBildeck(const std::string& pfad, int32_t nr, const TBildeckStand* bekannt,
                               TBildeckStand& neu) {
  // A system pack changed after signing is not used at all: the pairs, stars and
  // prompts it carries would be someone else's. Known as such, it is not read again.
  const bool verworfen = bekannt && bekannt->Ergebnis != 0;
  TBildeck bildeck;
  if (!verworfen) bildeck.LoadFromFile(pfad);
  // Its pictures are read at every start (one small file), its signature only when
  // the file is new to the index.
  if (verworfen ||
      (!bekannt && CheckContentSignature(bildeck, TrustedContentKey()).Result == TContentCheck::Invalid)) {
    neu.Ergebnis = ErgebnisZahl(TPackCheck::Defective);
    warnung_("Das Systembildeck " + MitteKuerzen(pfad, kPfadInMeldung) +
               " wurde nach seiner Signatur ver\xC3\xA4ndert. Wimmelo l\xC3\xA4uft ohne seine Bilder und "
               "Aufnahmen weiter.");
    systemVerworfen_ = true;
    return;
  }
  // Its recordings come from here for the rest of the run (the last one read, like
  // its pictures), whatever older system rows the database holds.
  pool_.SystemBildeckSetzen(nr, pfad);
  systemNr_ = nr;
  systemPfad_ = pfad;
  if (auto paare = PaarTabelleAus(bildeck)) {
    neu.MitPaaren = true;
    neu.Paare = PaareText(*paare);
    paarTabellen_.emplace_back(pfad, std::move(*paare));
  }
  const int32_t kp = bildeck.GetDirIndex("Kartenpaare", -1);
  const std::string dateiname = FileNameOf(pfad);

  // A missing picture is not read: it stays empty after its message.
  auto Lade = [&](int32_t dir, const std::string& datei, const std::string& meldung) -> std::shared_ptr<TSVGObject> {
    auto bild = LadeBild(bildeck, dir, datei);
    if (!bild) CurrentPrompt().ShowMessage(meldung);
    return bild;
  };

  TKarte rueck;
  rueck.Bild = Lade(kp, "logopairs.svd", "Kartenr\xC3\xBC" "ckseite wurde nicht gefunden");
  rueck.BildVersucht = true;
  rueck.Rueckseite = 1;
  rueck.System = 1;
  rueck.BildeckNr = nr;
  rueck.Dateiname = dateiname;
  pool_.Hinzufuegen(std::move(rueck));

  struct Fest {
    std::shared_ptr<TSVGObject>* ziel;
    const char* datei;
    const char* meldung;
    const char* begriff;
  };
  TFesteBilder bilder;
  const std::array<Fest, 6> feste{{
      {&bilder.SternGrau, "star_grau.svd", "Grauer Stern wurde nicht gefunden", "willkommen"},
      {&bilder.SternGruen, "star_gruen.svd", "Gr\xC3\xBCner Stern wurde nicht gefunden", "willkommen"},
      {&bilder.SternRot, "star_rot.svd", "Roter Stern wurde nicht gefunden", "willkommen"},
      {&bilder.Willkommen, "herzlichwillkommen.svd", "Willkommensbild wurde nicht gefunden", "willkommen"},
      {&bilder.Frage, "woverstecktsich.svd", "Fragebild wurde nicht gefunden", "woverstecktsich"},
      {&bilder.Wiederholen, "wiederholen.svd", "Wiederholen-Bild wurde nicht gefunden", "wiederholen"},
  }};
  for (const Fest& f : feste) {
    *f.ziel = Lade(kp, f.datei, f.meldung);
    TKarte platz;
    platz.BildVersucht = true;
    platz.System = 1;
    platz.BildeckNr = nr;
    platz.Begriff = f.begriff;
    platz.Dateiname = dateiname;
    pool_.Hinzufuegen(std::move(platz));
  }
  pool_.SetFesteBilder(std::move(bilder));

  // This start's system pack (the first system row may be one that has moved).
  const int32_t systemNr = nr;
  auto Belohnung = [&](int32_t dir, const std::string& begriff, const std::string& meldung) {
    auto bild = Lade(dir, begriff + ".svd", meldung + " wurde nicht gefunden");
    if (!bild) return;
    TKarte k;
    k.Bild = std::move(bild);
    k.BildVersucht = true;
    k.System = 1;
    k.BildeckNr = systemNr;
    k.Begriff = begriff;
    k.Dateiname = dateiname;
    pool_.Hinzufuegen(std::move(k));
  };
  Belohnung(bildeck.GetDirIndex("urkunde", -1), "urkunde", "Urkunde");
  // Names in Windows-1252 (as in the pack), messages in UTF-8.
  const std::array<std::pair<const char*, const char*>, 13> tiere{{
      {"krone", "Krone"},
      {"halskette", "Halskette"},
      {"belohnung", "Belohnung"},
      {"k\xE4nguru", "K\xC3\xA4nguru"},
      {"kakadu", "Kakadu"},
      {"katze", "Katze"},
      {"spatz", "Spatz"},
      {"zebra", "Zebra"},
      {"kalb", "Kalb"},
      {"cham\xE4leon", "Cham\xC3\xA4leon"},
      {"fasan", "Fasan"},
      {"dachs", "Dachs"},
      {"schwert", "Schwert"},
  }};
  // Order: the three rewards, the nine animals, their "vb" pictures, the sword.
  for (size_t t = 0; t < 12; ++t) Belohnung(kp, tiere[t].first, tiere[t].second);
  for (size_t t = 3; t < 12; ++t) Belohnung(kp, std::string("vb") + tiere[t].first, tiere[t].second);
  Belohnung(kp, tiere[12].first, tiere[12].second);
  systemGelesen_();
}

}  // namespace wimmelo
