// Own recordings: levels, storage, import of real files of every format.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "AudioFiles.h"
#include "common/Cp1252.h"
#include "recordings/AudioDecode.h"
#include "recordings/EigeneAufnahmen.h"
#include "recordings/Mp3Encoder.h"
#include "recordings/Pcm.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

// Gives int(seconds * rate) samples, 11025 for half a second at the default rate. Amplitude 0
// gives silence of exact length. The RMS level is the amplitude divided by the square root of 2,
// so 0.02 lies near -37 dBFS.
TPcm Sine(double seconds, float amplitude, int rate = 22050, double hz = 440) {
  TPcm p;
  p.SampleRate = rate;
  for (int i = 0; i < int(seconds * rate); ++i) p.Samples.push_back(amplitude * float(std::sin(2 * M_PI * hz * i / rate)));
  return p;
}

// Nothing is resampled: the result takes the rate of the last part, so all parts must share one
// rate.
TPcm Concat(std::initializer_list<TPcm> parts) {
  TPcm out;
  for (const TPcm& p : parts) {
    out.SampleRate = p.SampleRate;
    out.Samples.insert(out.Samples.end(), p.Samples.begin(), p.Samples.end());
  }
  return out;
}

TEST(OwnRecordingLevels, TrimKeepsTheWordWithAShortMargin) {
  // The tail is faint noise instead of zeros, so trimming has to compare with a threshold. Of 1.5
  // s in total, about 0.42 s must remain.
  const TPcm p = Concat({Sine(0.5, 0.0f), Sine(0.3, 0.3f), Sine(0.7, 0.0005f)});
  const TPcm t = TrimSilence(p);
  // 0.3 s of tone plus 60 ms on each side, to the 10 ms window.
  EXPECT_NEAR(t.Seconds(), 0.42, 0.011);
  // With no sound at all the result is empty, without even the margins. An import can tell from
  // this that nothing was spoken.
  EXPECT_TRUE(TrimSilence(Sine(1.0, 0.0f)).Samples.empty());
  // 0.001 divided by the square root of 2 is about 0.00071, which is -63 dBFS.
  EXPECT_TRUE(TrimSilence(Sine(1.0, 0.001f)).Samples.empty()) << "-63 dBFS is silence";
}

TEST(OwnRecordingLevels, NormaliseMeetsThePacksLevelWithoutClipping) {
  struct Fall {
    TPcm pcm;
    double rms;   // expected
    bool peakHeld;
  };
  TPcm spitze = Sine(1.0, 0.01f);
  // Reaching -20 dBFS would take about 22 dB of gain, more than twelvefold, and push this sample
  // far past full scale. The ceiling of -1 dBFS (0.891) allows 0.891 / 0.5, about 5 dB, so the RMS
  // level stays low and the peak is checked instead.
  spitze.Samples[100] = 0.5f;  // one click far above the rest
  const Fall faelle[] = {
      {Sine(1.0, 0.01f), -20.0, false},  // quiet voice raised
      {Sine(1.0, 0.9f), -20.0, false},   // loud voice lowered
      {spitze, 0.0, true},               // gain held back by the peak
  };
  for (const Fall& f : faelle) {
    const TPcm n = Normalise(f.pcm);
    // The ceiling is -1 dBFS; the hundredth is room for rounding.
    EXPECT_LE(PeakDbfs(n), -0.99);
    if (!f.peakHeld) EXPECT_NEAR(RmsDbfs(n), f.rms, 0.05);
    else EXPECT_NEAR(PeakDbfs(n), -1.0, 0.05);
  }
  // An empty recording has no level from which a gain could be worked out, and it must come back
  // empty.
  EXPECT_TRUE(Normalise(TPcm{}).Samples.empty());
}

class OwnRecordings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives. It is not
    // deleted here and outlives this function, so both must be static.
    static int argc = 1;
    static char name[] = "recordings_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  test::TempHome home;
  std::string Dir() const { return home.Path(); }
  // Just names the folder. Tests build several stores on this one path to see what really reached
  // the disk.
  std::string Store() const { return home.File("Aufnahmen"); }
};

TEST_F(OwnRecordings, FileNamesAreDigestsWhateverTheTerm) {
  // Path parts, quotes, control characters, a byte above 127 and the empty term. The length 6 is
  // given explicitly for the text with the control characters.
  const std::string heikel[] = {"../../etc/passwd", "a/b", "..", "\"Zitat\"", std::string("Bel\x01l\n", 6),
                                ToCp1252(QString::fromUtf8("Bär")), ""};
  const QRegularExpression form("^[0-9a-f]{32}_[wm][12]\\.mp3$");
  std::set<std::string> namen;
  for (const std::string& b : heikel) {
    for (bool w : {true, false}) {
      for (int v : {1, 2}) {
        const std::string n = TEigeneAufnahmen::DateinameFuer({b, "tiere.set", w, v});
        EXPECT_TRUE(form.match(QString::fromStdString(n)).hasMatch()) << n;
        namen.insert(n);
      }
    }
  }
  // The set drops duplicates, so its size shows that no two of the 28 keys (seven terms, two
  // voices, two variants) share a name.
  EXPECT_EQ(namen.size(), std::size(heikel) * 4);
  // The pack goes into the digest too, so the same word in two packs gets two files.
  EXPECT_NE(TEigeneAufnahmen::DateinameFuer({"Hund", "a.set", true, 1}),
            TEigeneAufnahmen::DateinameFuer({"Hund", "b.set", true, 1}));

  TEigeneAufnahmen s(Store());
  ASSERT_EQ(s.Speichere({"../../boese", "tiere.set", true, 1}, Sine(0.5, 0.2f)), "");
  const QStringList dateien = QDir(QString::fromStdString(Store())).entryList(QDir::Files);
  EXPECT_EQ(dateien.size(), 2);  // the recording and the index, nothing elsewhere
  EXPECT_FALSE(QFile::exists(QString::fromStdString(home.File("boese"))));
}

TEST_F(OwnRecordings, SavedRecordingIsTrimmedLevelledAndReadBack) {
  TEigeneAufnahmen s(Store());
  const TAufnahmeSchluessel k{ToCp1252(QString::fromUtf8("Schlüssel")), "haus.set", false, 2};
  EXPECT_FALSE(s.HatIrgendeine());
  // 2.5 s with the word in the middle at about -37 dBFS: saving must both cut the silence and
  // raise the level.
  ASSERT_EQ(s.Speichere(k, Concat({Sine(1.0, 0.0f), Sine(0.5, 0.02f), Sine(1.0, 0.0f)})), "");
  EXPECT_TRUE(s.Hat(k));
  EXPECT_FALSE(s.Hat({k.Begriff, k.Bildeck, true, 2}));
  EXPECT_TRUE(s.HatBegriff(k.Begriff, "haus.set"));

  // A second store object sees it through the index.
  TEigeneAufnahmen wieder(Store());
  // Laden is not called here: the store has to read its index by itself on first use.
  const std::string pfad = wieder.Pfad(k);
  ASSERT_NE(pfad, "");
  const TDecodeResult d = DecodeAudioFile(pfad);
  ASSERT_TRUE(d.Ok) << d.Fehler;
  // 0.5 s and the margins, plus the encoder's own padding.
  EXPECT_GE(d.Pcm.Seconds(), 0.6);
  EXPECT_LE(d.Pcm.Seconds(), 0.75);
  EXPECT_NEAR(RmsDbfs(d.Pcm), -20.0, 1.0);

  EXPECT_TRUE(wieder.Loesche(k));
  EXPECT_FALSE(wieder.Hat(k));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pfad)));
  // A third store proves that the index entry is gone from the disk as well, not just from the
  // memory of the second.
  EXPECT_FALSE(TEigeneAufnahmen(Store()).Hat(k));
}

TEST_F(OwnRecordings, DamagedFilesAndIndexAreIgnoredWithOneWarning) {
  const TAufnahmeSchluessel k{"Hund", "tiere.set", true, 1};
  {
    TEigeneAufnahmen s(Store());
    ASSERT_EQ(s.Speichere(k, Sine(0.5, 0.2f)), "");
  }
  // Cut the file in half: it must never be played half.
  const QString datei = QDir(QString::fromStdString(Store())).filePath(QString::fromStdString(TEigeneAufnahmen::DateinameFuer(k)));
  QFile f(datei);
  // ReadWrite keeps the content, so the file can be shortened; WriteOnly would empty it first.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.resize(f.size() / 2);
  f.close();

  std::vector<std::string> warnungen;
  TEigeneAufnahmen s(Store());
  s.OnWarnung = [&](const std::string& w) { warnungen.push_back(w); };
  EXPECT_EQ(s.Lese(k), std::nullopt);
  // Lese and Pfad both refuse the damaged file, yet the two calls together may warn just once.
  EXPECT_EQ(s.Pfad(k), "");
  ASSERT_EQ(warnungen.size(), 1u);
  EXPECT_NE(warnungen[0].find("Hund"), std::string::npos);

  // A damaged index: an empty store and a warning, no crash.
  QFile index(QDir(QString::fromStdString(Store())).filePath("aufnahmen.json"));
  // WriteOnly empties the good index, and the text written next is JSON broken off in the middle
  // of an entry.
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("{\"aufnahmen\": [ {\"datei\": ");
  index.close();
  warnungen.clear();
  TEigeneAufnahmen kaputt(Store());
  kaputt.OnWarnung = [&](const std::string& w) { warnungen.push_back(w); };
  kaputt.Laden();
  EXPECT_FALSE(kaputt.HatIrgendeine());
  EXPECT_EQ(warnungen.size(), 1u);
}

TEST_F(OwnRecordings, IndexCannotPointOutsideTheFolder) {
  // No store has saved anything yet, so the test creates the folder itself.
  QDir().mkpath(QString::fromStdString(Store()));
  QFile geheim(QString::fromStdString(home.File("geheim.mp3")));
  ASSERT_TRUE(geheim.open(QIODevice::WriteOnly));
  geheim.write("x");
  geheim.close();
  QFile index(QDir(QString::fromStdString(Store())).filePath("aufnahmen.json"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  // The target exists and has exactly the one byte that the entry claims, so neither a missing
  // file nor a wrong size can explain the refusal. The path in "datei" has to be the reason.
  index.write(R"({"version":1,"aufnahmen":[{"begriff":"Hund","bildeck":"tiere.set","stimme":"w","variante":1,
    "datei":"../geheim.mp3","bytes":1,"sha256":"2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881"}]})");
  index.close();
  TEigeneAufnahmen s(Store());
  EXPECT_FALSE(s.Hat({"Hund", "tiere.set", true, 1}));
}

TEST_F(OwnRecordings, ImportsEveryFormatAndRefusesWhatIsNotAWord) {
  TEigeneAufnahmen s(Store());
  for (const char* ext : {"mp3", "wav", "ogg", "m4a"}) {
    SCOPED_TRACE(ext);
    const std::string datei = test::MakeTone(Dir(), std::string("ton_") + ext, ext);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(datei))) << "the test could not make its " << ext << " file";
    // Every format gets its own key, so all four recordings stand side by side and a later import
    // cannot hide an earlier failure.
    const TAufnahmeSchluessel k{std::string("Ton ") + ext, "x.set", true, 1};
    ASSERT_EQ(s.Importiere(k, datei), "");
    const TDecodeResult d = DecodeAudioFile(s.Pfad(k));
    ASSERT_TRUE(d.Ok) << d.Fehler;
    EXPECT_NEAR(d.Pcm.Seconds(), 0.72, 0.1);  // the tone and its margins; the padding is gone
    EXPECT_NEAR(RmsDbfs(d.Pcm), -20.0, 1.5);
  }

  // What must be refused leaves the existing recording as it was.
  const TAufnahmeSchluessel k{"Ton mp3", "x.set", true, 1};
  // The bytes of the first import above, kept for comparison: every refused import below uses this
  // same key and must not touch them.
  const auto vorher = s.Lese(k);
  ASSERT_TRUE(vorher);
  const std::string text = Dir() + "/brief.mp3";
  test::Sh("echo 'Liebe Eltern, das ist keine Tonaufnahme.' > '" + text + "'");
  const std::string leer = Dir() + "/leer.wav";
  test::Sh("touch '" + leer + "'");
  const std::string kaputt = Dir() + "/kaputt.mp3";
  test::Sh("head -c 20000 /dev/urandom > '" + kaputt + "'");
  const std::string lang = Dir() + "/lang.wav";
  // A valid and audible file of ten minutes, so its length is the one thing to refuse.
  test::Sh("sox -n -r 8000 -c 1 -b 16 '" + lang + "' synth 600 sine 300 vol 0.1");
  struct Fall {
    std::string datei;
    const char* enthaelt;
  };
  const Fall faelle[] = {
      {text, "nicht als Tonaufnahme"},
      {leer, "ist leer"},
      {kaputt, "nicht als Tonaufnahme"},
      {lang, "zu lang"},
      {Dir() + "/gibtsnicht.mp3", "nicht gefunden"},
      {Dir() + "/null.mp3", "keine gew\xC3\xB6hnliche Datei"},
      {Dir() + "/rohr.mp3", "keine gew\xC3\xB6hnliche Datei"},
  };
  // The table above holds just paths, so the link and the pipe can still be made here before the
  // loop. /dev/zero has no end and opening a pipe without a writer blocks, so the import must look
  // at the kind of file before it reads.
  ASSERT_TRUE(QFile::link("/dev/zero", QString::fromStdString(Dir() + "/null.mp3")));
  ASSERT_EQ(::mkfifo((Dir() + "/rohr.mp3").c_str(), 0600), 0);
  for (const Fall& f : faelle) {
    const std::string fehler = s.Importiere(k, f.datei);
    EXPECT_NE(fehler.find(f.enthaelt), std::string::npos) << f.datei << ": " << fehler;
    EXPECT_EQ(s.Lese(k), vorher);
  }
  // A silent file is a word that nobody spoke.
  const std::string still = Dir() + "/still.wav";
  // Decodes without trouble, but trimming leaves nothing of it, hence a message different from the
  // one for a file that is not audio.
  test::Sh("sox -n -r 22050 -c 1 -b 16 '" + still + "' synth 1 sine 440 vol 0");
  EXPECT_NE(s.Importiere(k, still).find("nichts zu hören"), std::string::npos);
  EXPECT_EQ(s.Lese(k), vorher);
}

// A recording swapped for a device, a pipe or a huge file is never read: the
// program would otherwise fill its memory (or wait for ever) before comparing.
TEST_F(OwnRecordings, ARecordingThatIsNoLongerAPlainFileOfItsSizeIsNotRead) {
  const TAufnahmeSchluessel k{"Hund", "tiere.set", true, 1};
  {
    TEigeneAufnahmen s(Store());
    ASSERT_EQ(s.Speichere(k, Sine(0.5, 0.2f)), "");
  }
  const std::string datei =
      QDir(QString::fromStdString(Store())).filePath(QString::fromStdString(TEigeneAufnahmen::DateinameFuer(k))).toStdString();
  // Each entry puts something else in the recording's place while the index still describes the
  // old file. A failing ASSERT inside a lambda leaves just that lambda, not the test.
  const std::function<void()> ersatz[] = {
      [&] { ASSERT_TRUE(QFile::link("/dev/zero", QString::fromStdString(datei))); },
      [&] { ASSERT_EQ(::mkfifo(datei.c_str(), 0600), 0); },
      [&] {
        // 64 GiB that take no room on the disk.
        QFile f(QString::fromStdString(datei));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The cast comes before the shift because 64 << 30 does not fit into a 32-bit int.
        ASSERT_TRUE(f.resize(qint64(64) << 30));
      },
      [&] { ASSERT_TRUE(QDir().mkpath(QString::fromStdString(datei))); },
  };
  for (const auto& machen : ersatz) {
    // One of these two calls clears the previous round's object: remove takes files, links and
    // pipes, rmdir the empty directory. For a link it is the link that goes, not the device behind
    // it.
    QFile::remove(QString::fromStdString(datei));
    QDir().rmdir(QString::fromStdString(datei));
    machen();
    std::vector<std::string> warnungen;
    // A new store each round, so that no state or warning carries over from the previous
    // replacement.
    TEigeneAufnahmen s(Store());
    s.OnWarnung = [&](const std::string& w) { warnungen.push_back(w); };
    EXPECT_EQ(s.Lese(k), std::nullopt);
    EXPECT_EQ(s.Pfad(k), "");
    EXPECT_EQ(warnungen.size(), 1u);
  }
  QDir().rmdir(QString::fromStdString(datei));
  // The index itself as a device: an empty store with a warning.
  const QString index = QDir(QString::fromStdString(Store())).filePath("aufnahmen.json");
  // QFile::link does not overwrite, so the real index has to go first.
  QFile::remove(index);
  ASSERT_TRUE(QFile::link("/dev/zero", index));
  std::vector<std::string> warnungen;
  TEigeneAufnahmen s(Store());
  s.OnWarnung = [&](const std::string& w) { warnungen.push_back(w); };
  s.Laden();
  EXPECT_FALSE(s.HatIrgendeine());
  EXPECT_EQ(warnungen.size(), 1u);
}

// The folder deleted while the program runs: the lost recordings are no longer
// shown as there, and the next recording does not write them back into the index.
TEST_F(OwnRecordings, AFolderDeletedMeanwhileForgetsItsRecordings) {
  const TAufnahmeSchluessel hund{"Hund", "tiere.set", true, 1}, katze{"Katze", "tiere.set", true, 1},
      maus{"Maus", "tiere.set", false, 2};
  // One store object stays alive across the deletion, so it still has both entries in memory and
  // must notice by itself that the files are gone.
  TEigeneAufnahmen s(Store());
  ASSERT_EQ(s.Speichere(hund, Sine(0.5, 0.2f)), "");
  ASSERT_EQ(s.Speichere(katze, Sine(0.5, 0.2f)), "");
  ASSERT_TRUE(QDir(QString::fromStdString(Store())).removeRecursively());
  EXPECT_FALSE(s.Hat(hund));
  EXPECT_FALSE(s.HatBegriff("Katze", "tiere.set"));
  EXPECT_FALSE(s.HatIrgendeine());
  // Saving has to create the folder again and write an index holding just this recording.
  ASSERT_EQ(s.Speichere(maus, Sine(0.5, 0.2f)), "");
  EXPECT_TRUE(s.Hat(maus));
  TEigeneAufnahmen wieder(Store());
  EXPECT_TRUE(wieder.Hat(maus));
  EXPECT_FALSE(wieder.Hat(hund));
  EXPECT_FALSE(wieder.Hat(katze));
  QFile index(QDir(QString::fromStdString(Store())).filePath("aufnahmen.json"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  // The raw text is searched because Hat would also be false for an entry whose file is missing,
  // and so could hide a stale one.
  EXPECT_FALSE(index.readAll().contains("Hund"));
}

}  // namespace
}  // namespace wimmelo
