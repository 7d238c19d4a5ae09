/*
 * Keeps spoken words as MP3 files in one folder and a JSON index beside them in step with a map in
 * memory. Laden fills the map from the index; questions such as Hat look only at the map and at
 * whether the file exists, while Lese also compares size and digest. Speichere and Loesche make a
 * changed copy of the map, write that as the new index and take it over only when the write
 * succeeded. TAufnahmeQuelle, at the end, hands Lese on to the game while its switch is on.
 */
#include "recordings/EigeneAufnahmen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <tuple>

#include "common/Cp1252.h"
#include "common/DateiLesen.h"
#include "recordings/AudioDecode.h"
#include "recordings/Mp3Encoder.h"

namespace wimmelo {

namespace {

const char* kIndex = "aufnahmen.json";

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string Sha256Hex(const QByteArray& daten) {
  return QCryptographicHash::hash(daten, QCryptographicHash::Sha256).toHex().toStdString();
}

// The index of thousands of recordings stays far below this.
constexpr std::size_t kMaxIndexBytes = 16u << 20;

// What a word may last once its silence is trimmed.
constexpr double kMaxWortSekunden = 8.0;

}  // namespace

bool TAufnahmeSchluessel::operator<(const TAufnahmeSchluessel& o) const {
  // Every field of the key has to take part, else two recordings would share one entry. Pack and
  // term come first, so the written index lists a pack's recordings together.
  return std::tie(Bildeck, Begriff, Weiblich, Variante) < std::tie(o.Bildeck, o.Begriff, o.Weiblich, o.Variante);
}

// OnWarnung cannot be set yet during this reading, so a damaged index stays unmentioned until a
// later Laden.
TEigeneAufnahmen::TEigeneAufnahmen(std::string ordner) : ordner_(std::move(ordner)) { Laden(); }

std::string TEigeneAufnahmen::OrdnerNebenDatenbank(const std::string& dbPfad) {
  // A relative database path is resolved against the current directory; "/daten/spiel.db" gives
  // "/daten/Aufnahmen".
  return QDir(QFileInfo(Q(dbPfad)).absolutePath()).filePath(QStringLiteral("Aufnahmen")).toStdString();
}

std::string TEigeneAufnahmen::DateinameFuer(const TAufnahmeSchluessel& k) {
  QByteArray id("wimmelo-aufnahme\n");
  // The line break keeps pack "ab" with term "c" apart from "a" with "bc". Changing this text, its
  // order or an encoding renames every file, and Laden would then drop all existing entries.
  id += QByteArray::fromStdString(k.Bildeck) + '\n' + QByteArray::fromStdString(k.Begriff);
  // Half of the 64 hex digits is kept: a female voice, variant 2, gives 32 digits followed by
  // "_w2.mp3".
  const std::string digest = Sha256Hex(id).substr(0, 32);
  return digest + (k.Weiblich ? "_w" : "_m") + (k.Variante == 2 ? "2" : "1") + ".mp3";
}

// The key, not the text, decides what was already said: troubles with the index share "index", a
// recording uses its file name.
void TEigeneAufnahmen::Warne(const std::string& schluessel, const std::string& text) {
  // Nobody listening yet (the constructor's first reading): say it when someone is.
  if (!OnWarnung || !gewarnt_.insert(schluessel).second) return;
  OnWarnung(text);
}

void TEigeneAufnahmen::Laden() {
  // Emptied first, so each early return below leaves an empty store; a missing index does so
  // without a warning.
  eintraege_.clear();
  std::string inhalt;
  switch (LeseDateiBegrenzt(QDir(Q(ordner_)).filePath(kIndex).toStdString(), kMaxIndexBytes, inhalt)) {
    case TLeseErgebnis::Ok:
      break;
    case TLeseErgebnis::Fehlt:
      return;
    case TLeseErgebnis::KeineDatei:
    case TLeseErgebnis::ZuGross:
      Warne("index", "Das Verzeichnis der eigenen Aufnahmen ist beschädigt; die Aufnahmen der Bildecks werden verwendet.");
      return;
    case TLeseErgebnis::Fehler:
      Warne("index", "Das Verzeichnis der eigenen Aufnahmen kann nicht gelesen werden; die Aufnahmen der Bildecks werden verwendet.");
      return;
  }
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(inhalt), &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) {
    Warne("index", "Das Verzeichnis der eigenen Aufnahmen ist beschädigt; die Aufnahmen der Bildecks werden verwendet.");
    return;
  }
  for (const QJsonValue& v : doc.object().value("aufnahmen").toArray()) {
    const QJsonObject o = v.toObject();
    TAufnahmeSchluessel k;
    k.Begriff = ToCp1252(o.value("begriff").toString());
    k.Bildeck = o.value("bildeck").toString().toStdString();
    // Whatever is not "m" reads as female, and whatever is not 2 as variant 1; the name check
    // below then drops an entry whose file name does not fit the values read this way.
    k.Weiblich = o.value("stimme").toString() != "m";
    k.Variante = o.value("variante").toInt() == 2 ? 2 : 1;
    TEintrag e;
    e.Datei = o.value("datei").toString().toStdString();
    e.Groesse = qint64(o.value("bytes").toDouble());
    e.Sha256 = o.value("sha256").toString().toStdString();
    // Only our own digest names are ever opened: an edited index cannot point elsewhere.
    if (e.Datei != DateinameFuer(k)) continue;
    // If the index names a key twice, the later entry wins.
    eintraege_[k] = e;
  }
}

// The map is a parameter, not eintraege_, so that a new state can reach the disk before it counts
// in memory.
bool TEigeneAufnahmen::SchreibeIndex(const std::map<TAufnahmeSchluessel, TEintrag>& eintraege,
                                     std::string& fehler) const {
  QJsonArray liste;
  for (const auto& [k, e] : eintraege) {
    QJsonObject o;
    o["begriff"] = FromCp1252(k.Begriff);
    o["bildeck"] = Q(k.Bildeck);
    o["stimme"] = k.Weiblich ? "w" : "m";
    o["variante"] = k.Variante;
    o["datei"] = Q(e.Datei);
    o["bytes"] = double(e.Groesse);
    o["sha256"] = Q(e.Sha256);
    liste.append(o);
  }
  QJsonObject root;
  root["version"] = 1;
  root["aufnahmen"] = liste;
  QSaveFile f(QDir(Q(ordner_)).filePath(kIndex));
  // Only commit replaces the old index; a failure before it skips commit and leaves the old one in
  // place.
  if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson()) < 0 || !f.commit()) {
    fehler = "Das Verzeichnis der eigenen Aufnahmen konnte nicht geschrieben werden: " + f.errorString().toStdString();
    return false;
  }
  return true;
}

bool TEigeneAufnahmen::DateiDa(const TEintrag& e) const {
  return QFileInfo(QDir(Q(ordner_)).filePath(Q(e.Datei))).isFile();
}

void TEigeneAufnahmen::Vergessen() {
  // The folder may have been emptied or deleted while the program runs; an entry
  // whose file is gone must neither be shown nor written back into the index.
  for (auto it = eintraege_.begin(); it != eintraege_.end();)
    it = DateiDa(it->second) ? std::next(it) : eintraege_.erase(it);
}

bool TEigeneAufnahmen::Hat(const TAufnahmeSchluessel& k) const {
  const auto it = eintraege_.find(k);
  return it != eintraege_.end() && DateiDa(it->second);
}

bool TEigeneAufnahmen::HatIrgendeine() const {
  for (const auto& [k, e] : eintraege_)
    if (DateiDa(e)) return true;
  return false;
}

bool TEigeneAufnahmen::HatBegriff(const std::string& begriff, const std::string& bildeck) const {
  for (bool w : {true, false})
    for (int v : {1, 2})
      if (Hat({begriff, bildeck, w, v})) return true;
  return false;
}

std::optional<std::string> TEigeneAufnahmen::Lese(const TAufnahmeSchluessel& k) {
  const auto it = eintraege_.find(k);
  if (it == eintraege_.end()) return std::nullopt;
  // The index gives the size: a file that was swapped for a bigger one, a device
  // or a pipe is not read at all.
  std::string bytes;
  // A missing or negative size becomes the limit 0. The check below refuses such an entry whatever
  // was read, and it also catches a read that failed or stopped short, which is why the call's
  // result is not used.
  const std::size_t groesse = it->second.Groesse > 0 ? static_cast<std::size_t>(it->second.Groesse) : 0;
  LeseDateiBegrenzt(QDir(Q(ordner_)).filePath(Q(it->second.Datei)).toStdString(), groesse, bytes);
  const QByteArray daten = QByteArray::fromStdString(bytes);
  if (daten.isEmpty() || daten.size() != it->second.Groesse || Sha256Hex(daten) != it->second.Sha256) {
    Warne(it->second.Datei, "Die eigene Aufnahme von \u201E" + Cp1252ToUtf8(k.Begriff) +
                                "\u201C ist beschädigt oder fehlt; es wird die Aufnahme des Bildecks verwendet.");
    return std::nullopt;
  }
  return bytes;
}

std::string TEigeneAufnahmen::Pfad(const TAufnahmeSchluessel& k) {
  if (!Lese(k)) return "";
  return QDir(Q(ordner_)).filePath(Q(eintraege_.at(k).Datei)).toStdString();
}

std::string TEigeneAufnahmen::Speichere(const TAufnahmeSchluessel& k, const TPcm& aufnahme) {
  const TPcm wort = TrimSilence(aufnahme);
  if (wort.Samples.empty()) return "In der Aufnahme ist nichts zu hören. Bitte näher am Mikrofon noch einmal sprechen.";
  // Measured after trimming: a 12-second import with 7 seconds left is accepted, and so are
  // exactly 8.
  if (wort.Seconds() > kMaxWortSekunden)
    return "Die Aufnahme ist zu lang. Bitte nur das eine Wort sprechen (höchstens 8 Sekunden).";
  std::string mp3;
  try {
    // Resampling comes before levelling, so the loudness is set on the very samples that are
    // encoded. A failure here returns before the folder or a file is touched.
    mp3 = EncodeMp3(Normalise(Resample(wort, 22050)));
  } catch (const std::exception& e) {
    return std::string("Die Aufnahme konnte nicht umgewandelt werden: ") + e.what();
  }
  if (!QDir().mkpath(Q(ordner_))) return "Der Ordner für eigene Aufnahmen kann nicht angelegt werden: " + ordner_;

  TEintrag e;
  e.Datei = DateinameFuer(k);
  const QByteArray bytes = QByteArray::fromStdString(mp3);
  e.Groesse = bytes.size();
  e.Sha256 = Sha256Hex(bytes);
  const QString ziel = QDir(Q(ordner_)).filePath(Q(e.Datei));
  // The old file stays readable until the new one is complete.
  QSaveFile f(ziel);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    return "Die Aufnahme konnte nicht gespeichert werden: " + f.errorString().toStdString();

  Vergessen();
  auto neu = eintraege_;
  neu[k] = e;
  std::string fehler;
  if (!SchreibeIndex(neu, fehler)) {
    if (!Hat(k)) QFile::remove(ziel);
    return fehler;
  }
  eintraege_ = std::move(neu);
  // Lets later damage to the new file be reported again.
  gewarnt_.erase(e.Datei);
  return "";
}

std::string TEigeneAufnahmen::Importiere(const TAufnahmeSchluessel& k, const std::string& quellPfad) {
  const TDecodeResult r = DecodeAudioFile(quellPfad);
  if (!r.Ok) return r.Fehler;
  return Speichere(k, r.Pcm);
}

bool TEigeneAufnahmen::Loesche(const TAufnahmeSchluessel& k) {
  const auto it = eintraege_.find(k);
  if (it == eintraege_.end()) return false;
  // Copied now, because Vergessen may erase this entry and make `it` invalid.
  const std::string datei = it->second.Datei;
  Vergessen();
  auto neu = eintraege_;
  neu.erase(k);
  std::string fehler;
  // The index goes first: if it cannot be written, the file stays too. The other way round, the
  // index on disk would name a file already removed.
  if (!SchreibeIndex(neu, fehler)) {
    if (OnWarnung) OnWarnung(fehler);
    return false;
  }
  QFile::remove(QDir(Q(ordner_)).filePath(Q(datei)));
  eintraege_ = std::move(neu);
  return true;
}

}  // namespace wimmelo

namespace wimmelo {

std::optional<std::string> TAufnahmeQuelle::EigeneAufnahme(const std::string& begriff, const std::string& bildeck,
                                                           bool weiblich, int32_t variante) {
  // Read through the pointer on each call, so a change of the switch counts from the next term on.
  if (!verwenden_ || !*verwenden_) return std::nullopt;
  return store_.Lese({begriff, bildeck, weiblich, variante == 2 ? 2 : 1});
}

}  // namespace wimmelo
