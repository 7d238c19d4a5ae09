/*
 * Generates picture packs from templates and plays games on them with a clock and random source of
 * their own. TierPack describes a pack, SchreibeBildeck and SchreibeSystemBildeck turn
 * descriptions into files with one-path pictures and one shared MP3, and SpielUmgebung holds a
 * game that reads them. BisZurBewertung and SpieleSpiel take the place of message loop and child:
 * they call the timer handlers and click where Mitte says a card lies.
 */
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Cp1252.h"
#include "common/Settings.h"
#include <cstring>
#include <stdexcept>

#include "packs/BildeckWriter.h"
#include "packs/ContentSignature.h"
#include "packs/SigningKey.h"

namespace wimmelo::test {

// Copies the bytes as they lie in memory, so the number comes out in the machine's own byte order
// (little-endian on x86).
void Int32(std::string& s, int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  s.append(b, 4);
}
void Float64(std::string& s, double v) {
  char b[8];
  std::memcpy(b, &v, 8);
  s.append(b, 8);
}

namespace {

// Loaded at the first call and kept for the process. If loading throws, the static stays unset and
// the next call tries again.
const TSigningKey& Schluessel() {
  static const TSigningKey key = TSigningKey::LoadFromFile(WIMMELO_TEST_SIGNING_KEY);
  return key;
}

// The marker stands behind the complete MP3, as "#" and the file name; AufnahmeName cuts it off
// again to tell which recording was played.
std::string Aufnahme(const std::string& name, bool markieren) {
  return markieren ? TonMp3() + "#" + name : TonMp3();
}

// The content hash is taken at this moment, so whatever the signature shall cover must already be
// in the writer.
void Signieren(TBildeckWriter& w, const std::string& name) {
  w.AddHeaderField("hash", Schluessel().Sign(TSigningKey::SignedText(name, w.ContentHash())));
}

}  // namespace

std::string SvdRechteck(uint32_t fill, double w, double h) {
  std::string s;
  Int32(s, 1);  // version
  Int32(s, 1);  // one style
  Int32(s, 2);
  s.push_back(1);
  Int32(s, static_cast<int32_t>(fill));
  s.push_back(2);
  Int32(s, static_cast<int32_t>(fill));
  Int32(s, 1);  // one path
  s.push_back(1);
  Int32(s, 1);
  Int32(s, 0);
  Int32(s, 0);  // no point list
  Int32(s, 3);
  s.push_back(1);
  Int32(s, 2);
  Float64(s, 0);
  Float64(s, 0);
  s.push_back(5);
  Int32(s, 6);
  // The numbers are steps from corner to corner, not positions: 100 by 30 gives (100, 0), (0, 30),
  // (-100, 0). The count written before them has to match, here 6, as 2 does for the starting
  // point.
  for (double v : {w, 0.0, 0.0, h, -w, 0.0}) Float64(s, v);
  s.push_back(4);
  Int32(s, 0);
  return s;
}

// A missing file throws here, so a wrong path shows up at once and not as packs with empty
// recordings.
const std::string& TonMp3() {
  static const std::string bytes = [] {
    QFile f(WIMMELO_TEST_MP3);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("test MP3 missing: " WIMMELO_TEST_MP3);
    return f.readAll().toStdString();
  }();
  return bytes;
}

void SigniereUndSpeichere(TBildeckWriter& w, const std::string& name, const std::string& path, bool inhalt) {
  Signieren(w, name);
  if (inhalt) AddContentSignature(w, Schluessel(), true);
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  w.SaveToFile(path, true);
}

void SchreibeBildeck(const std::string& path, const PackVorlage& vorlage) {
  TBildeckWriter w;
  w.AddHeaderField("name", vorlage.name);
  for (const BegriffVorlage& b : vorlage.begriffe) {
    const int32_t d = w.AddDirectory(b.begriff);
    w.AddHeaderField("begriff", b.begriff, d);
    if (b.bild) w.AddFile(b.begriff + ".svd", d, SvdRechteck(b.farbe));
    if (b.mp3) {
      for (const char* suffix : {" w1.mp3", " w2.mp3", " m1.mp3", " m2.mp3"}) {
        // One string serves as file name and marker: "Sonne" gives "sonne w1.mp3", and that is
        // what MerkenderPlayer notes when the pack is marked.
        const std::string n = AnsiLowerCase(b.begriff + suffix);
        w.AddFile(n, d, Aufnahme(n, vorlage.markieren), TPacking::Stored);
      }
    }
    int k = 0;
    for (const LautVorlage& l : b.laute) {
      const int32_t u = w.AddDirectory("laut" + std::to_string(k++), d);
      w.AddHeaderField("laut", l.laut, u);
      w.AddHeaderField("position", l.position, u);
      w.AddHeaderField("typ", l.typ, u);
    }
  }
  // Signing comes after the terms and before the two changes below, so a changed pack keeps the
  // signature of its earlier state.
  if (vorlage.signieren) Signieren(w, vorlage.name);
  if (vorlage.inhaltAendern && !vorlage.begriffe.empty()) {
    // A text of a term directory changes after signing.
    const int32_t d = w.AddDirectory("nachgetragen");
    w.AddHeaderField("begriff", "nachgetragen", d);
  }
  if (vorlage.nameAendern) {
    // The old name goes first, so that only the new one is left in the header.
    w.RemovePackHeader("name");
    w.AddHeaderField("name", vorlage.name + " (neu)");
  }
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  w.SaveToFile(path, true);
}

void SchreibeSystemBildeck(const std::string& path, const SystemVorlage& vorlage) {
  TBildeckWriter w;
  w.AddHeaderField("name", "System");
  const int32_t kp = w.AddDirectory("Kartenpaare");
  const int32_t ur = w.AddDirectory("urkunde");
  if (vorlage.bilder) {
    const std::pair<const char*, uint32_t> fest[] = {
        {"logopairs", kFarbeRueckseite}, {"star_grau", kFarbeGrau},         {"star_gruen", kFarbeGruen},
        {"star_rot", kFarbeRot},         {"herzlichwillkommen", kFarbeWillkommen},
        {"woverstecktsich", kFarbeFrage}, {"wiederholen", kFarbeWiederholen}};
    // "wiederholen" is 100 by 30, the other six are square. The name is compared as a std::string
    // because == on two char pointers would compare addresses.
    for (const auto& [n, farbe] : fest)
      w.AddFile(std::string(n) + ".svd", kp, SvdRechteck(farbe, 100, std::string(n) == "wiederholen" ? 30 : 100));
    // \xE4 is the single byte for "ä" in code page 1252; a UTF-8 literal would put two bytes into
    // the name. A hex escape swallows hex digits that follow it, which works here because "n" and
    // "l" are none.
    for (const char* n : {"krone", "halskette", "belohnung", "k\xE4nguru", "kakadu", "katze", "spatz", "zebra", "kalb",
                          "cham\xE4leon", "fasan", "dachs", "vbk\xE4nguru", "vbkakadu", "vbkatze", "vbspatz",
                          "vbzebra", "vbkalb", "vbcham\xE4leon", "vbfasan", "vbdachs", "schwert"})
      w.AddFile(std::string(n) + ".svd", kp, SvdRechteck(0x00102030));
    w.AddFile("urkunde.svd", ur, SvdRechteck(0x00302010));
  }
  if (vorlage.mp3) {
    for (const char* n : {"aufgabensound", "woverstecktsichdasbild_w", "woverstecktsichdasbild_m",
                          "woverstecktsichdiesesbild_w", "woverstecktsichdiesesbild_m", "gut", "schlecht",
                          "tuschfertig"})
      w.AddFile(std::string(n) + ".mp3", kp, Aufnahme(n, vorlage.markieren), TPacking::Stored);
  }
  // -1 keeps the text out of both directories above. An empty text writes no file at all.
  if (!vorlage.minimalpaare.empty()) w.AddFile("minimalpaare.txt", -1, vorlage.minimalpaare);
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  w.SaveToFile(path, true);
}

// Each term has a colour of its own, so one pixel tells which picture was drawn. Red is the lowest
// byte: 0x0000C0F0 is red F0, green C0, blue 00, the yellow of "Sonne". The sound entry of each
// term is what LautNr("s") looks up. "Sonne" has to stay first, since a test strips the pictures
// from all later terms and expects it on the board.
PackVorlage TierPack(const std::string& name, bool markieren) {
  PackVorlage p;
  p.name = name;
  p.markieren = markieren;
  const std::pair<const char*, uint32_t> tiere[] = {
      {"Sonne", 0x0000C0F0}, {"Salat", 0x0000C000}, {"Sofa", 0x00C00000}, {"Seil", 0x000060C0},
      {"Sack", 0x00806000},  {"Sieb", 0x00606060},  {"Socke", 0x00A000A0}, {"Sand", 0x0080C0C0},
      {"Suppe", 0x004040F0}};
  for (const auto& [t, farbe] : tiere) {
    BegriffVorlage b;
    b.begriff = t;
    b.farbe = farbe;
    b.laute = {{"s", "1", "1"}};
    p.begriffe.push_back(b);
  }
  return p;
}

std::string AufnahmeName(const std::string& bytes) {
  if (bytes.empty()) return "<fehlt>";
  // Bytes that are not the test MP3 plus a marker are all "ton". Past this check there is at least
  // one byte more than the MP3, so the substr below, which skips the "#", cannot start beyond the
  // end.
  if (bytes.size() <= TonMp3().size() || bytes.compare(0, TonMp3().size(), TonMp3()) != 0) return "ton";
  return bytes.substr(TonMp3().size() + 1);
}

bool MerkenderPlayer::Play() {
  // A refused play leaves no entry in Gespielt.
  if (!ImmediatePlayer::Play()) return false;
  Gespielt.push_back(AufnahmeName(LastPlayedBytes()));
  return true;
}

SpielUmgebung::SpielUmgebung(const std::function<std::unique_ptr<IMediaPlayer>()>& makePlayer) {
  // Bound before the game is made, so its constructor already runs on the test's clock and random
  // source.
  BindClock(&clock);
  BindRandom(&random);
  player = makePlayer ? makePlayer() : std::make_unique<ImmediatePlayer>();
  spiel = std::make_unique<TSpiel>(db, *player, home.Path() + "/prog");
  QDir().mkpath(QString::fromStdString(home.Path() + "/prog/bildecks"));
  // No greeting unless a test asks for it.
  WriteSetting("schonmalgestartet", "ja");
}

SpielUmgebung::~SpielUmgebung() {
  // The game goes while its clock and random source are still bound. Both belong to this object,
  // so the bindings must be undone before it is gone.
  spiel.reset();
  BindClock(nullptr);
  BindRandom(nullptr);
}

void SpielUmgebung::Starten(int w, int h) {
  spiel->FormShow(DbPfad(), w, h);
  spiel->StartTimerTimer();
}

int32_t SpielUmgebung::LautNr(const std::string& laut) { return db.FindLaut(laut, 1, 1).Nr; }

int32_t SpielUmgebung::ZielIndex() const {
  for (size_t i = 0; i < spiel->Spielfeld().size(); ++i)
    if (spiel->Spielfeld()[i].KartenIndex == spiel->Zielkarte()) return static_cast<int32_t>(i);
  return -1;
}

int32_t SpielUmgebung::AndererIndex() const {
  // The target must be on the board, because z indexes the field below. Another card with the
  // target's term is passed over too, since it would not be a wrong answer.
  const int32_t z = ZielIndex();
  for (size_t i = 0; i < spiel->Spielfeld().size(); ++i)
    if (static_cast<int32_t>(i) != z && spiel->Spielfeld()[i].BegriffNr != spiel->Spielfeld()[z].BegriffNr)
      return static_cast<int32_t>(i);
  return -1;
}

std::pair<int, int> SpielUmgebung::Mitte(int32_t i) const {
  const auto mitte = [](const TKartenfeld& k) { return std::pair{(k.Links + k.Rechts) / 2, (k.Oben + k.Unten) / 2}; };
  const TTrefferflaechen& gemalt = spiel->Flaechen();
  // An index of -1 becomes a huge size_t, fails this test and ends in the at() below, which
  // throws.
  if (static_cast<size_t>(i) < gemalt.Karten.size() && !gemalt.Karten[static_cast<size_t>(i)].Leer())
    return mitte(gemalt.Karten[static_cast<size_t>(i)]);
  // Where the card lies on the board of this size while the game area shows something
  // else: the board painted again without its pictures (they do not move the cards).
  TSpielflaeche brett;
  brett.Bildschirm = TBildschirm::Brett;
  // The size has to be that of the last drawing, or a click would land beside the card.
  brett.Breite = spiel->BackBuffer().width();
  brett.Hoehe = spiel->BackBuffer().height();
  brett.Kartenzahl = spiel->Konfiguration().Kartenzahl;
  brett.Runden = spiel->Konfiguration().Runden;
  for (const TKarte& karte : spiel->Spielfeld()) {
    TFlaechenKarte f;
    f.Sichtbar = karte.Sichtbar != 0;
    brett.Karten.push_back(f);
  }
  return mitte(TSpielflaechenMaler::Malen(brett).Flaechen.Karten.at(static_cast<size_t>(i)));
}

// Answers correctly whenever the board waits. False means that maxTicks ran out first.
bool BisZurBewertung(SpielUmgebung& u, int maxTicks) {
  TSpiel& s = *u.spiel;
  for (int i = 0; i < maxTicks && !s.BewertungWartet(); ++i) {
    u.clock.AdvanceMs(30);
    s.StateTimerTimer();
    s.TonEndeGemeldet();
    s.ablaufTimerTimer();
    if (s.GetZustand() == Zustand::WarteAufKlick) {
      const auto [x, y] = u.Mitte(u.ZielIndex());
      s.PaintBox1MouseDown(TMausTaste::Links, x, y);
    }
  }
  return s.BewertungWartet();
}

std::string ArtefaktOrdner() {
  QDir().mkpath(WIMMELO_TEST_ARTEFACTS);
  return WIMMELO_TEST_ARTEFACTS;
}

}  // namespace wimmelo::test

namespace wimmelo::test {

// Rounds count from 0, so falsch = 1 clicks a wrong card in the second round, and -1 in none. The
// clock is not moved here: `warte` has to do it, and it must not be empty, as it is called on each
// tick.
std::vector<Zug> SpieleSpiel(SpielUmgebung& u, int falsch, int wiederholen, const std::function<void()>& warte,
                             int maxTicks) {
  std::vector<Zug> zuege;
  TSpiel& s = *u.spiel;
  double warteBeginn = -1;
  int warteTicks = 0;
  bool geklickt = false, wiederholt = false;
  for (int tick = 0; tick < maxTicks && s.GetZustand() != Zustand::SpielVorbei; ++tick) {
    warte();
    s.StateTimerTimer();
    s.TonEndeGemeldet();
    if (tick % 3 == 0) s.ablaufTimerTimer();
    const int runde = static_cast<int>(s.Optionen().Ergebnisse.size());
    // A click opens a move with ms = -1; it is closed once the game has entered a result for it.
    // After the first click there is one move and runde is 0; when runde becomes 1, the time since
    // the board began to wait is stored. A move still open when the ticks run out keeps -1.
    if (!zuege.empty() && zuege.back().ms < 0 && runde == static_cast<int>(zuege.size())) {
      zuege.back().ms = MillisecondsBetween(CurrentClock().Now(), warteBeginn);
      warteBeginn = -1;
      geklickt = false;
      wiederholt = false;
    }
    // The board may still be waiting on the tick after a click; geklickt prevents a second click
    // in the same round.
    if (s.GetZustand() != Zustand::WarteAufKlick || geklickt) continue;
    if (warteBeginn < 0) {
      warteBeginn = CurrentClock().Now();
      warteTicks = 0;
    }
    // The child looks for a few ticks before it clicks.
    if (++warteTicks < 5) continue;
    if (runde == wiederholen && !wiederholt) {
      const TRectF r = s.Flaechen().Wiederholen.value();
      s.PaintBox1MouseDown(TMausTaste::Links, static_cast<int>(r.Left + r.Width / 2),
                           static_cast<int>(r.Top + r.Height / 2));
      // Only the tick count starts again. warteBeginn stays, so the time of the move includes the
      // repeated question.
      wiederholt = true;
      warteTicks = 0;
      continue;
    }
    const int32_t karte = runde == falsch ? u.AndererIndex() : u.ZielIndex();
    Zug z;
    z.soll = s.Spielfeld()[karte].BegriffNr;
    z.ist = s.Pool().Eintraege()[s.Zielkarte()].BegriffNr;
    z.ausgang = runde == falsch ? 0 : 1;
    z.ms = -1;
    zuege.push_back(z);
    const auto [x, y] = u.Mitte(karte);
    s.PaintBox1MouseDown(TMausTaste::Links, x, y);
    geklickt = true;
  }
  return zuege;
}

}  // namespace wimmelo::test
