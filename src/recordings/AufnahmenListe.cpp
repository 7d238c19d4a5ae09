/*
 * Collects the terms of the available packs and hands out filtered copies for display. Lade reads
 * the database and passes its rows to Setze, which replaces the whole list and sorts it; Gefiltert
 * only picks from it and so keeps that order.
 */
#include "recordings/AufnahmenListe.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <set>

#include "common/Cp1252.h"
#include "common/Sortierung.h"
#include "store/BildeckPfad.h"
#include "store/Database.h"

namespace wimmelo {

void TAufnahmenListe::Lade(TDatenbank& db) {
  std::vector<TAufnahmeBegriff> liste;
  TDBBildeckArray bildecks;
  db.GetBildecks(bildecks);
  std::set<std::string> gesehen;
  for (const TDBBildeck& b : bildecks) {
    if (b.IsSystem) continue;
    const std::string pfad = BildeckPfad(b.Dateiname);
    const QFileInfo info(QString::fromStdString(pfad));
    // Entries that reach the same file by different paths count once. The file test comes first
    // because a missing file has an empty canonical path.
    if (!info.isFile() || !gesehen.insert(info.canonicalFilePath().toStdString()).second) continue;
    TDBBegriffeArray begriffe;
    try {
      db.GetBegriffeInSet(b.Nr, begriffe);
    } catch (const std::exception&) {
      continue;  // the wrapper has shown the error; the other packs are still listed
    }
    for (const TDBBegriff& t : begriffe) liste.push_back({t.Begriff, info.fileName().toStdString(), pfad});
  }
  Setze(std::move(liste));
}

void TAufnahmenListe::Setze(std::vector<TAufnahmeBegriff> begriffe) {
  begriffe_ = std::move(begriffe);
  std::stable_sort(begriffe_.begin(), begriffe_.end(), [](const TAufnahmeBegriff& a, const TAufnahmeBegriff& b) {
    // Compared as decoded text, not as Windows-1252 bytes; the pack name decides between equal
    // terms.
    const int c = DeutschVergleichen(FromCp1252(a.Begriff), FromCp1252(b.Begriff));
    return c != 0 ? c < 0 : a.Bildeck < b.Bildeck;
  });
}

std::vector<std::string> TAufnahmenListe::Bildecks() const {
  // The set removes duplicates but orders by bytes, hence the second sort. Packs of the same file
  // name in different folders appear as one name.
  std::set<std::string> namen;
  for (const auto& b : begriffe_) namen.insert(b.Bildeck);
  std::vector<std::string> out(namen.begin(), namen.end());
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return DeutschVergleichen(QString::fromStdString(a), QString::fromStdString(b)) < 0;
  });
  return out;
}

std::vector<TAufnahmeBegriff> TAufnahmenListe::Gefiltert(const std::string& suche, const std::string& bildeck) const {
  // Trimmed, so a search of blanks alone filters nothing.
  const QString s = QString::fromStdString(suche).trimmed();
  std::vector<TAufnahmeBegriff> out;
  for (const auto& b : begriffe_) {
    if (!bildeck.empty() && b.Bildeck != bildeck) continue;
    if (!s.isEmpty() && !FromCp1252(b.Begriff).contains(s, Qt::CaseInsensitive)) continue;
    out.push_back(b);
  }
  return out;
}

}  // namespace wimmelo
