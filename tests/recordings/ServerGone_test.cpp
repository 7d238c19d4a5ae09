// The sound server goes away while the rating board records the child: a private
// server, killed with SIGKILL in the middle of the recording. The recording ends
// with one message, the rating is still stored, and the game plays through.
// The same for the adult's own recordings. Each test in a process of its own (as
// ctest runs them): the server is chosen before Qt looks for devices, and it dies.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

#include "Fixtures.h"
#include "recordings/AufnahmenListe.h"
#include "recordings/Aufnahmegeraet.h"
#include "recordings/AusspracheRecorder.h"
#include "recordings/EigeneAufnahmen.h"
#include "recordings/FormEigeneAufnahmen.h"
#include "store/Aussprache.h"
#include "support/SoundServer.h"
#include "support/TempHome.h"
#include "support/WidgetApp.h"

namespace wimmelo {
namespace {

// Qt keeps to the first server it found: once a test of this process has killed
// it, the others cannot record here (ctest runs each in its own process).
bool ServerGetoetet = false;

void Toeten(test::SoundServer& server) {
  ServerGetoetet = true;
  server.Toeten();
}

// Lets `ms` pass as the window would: its events, and the game's timers every 30 ms.
void Laufen(test::SpielUmgebung& u, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
    u.clock.AdvanceMs(30);
    u.spiel->StateTimerTimer();
    u.spiel->TonEndeGemeldet();
    u.spiel->ablaufTimerTimer();
  }
}

TEST(RatingRecordingServerGone, endsTheRecordingWithOneMessageAndTheGameGoesOn) {
  if (ServerGetoetet) GTEST_SKIP() << "an earlier test of this process killed its sound server";
  test::TempHome serverHome;
  test::SoundServer server(serverHome.Path());
  test::WidgetApp();
  if (!server.Ok() || !TAufnahmegeraet::HatEingang()) GTEST_SKIP() << "no private sound server with an input here";

  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack("Tiere", true));
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  TAusspracheRecorder recorder;
  // As the program binds it.
  recorder.OnFehler = [](const std::string& f) { CurrentPrompt().ShowMessage(f); };
  u.spiel->SetAufnahme(&recorder);
  const int32_t spieler = u.db.InsertSpieler("Mia", "", "", "", "");
  TSpielKonfiguration a;
  a.SpielerNr = spieler;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {u.LautNr("s")};
  TSpiel& s = *u.spiel;
  s.SpielStarten(a);
  const int32_t spiel = s.SpieleNr();
  ASSERT_TRUE(test::BisZurBewertung(u));
  ASSERT_TRUE(recorder.Geraet().Laeuft()) << recorder.Geraet().Fehler();
  Laufen(u, 600);
  ASSERT_TRUE(recorder.Geraet().Laeuft()) << "the recording ended before the server went away";
  ASSERT_TRUE(u.prompt.Calls().empty());

  Toeten(server);
  // The recorder reads on every 50 ms; the board keeps waiting for the adult.
  Laufen(u, 3000);
  EXPECT_FALSE(recorder.Geraet().Laeuft());
  EXPECT_TRUE(s.BewertungWartet());
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Messages().at(0),
            "Die Aufnahme wurde vom Mikrofon abgebrochen.\r\n\r\nDie Bewertung geht ohne Aufnahme weiter.");

  ASSERT_TRUE(s.Bewerten(TBewertung::Falsch));
  auto bewertungen = LeseBewertungen(u.db, spieler);
  ASSERT_EQ(bewertungen.size(), 1u);
  EXPECT_EQ(bewertungen.begin()->second.Bewertung, 3);
  // What was heard before the server went away may be kept, but only as a whole file.
  const std::string aufnahme = bewertungen.begin()->second.Aufnahme;
  if (!aufnahme.empty()) {
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(AufnahmeOrdner(u.DbPfad(), spieler) + "/" + aufnahme)))
        << "a row names a recording that is not there";
  }

  // The other rounds without a microphone: rated, stored, and no further word about it.
  for (int runde = 2; runde <= 3; ++runde) {
    SCOPED_TRACE(runde);
    ASSERT_TRUE(test::BisZurBewertung(u));
    Laufen(u, 100);
    EXPECT_FALSE(recorder.Geraet().Laeuft());
    ASSERT_TRUE(s.Bewerten(TBewertung::Richtig));
  }
  for (int i = 0; i < 400 && s.GetZustand() != Zustand::SpielVorbei; ++i) Laufen(u, 30);
  EXPECT_EQ(s.GetZustand(), Zustand::SpielVorbei);
  aos spiele;
  u.db.GetSpiele(spieler, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  EXPECT_EQ(spiele[0].Nr, spiel);
  EXPECT_EQ(spiele[0].Durchgespielt, 1);
  EXPECT_EQ(LeseBewertungen(u.db, spieler).size(), 3u);
  EXPECT_EQ(u.prompt.Calls().size(), 1u) << u.prompt.Calls().back().text;
}

// The adult records a word of her own when the server dies: one message, nothing
// stored, and the window ready to record again.
TEST(OwnRecordingServerGone, endsTheRecordingWithOneMessageAndStoresNothing) {
  if (ServerGetoetet) GTEST_SKIP() << "an earlier test of this process killed its sound server";
  test::TempHome serverHome;
  test::SoundServer server(serverHome.Path());
  test::WidgetApp();
  if (!server.Ok() || !TAufnahmegeraet::HatEingang()) GTEST_SKIP() << "no private sound server with an input here";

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
  for (int i = 0; i < form.Liste()->topLevelItemCount(); ++i)
    if (form.Liste()->topLevelItem(i)->text(0) == "Sofa") form.Liste()->setCurrentItem(form.Liste()->topLevelItem(i));
  ASSERT_EQ(form.Gewaehlt()->Begriff, "Sofa");
  const TAufnahmeSchluessel k{"Sofa", "tiere.set", true, 2};

  form.AufnehmenKnopf(1)->click();
  ASSERT_TRUE(form.Geraet().Laeuft()) << form.Geraet().Fehler();
  Laufen(u, 500);
  ASSERT_TRUE(form.Geraet().Laeuft());
  Toeten(server);
  QElapsedTimer t;
  t.start();
  while (form.Geraet().Laeuft() && t.elapsed() < 5000) Laufen(u, 50);
  Laufen(u, 300);
  EXPECT_FALSE(form.Geraet().Laeuft());
  ASSERT_EQ(u.prompt.Calls().size(), 1u);
  EXPECT_EQ(u.prompt.Messages().at(0), "Die Aufnahme wurde vom Mikrofon abgebrochen.");
  EXPECT_FALSE(store.Hat(k)) << "a recording cut off by the server was stored as the word";
  EXPECT_EQ(form.AufnehmenKnopf(1)->text(), "Aufnehmen");
}

}  // namespace
}  // namespace wimmelo
