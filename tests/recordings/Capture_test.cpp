// Recording for real: a private sound server with a null sink, a known tone played
// into it, and the sink's monitor recorded through the classes the window uses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "AudioFiles.h"
#include "recordings/Aufnahmegeraet.h"
#include "recordings/AudioDecode.h"
#include "recordings/EigeneAufnahmen.h"
#include "support/SoundServer.h"
#include "support/TempHome.h"
#include "Fixtures.h"
#include "support/WidgetApp.h"
#include "common/Cp1252.h"
#include "recordings/FormEigeneAufnahmen.h"
#include "recordings/AusspracheRecorder.h"
#include "store/Aussprache.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace wimmelo {
namespace {

// Share of the signal's power at `hz` (Goertzel over the whole signal).
double AnteilBei(const TPcm& p, double hz) {
  // An empty signal has a share of 0 and so fails the > 0.6 checks instead of dividing by zero.
  if (p.Samples.empty()) return 0;
  // Radians per sample. The two sums correlate the signal with a cosine and a sine of this step,
  // so the tone's phase does not matter.
  const double w = 2 * M_PI * hz / p.SampleRate;
  double re = 0, im = 0, gesamt = 0;
  for (std::size_t i = 0; i < p.Samples.size(); ++i) {
    re += p.Samples[i] * std::cos(w * double(i));
    im += p.Samples[i] * std::sin(w * double(i));
    gesamt += double(p.Samples[i]) * p.Samples[i];
  }
  const double n = double(p.Samples.size());
  // Scaled so that a pure tone at `hz` gives about 1: for amplitude A the sums hold (A*n/2)^2,
  // which becomes A^2*n/2, the same as `gesamt`. Silence around a tone lowers the share to tone
  // length over total length, for example 0.8 s in 0.92 s gives about 0.87. An all-zero signal
  // returns 0.
  return gesamt > 0 ? (2.0 * (re * re + im * im) / n) / gesamt : 0;
}

// One private sound server for the whole process: Qt looks for devices once.
class OwnRecordingCapture : public ::testing::Test {
 protected:
  // The order matters: the server needs the home directory, and it must be up before the Qt
  // application exists, or Qt would settle its devices without it.
  static void SetUpTestSuite() {
    home_ = new test::TempHome;
    server_ = new test::SoundServer(home_->Path());
    test::WidgetApp();
  }
  // Reverse order of the setup: the server goes before the directory it was started in.
  static void TearDownTestSuite() {
    delete server_;
    delete home_;
  }
  // Without the private server the answer is false whatever inputs the machine has, so the tests
  // do not record from a real microphone.
  static bool KannAufnehmen() { return server_->Ok() && TAufnahmegeraet::HatEingang(); }
  static void Hinweis() {
    std::printf("[   NOTE   ] %s: recording is not tried, the import path is checked instead\n",
                server_->Ok() ? "the sound server offers no input" : "no sound server could start here");
  }
  // Plays the tone into the null sink `nachMs` from now.
  static void SpieleTonGleich(QProcess& p, const std::string& ton, int nachMs) {
    // The tone's path is copied but `p` is held by reference, so the process object must still
    // exist when the timer fires. It fires only while an event loop runs, so callers enter one
    // right after this call.
    QTimer::singleShot(nachMs, [&p, ton] { p.start("paplay", {"--device=wimmelo_test", QString::fromStdString(ton)}); });
  }
  // Shared by the tests of the suite and valid from SetUpTestSuite to TearDownTestSuite.
  static test::TempHome* home_;
  static test::SoundServer* server_;
};
test::TempHome* OwnRecordingCapture::home_ = nullptr;
test::SoundServer* OwnRecordingCapture::server_ = nullptr;

TEST_F(OwnRecordingCapture, RecordsThePlayedSoundThroughTheMicrophoneClasses) {
  test::TempHome& home = *home_;
  TEigeneAufnahmen store(home.File("Aufnahmen"));
  const TAufnahmeSchluessel k{"Ball", "spielzeug.set", true, 1};

  if (!KannAufnehmen()) {
    Hinweis();
    const std::string wav = test::MakeTone(home.Path(), "ersatz", "wav");
    ASSERT_EQ(store.Importiere(k, wav), "");
    const TDecodeResult d = DecodeAudioFile(store.Pfad(k));
    ASSERT_TRUE(d.Ok) << d.Fehler;
    // The source file is 0.6 s of tone in 1.1 s, a share of only about 0.55. Passing 0.6 therefore
    // also needs the stored file to be shorter than 1 s, with part of the silence gone.
    EXPECT_GT(AnteilBei(d.Pcm, 440), 0.6);
    return;
  }

  // 0.8 s of 440 Hz, then silence: the recorder must stop by itself after the word.
  const std::string ton = test::MakeTone(home.Path(), "ton", "wav", 0.8, 0.3);
  TAufnahmegeraet geraet;
  std::vector<double> pegel;
  QObject::connect(&geraet, &TAufnahmegeraet::Pegel, [&](double db) { pegel.push_back(db); });
  QEventLoop loop;
  QObject::connect(&geraet, &TAufnahmegeraet::Fertig, &loop, &QEventLoop::quit);
  ASSERT_TRUE(geraet.Start()) << geraet.Fehler();
  QProcess abspielen;
  // The file is 0.25 s silence, 0.8 s tone and 0.25 s silence, so the tone sounds from about 0.55
  // s to 1.35 s after the start, plus the server's delay.
  SpieleTonGleich(abspielen, ton, 300);
  // Upper limit for the wait. The loop ends on Fertig or on this timer, and Laeuft() below tells
  // which of the two it was.
  QTimer::singleShot(8000, &loop, &QEventLoop::quit);
  loop.exec();
  abspielen.waitForFinished(5000);
  ASSERT_FALSE(geraet.Laeuft()) << "the recorder did not stop within 8 s";
  EXPECT_EQ(geraet.Fehler(), "");

  const TPcm& roh = geraet.Ergebnis();
  EXPECT_GT(roh.Seconds(), 1.0);
  EXPECT_LT(roh.Seconds(), 3.5) << "it stops after the silence that follows the word, not at the limit";
  ASSERT_FALSE(pegel.empty());
  // A sine of amplitude 0.3 has an RMS of about 0.21, or -13.5 dBFS, which leaves some 6 dB of
  // room above the limit.
  EXPECT_GT(*std::max_element(pegel.begin(), pegel.end()), -20.0) << "the level meter saw the tone";

  const TPcm wort = TrimSilence(roh);
  // 0.8 s of tone plus 0.12 s left around it. The played file with its full silence is 1.3 s long
  // and would fail.
  EXPECT_NEAR(wort.Seconds(), 0.92, 0.2);
  EXPECT_GT(AnteilBei(wort, 440), 0.6) << "it is the played tone, not noise or silence";

  ASSERT_EQ(store.Speichere(k, roh), "");
  const TDecodeResult d = DecodeAudioFile(store.Pfad(k));
  ASSERT_TRUE(d.Ok) << d.Fehler;
  // The tone was played at about -13.5 dBFS, so this holds only if storing brings the level to
  // about -20 dBFS.
  EXPECT_NEAR(RmsDbfs(d.Pcm), -20.0, 1.5);
  EXPECT_GT(AnteilBei(d.Pcm, 440), 0.6);
}


TEST_F(OwnRecordingCapture, TheWindowRecordsAWordWithItsLevelMeter) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  TAufnahmenListe liste;
  liste.Lade(u.db);
  TEigeneAufnahmen store(u.home.File("Aufnahmen"));
  ImmediatePlayer player;
  TformEigeneAufnahmen form(store, player);
  form.Vorbereiten(liste);
  form.show();
  // The key that belongs to button 1: female voice (true), variant 2, the word said back.
  const TAufnahmeSchluessel k{"Sofa", "tiere.set", true, 2};
  for (int i = 0; i < form.Liste()->topLevelItemCount(); ++i)
    if (form.Liste()->topLevelItem(i)->text(0) == "Sofa") form.Liste()->setCurrentItem(form.Liste()->topLevelItem(i));
  ASSERT_EQ(form.Gewaehlt()->Begriff, "Sofa");

  if (!KannAufnehmen()) {
    Hinweis();
    const std::string wav = test::MakeTone(u.home.Path(), "ersatz", "wav");
    // Stands in for the file dialog, which would block the test.
    form.WaehleDatei = [&] { return wav; };
    form.ImportKnopf(1)->click();
    ASSERT_TRUE(store.Hat(k));
    ASSERT_TRUE(DecodeAudioFile(store.Pfad(k)).Ok);
    form.grab().save(QString::fromStdString(test::ArtefaktOrdner() + "/eigene_aufnahmen.png"));
    return;
  }

  const std::string ton = test::MakeTone(u.home.Path(), "ton", "wav", 1.2, 0.3);
  QProcess abspielen;
  QEventLoop loop;
  // Queued, so the loop quits after the handlers called directly for Fertig have returned. The
  // checks below look at what the window has stored and shown by then.
  QObject::connect(&form.Geraet(), &TAufnahmegeraet::Fertig, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  int hoechsterPegel = 0;
  bool bildGemacht = false;
  QObject::connect(&form.Geraet(), &TAufnahmegeraet::Pegel, [&](double) {
    // Reads the meter widget and not the signal's value, so the check covers what the user sees.
    hoechsterPegel = std::max(hoechsterPegel, form.Pegelanzeige()->value());
    // The picture for people: the meter up while the word is spoken.
    if (!bildGemacht && form.Pegelanzeige()->value() > 35) {
      bildGemacht = true;
      form.grab().save(QString::fromStdString(test::ArtefaktOrdner() + "/eigene_aufnahmen_aufnahme.png"));
    }
  });
  form.AufnehmenKnopf(1)->click();  // female, said back
  EXPECT_EQ(form.AufnehmenKnopf(1)->text(), "Stopp");
  EXPECT_FALSE(form.AufnehmenKnopf(0)->isEnabled()) << "one recording at a time";
  SpieleTonGleich(abspielen, ton, 300);
  QTimer::singleShot(8000, &loop, &QEventLoop::quit);
  loop.exec();
  abspielen.waitForFinished(5000);
  EXPECT_TRUE(bildGemacht);
  EXPECT_GT(hoechsterPegel, 35) << "the meter showed the tone (above -25 dBFS)";
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(u.prompt.Messages().empty()) << u.prompt.Messages().front();
  ASSERT_TRUE(store.Hat(k));
  EXPECT_EQ(form.AufnehmenKnopf(1)->text(), "Aufnehmen");
  EXPECT_TRUE(form.AnhoerenKnopf(1)->isEnabled());
  // The meter must fall back to 0 and not stay at the last level heard.
  EXPECT_EQ(form.Pegelanzeige()->value(), 0);
  const TDecodeResult d = DecodeAudioFile(store.Pfad(k));
  ASSERT_TRUE(d.Ok) << d.Fehler;
  EXPECT_GT(AnteilBei(d.Pcm, 440), 0.6);
  form.grab().save(QString::fromStdString(test::ArtefaktOrdner() + "/eigene_aufnahmen.png"));
}

// The rating board records the child: a tone played while the buttons show is
// stored in the player's folder under a digest name and plays back as that tone.
TEST_F(OwnRecordingCapture, TheRatingBoardRecordsTheAttempt) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  if (!KannAufnehmen()) {
    Hinweis();
    // Without a microphone the same storing of a recorded attempt.
    const std::string wav = test::MakeTone(u.home.Path(), "ersatz", "wav");
    const TDecodeResult roh = DecodeAudioFile(wav);
    ASSERT_TRUE(roh.Ok);
    const std::string ziel = u.home.File("Aussprache/1/" + NeuerAufnahmeName(1, 1, 0));
    ASSERT_EQ(SpeichereAussprache(roh.Pcm, ziel), "");
    EXPECT_GT(AnteilBei(DecodeAudioFile(ziel).Pcm, 440), 0.6);
    return;
  }
  TAusspracheRecorder recorder;
  std::vector<std::string> fehler;
  // Errors are collected here instead of shown, so the test can demand that there were none.
  recorder.OnFehler = [&](const std::string& f) { fehler.push_back(f); };
  u.spiel->SetAufnahme(&recorder);
  const int32_t spieler = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.SpielerNr = spieler;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  TSpiel& s = *u.spiel;
  // Drives the game until the rating buttons show. The recording must already be running then,
  // without a click.
  ASSERT_TRUE(test::BisZurBewertung(u));
  ASSERT_TRUE(recorder.Geraet().Laeuft()) << recorder.Geraet().Fehler();
  std::vector<double> pegel;
  QObject::connect(&recorder, &TAusspracheRecorder::Pegel, [&](double db) { pegel.push_back(db); });
  const std::string ton = test::MakeTone(u.home.Path(), "ton", "wav", 0.8, 0.3);
  QProcess abspielen;
  SpieleTonGleich(abspielen, ton, 300);
  // The adult rates well after the word; the game stands still meanwhile.
  QEventLoop loop;
  // A fixed wait, not tied to the end of the recording: 0.3 s delay plus the 1.3 s file end at
  // about 1.6 s, which leaves 0.9 s of silence before the rating.
  QTimer::singleShot(2500, &loop, &QEventLoop::quit);
  loop.exec();
  abspielen.waitForFinished(5000);
  // One tick of the state timer must not move the game on; only the rating does.
  s.StateTimerTimer();
  EXPECT_TRUE(s.BewertungWartet());
  ASSERT_TRUE(s.Bewerten(TBewertung::Ungenau));
  EXPECT_TRUE(fehler.empty()) << fehler.front();
  ASSERT_FALSE(pegel.empty());
  EXPECT_GT(*std::max_element(pegel.begin(), pegel.end()), -20.0) << "the level meter saw the tone";
  const auto bewertungen = LeseBewertungen(u.db, spieler);
  ASSERT_EQ(bewertungen.size(), 1u);
  const TAusspracheEintrag& e = bewertungen.begin()->second;
  // Ungenau is stored as 2.
  EXPECT_EQ(e.Bewertung, 2);
  ASSERT_TRUE(IstAufnahmeName(e.Aufnahme)) << e.Aufnahme;
  // The row holds just the file name; the folder follows from the database path and the player's
  // number.
  const std::string datei = AufnahmeOrdner(u.DbPfad(), spieler) + "/" + e.Aufnahme;
  const TDecodeResult d = DecodeAudioFile(datei);
  ASSERT_TRUE(d.Ok) << d.Fehler;
  // The recording ran for up to 2.5 s, so a length between 0.62 s and 1.22 s shows that the rest
  // was cut.
  EXPECT_NEAR(d.Pcm.Seconds(), 0.92, 0.3) << "the silence around the word is trimmed";
  EXPECT_GT(AnteilBei(d.Pcm, 440), 0.6);
}

}  // namespace
}  // namespace wimmelo
