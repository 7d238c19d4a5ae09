// Start-up: the first show of the window, the packs and the index of terms and
// sounds, the picture pool and the fixed pictures of the system pack.
#include <QDir>
#include <QFileInfo>
#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>

#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "game/BildeckVorbereitung.h"
#include "game/Minimalpaare.h"
#include "game/PackZugriff.h"
#include "game/Spiel.h"
#include "game/TempRecording.h"
#include "packs/Bildeck.h"
#include "packs/ContentSignature.h"
#include "packs/PackCipher.h"
#include "packs/PackHash.h"
#include "store/Aussprache.h"
#include "store/BildeckPfad.h"
#include "store/RvSQLite.h"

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

// Enters the terms of an accepted pack into the index and the pool.
void Indexiere(TDatenbank& db, TKartenpool& pool, BegriffNummern& begriffNummern, LautNummern& lautNummern,
               const std::vector<TVorbereiteterBegriff>& begriffe, int32_t bildeckNr, const std::string& dateiname) {
  for (const TVorbereiteterBegriff& b : begriffe) {
    const std::string& begriff = b.Begriff;
    pool.BegriffGefunden(begriff, bildeckNr);  // the first pack of the list wins
    if (TrimAnsi(begriff).empty()) CurrentPrompt().ShowMessage("Begriff leer in Ordner " + Cp1252ToUtf8(b.Ordner));
    int32_t begriffNr;
    const auto bekannt = begriffNummern.find({begriff, bildeckNr});
    if (bekannt != begriffNummern.end()) {
      begriffNr = bekannt->second;
    } else {
      begriffNr = db.GetBegriffNr(begriff, bildeckNr, "");
      if (begriffNr != 0) begriffNummern.emplace(std::make_pair(begriff, bildeckNr), begriffNr);
    }
    if (!b.Bild) {
      CurrentPrompt().ShowMessage("Bild zu Begriff " + Cp1252ToUtf8(begriff) + " nicht gefunden");
    } else {
      TKarte k;
      k.Begriff = begriff;
      k.BegriffNr = begriffNr;
      k.Rueckseite = 0;
      k.BildeckNr = bildeckNr;
      k.System = 0;
      k.Dateiname = dateiname;
      pool.Hinzufuegen(std::move(k));
    }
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
        db.LinkBegriffLaut(begriffNr, lautNr);
      } catch (const std::exception&) {
        CurrentPrompt().ShowMessage(Cp1252ToUtf8(begriff) + " " + Cp1252ToUtf8(l.Laut) + " " +
                                    std::to_string(l.Position));
      }
    }
  }
}

}  // namespace

void TSpiel::FormShow(const std::string& dbPfad, int width, int height) {
  Randomize();
  SetStatus("Programmstart");
  schliessen_ = false;
  mp3s_.clear();
  SpielOptionen.Laeuft = false;
  wiedergabeAnstehend_ = false;
  warnungen_.clear();
  if (dbPfad.empty()) db_.OpenDatabase();
  else db_.OpenDatabase(dbPfad);
  // What a run that was killed left behind.
  RemoveLeftoverTempRecordings(GetTempFolder());
  VerwaisteAufnahmenLoeschen(db_);
  shown_ = true;
  Ausloesen(TEreignis::Show);
  FormResize(width, height);
}

void TSpiel::AddWarnung(const std::string& text) { warnungen_.push_back(text); }

void TSpiel::StartTimerTimer() {
  // A step like the others: the boxes of start-up run no tick beneath themselves.
  const TSchritt schritt(schrittLaeuft_);
  Karteninitialisieren();
  if (ReadSetting("schonmalgestartet") != "ja") {
    // Settings that cannot be saved bring the greeting at every start: say why.
    if (!WriteSetting("schonmalgestartet", "ja"))
      AddWarnung("Die Einstellungen von Wimmelo k\xC3\xB6nnen nicht gespeichert werden:\r\n" + SettingsFile() +
                 "\r\n\r\nDeshalb begr\xC3\xBC\xC3\x9Ft Dich der Kobold bei jedem Start, und Wimmelo merkt sich "
                 "den zuletzt gew\xC3\xA4hlten Spieler nicht.");
    const int antwort = CurrentPrompt().ShowDialog(
        "Hallo, ich bin der kleine Kobold, der sich hier im Spiel versteckt. Du hast das Spiel zum ersten Mal "
        "heute gestartet. Ich melde mich, wenn es ein Problem gibt.\r\n\r\nAnsonsten viel Spa\xC3\x9F!",
        {"Weiter", "Hilfe lesen"});
    if (antwort == 1 && OnHilfeSeite) OnHilfeSeite("index.html");
  }
  SetStatus("Herzlich Willkommen zu Wimmelo!");
}

namespace {

// The pack list with what its discovery would have said.
struct TFund {
  std::vector<std::string> Liste;
  std::vector<std::string> Warnungen;
  std::exception_ptr Fehler;
  TPublicKey Schluessel;
  std::string ChiffreSchluessel;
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
  } catch (...) {
    fund.Fehler = std::current_exception();
  }
  return fund;
}

}  // namespace

void TSpiel::Karteninitialisieren() {
  NoProgress ohne;
  IProgress& progress = progress_ ? *progress_ : ohne;

  // Reading, deciphering and checking the term packs is pure work, done by worker
  // threads ahead of each pack's turn; the turn shows its outcome, so everything
  // visible keeps the list's order. The packs are found first, which shows nothing
  // (warnings and errors are handed on below, where they always came), so that the
  // workers are busy while the database is prepared. The cipher's one self-test
  // runs here, so that its message (if any) cannot come from a worker.
  TFund fund = FindeBildecks(programmOrdner_);
  db_.BildeckeNeuErfassen();
  const std::vector<std::string>& liste = fund.Liste;
  const size_t n = liste.size();
  std::vector<size_t> auftrag(n, SIZE_MAX);
  std::optional<TBildeckVorbereitung> vorbereitung;
  if (!fund.Fehler) {
    std::vector<std::string> zuPruefen;
    for (size_t i = 0; i < n; ++i)
      if (!IstSystemBildeck(FileNameOf(liste[i]))) {
        auftrag[i] = zuPruefen.size();
        zuPruefen.push_back(liste[i]);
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

  pool_.Leeren();
  paarTabellen_.clear();
  systemNr_ = 0;
  systemPfad_.clear();
  systemVerworfen_ = false;
  db_.ClearBegriffeLaute();
  progress.Anzeigen("Kartensätze laden...", "");
  db_.BeginTransaction();
  begriffNummern_.clear();
  lautNummern_.clear();
  try {
    // Every term known so far, in table order (the first row of a text wins, as in
    // GetBegriffNr); new terms are added as they are inserted.
    TRvSQLite& sql = db_.Database();
    sql.Query("select BEGRIFFE_NR,BEGRIFF,BILDECKS_NR from BEGRIFFE where ORDNER='' order by BEGRIFFE_NR;");
    for (int r = 1; r <= sql.RowCount(); ++r)
      begriffNummern_.emplace(std::make_pair(sql.FieldByName(r, "BEGRIFF"), StrToInt(sql.FieldByName(r, "BILDECKS_NR"))),
                              StrToInt(sql.FieldByName(r, "BEGRIFFE_NR")));

    for (const std::string& w : fund.Warnungen) AddWarnung(w);
    if (fund.Fehler) std::rethrow_exception(fund.Fehler);

    for (size_t i = 0; i < n; ++i) {
      const std::string& pfad = liste[i];
      progress.Fortschritt("Datei: " + pfad, static_cast<double>(i + 1) / static_cast<double>(n));
      if (!QFileInfo(QString::fromStdString(pfad)).isFile()) {
        AddWarnung("Das Bildeck " + MitteKuerzen(pfad, kPfadInMeldung) + " konnte nicht gefunden werden!");
        continue;
      }
      const std::string dateiname = FileNameOf(pfad);
      if (IstSystemBildeck(dateiname)) {
        LeseSystemBildeck(pfad);
        continue;
      }
      const std::string dbPfad = BildeckDateiname(pfad);
      int32_t nr = db_.GetBildeckNr(dbPfad);
      if (nr == 0) nr = db_.InsertBildeck(dbPfad, false);
      db_.BildeckGefunden(nr);
      pool_.BildeckHinzufuegen(nr, pfad);
      // As far as anyone can tell the pack is opened here: a damaged one ends start-up now.
      TVorbereitetesBildeck v = vorbereitung->Holen(auftrag[i]);
      if (v.Fehler) std::rethrow_exception(v.Fehler);
      if (ShowPackCheck(v.Pruefung) == TPackCheck::Accepted) {
        Indexiere(db_, pool_, begriffNummern_, lautNummern_, v.Begriffe, nr, dateiname);
        if (v.Minimalpaare) paarTabellen_.emplace_back(pfad, std::move(*v.Minimalpaare));
      }
    }
  } catch (const std::exception& e) {
    // The remaining packs are not read; what was indexed so far is kept.
    vorbereitung.reset();
    CurrentPrompt().ShowMessage(RoutineErrorText("Karteninitialisieren", e));
  }
  vorbereitung.reset();
  begriffNummern_.clear();
  lautNummern_.clear();
  TrageMinimalpaareEin();
  progress.Schliessen();
  db_.CommitTransaction();
}

void TSpiel::TrageMinimalpaareEin() {
  // Refilled like the links: only pairs whose words this run's packs show.
  db_.ClearMinimalpaare();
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
      AddWarnung("Die Minimalpaare im Bildeck " + pfad + " sind besch\xC3\xA4" "digt: " + std::to_string(beschaedigt) +
                 (beschaedigt == 1 ? " Zeile wurde" : " Zeilen wurden") + " \xC3\xBC" "bergangen.");
    for (const TMinimalpaar& p : LoesePaareAuf(zeilen, nummer))
      db_.InsertMinimalpaar(p.BegriffA, p.BegriffB, p.Kontrast, p.Prozess);
  }
  paarTabellen_.clear();
}

void TSpiel::IndexiereBildeck(TBildeck& bildeck, int32_t bildeckNr, const std::string& dateiname) {
  Indexiere(db_, pool_, begriffNummern_, lautNummern_, LiesBegriffe(bildeck), bildeckNr, dateiname);
}

void TSpiel::LeseSystemBildeck(const std::string& pfad) {
  const std::string dbPfad = BildeckDateiname(pfad);
  int32_t nr = db_.GetBildeckNr(dbPfad);
  if (nr == 0) nr = db_.InsertBildeck(dbPfad, true);
  db_.BildeckGefunden(nr);
  TBildeck bildeck;
  bildeck.LoadFromFile(pfad);
  // A system pack changed after signing is not used at all: the pairs, stars and
  // prompts it carries would be someone else's.
  if (CheckContentSignature(bildeck, TrustedContentKey()).Result == TContentCheck::Invalid) {
    AddWarnung("Das Systembildeck " + MitteKuerzen(pfad, kPfadInMeldung) +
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
  if (auto paare = PaarTabelleAus(bildeck)) paarTabellen_.emplace_back(pfad, std::move(*paare));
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
  DrawGame();
}

void TSpiel::LoadKartenBild(int32_t i) { LoadKartenBilder({i}); }

void TSpiel::LoadKartenBilder(const std::vector<int32_t>& indizes) {
  pool_.LoadKartenBilder(indizes, [this](int32_t nr) { return BildeckPfadVon(nr); });
}

}  // namespace wimmelo
