#pragma once
// The adult's own recordings of the words: one MP3 per term, voice and variant in
// a folder of the user's data (beside the database), with an index file that maps
// them. File names are digests, never the term's text, so no term can reach a path.
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/SpielBeobachter.h"
#include "recordings/Pcm.h"

namespace wimmelo {

// Which recording: the term as stored (Windows-1252), the pack's file name without
// its folder (so that moving the program keeps the recordings), the voice and the
// variant (1 asked for, 2 said back).
struct TAufnahmeSchluessel {
  std::string Begriff;
  std::string Bildeck;  // UTF-8 file name, e.g. "tiere.set"
  bool Weiblich = true;
  int Variante = 1;

  bool operator<(const TAufnahmeSchluessel& o) const;
};

class TEigeneAufnahmen {
 public:
  // `ordner` (UTF-8) is created when the first recording is saved.
  explicit TEigeneAufnahmen(std::string ordner);
  // The folder "Aufnahmen" beside the database file at `dbPfad`.
  static std::string OrdnerNebenDatenbank(const std::string& dbPfad);

  // Damaged files and a damaged index are reported here (German), once each.
  std::function<void(const std::string&)> OnWarnung;

  // Reads the index again (a missing one is an empty store).
  void Laden();

  // The file's name for a key: digest of pack and term, then voice and variant.
  static std::string DateinameFuer(const TAufnahmeSchluessel& k);

  // Whether the index has the recording and its file is there.
  bool Hat(const TAufnahmeSchluessel& k) const;
  bool HatIrgendeine() const;
  // Whether any recording exists for this term of this pack.
  bool HatBegriff(const std::string& begriff, const std::string& bildeck) const;

  // The recording's MP3 bytes, checked against the index (size and digest); a file
  // that is missing or changed is reported and gives nothing, never half a word.
  std::optional<std::string> Lese(const TAufnahmeSchluessel& k);
  // The checked file's path (UTF-8), or "".
  std::string Pfad(const TAufnahmeSchluessel& k);

  // Trims the silence, matches the packs' loudness, encodes and stores it (written
  // to a temporary name and renamed). "" when done, else a German message; on
  // failure nothing changed.
  std::string Speichere(const TAufnahmeSchluessel& k, const TPcm& aufnahme);
  // Decodes an audio file (MP3, WAV, Ogg, M4A, ...) and stores it as above.
  std::string Importiere(const TAufnahmeSchluessel& k, const std::string& quellPfad);
  // Removes the recording; true when there was one.
  bool Loesche(const TAufnahmeSchluessel& k);

  const std::string& Ordner() const { return ordner_; }

 private:
  struct TEintrag {
    std::string Datei;
    qint64 Groesse = 0;
    std::string Sha256;
  };
  bool SchreibeIndex(const std::map<TAufnahmeSchluessel, TEintrag>& eintraege, std::string& fehler) const;
  void Warne(const std::string& schluessel, const std::string& text);
  bool DateiDa(const TEintrag& e) const;
  // Drops the entries whose files are gone.
  void Vergessen();

  std::string ordner_;
  std::map<TAufnahmeSchluessel, TEintrag> eintraege_;
  std::set<std::string> gewarnt_;
};

}  // namespace wimmelo

namespace wimmelo {

// What the game asks before it plays a term from its pack: the own recording of
// `store` while `*verwenden` is true (both must outlive this object).
class TAufnahmeQuelle : public IEigeneAufnahmen {
 public:
  TAufnahmeQuelle(TEigeneAufnahmen& store, const bool* verwenden) : store_(store), verwenden_(verwenden) {}
  std::optional<std::string> EigeneAufnahme(const std::string& begriff, const std::string& bildeck, bool weiblich,
                                            int32_t variante) override;

 private:
  TEigeneAufnahmen& store_;
  const bool* verwenden_;
};

}  // namespace wimmelo
