/*
 * Builds a main window on top of a SpielUmgebung and drives it by hand. The constructor writes the
 * packs and hands the window its paths, Starten shows it and runs start-up, SpielStarten begins a
 * game, and BisZumWarten then moves the test clock and calls the handlers until a click is
 * awaited.
 */
#include "FensterTest.h"

#include <QDir>
#include <gtest/gtest.h>


namespace wimmelo::test {

void SpeichereArtefakt(const QImage& bild, const std::string& name) {
  const QString pfad = QString::fromStdString(ArtefaktOrdner() + "/" + name + ".png");
  EXPECT_TRUE(bild.save(pfad)) << pfad.toStdString();
}

FensterUmgebung::FensterUmgebung(bool packs, bool timerStarten) {
  WidgetApp();
  if (packs) {
    SchreibeBildeck(u.Bildecks() + "/tiere.set", TierPack());
    SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  }
  TformMain::Optionen o;
  o.programmOrdner = u.home.Path() + "/prog";
  o.dbPfad = u.DbPfad();
  o.timerStarten = timerStarten;
  form = std::make_unique<TformMain>(*u.player, o);
}

// The window was given the player in u, so it goes while u still stands.
FensterUmgebung::~FensterUmgebung() { form.reset(); }

void FensterUmgebung::Starten() {
  form->show();
  QApplication::processEvents();
  form->StartTimerTimer();
}

void FensterUmgebung::SpielStarten(int karten, int runden, bool woerter) {
  TSpielKonfiguration a;
  a.Spielername = "Lena";
  a.Kartenzahl = karten;
  a.Runden = runden;
  a.WoerterZeigen = woerter;
  a.Quittieren = false;
  a.Laute = {form->Datenbank().FindLaut("s", 1, 1).Nr};
  form->Spiel().SetAussprache(TAussprache::Weiblich);
  form->SpielStarten(a);
}

bool FensterUmgebung::BisZumWarten() {
  for (int i = 0; i < 200; ++i) {
    if (form->Spiel().GetZustand() == Zustand::WarteAufKlick) return true;
    // 30 ms a tick, so 200 ticks cover at most 6 seconds of clock time.
    u.clock.AdvanceMs(30);
    form->Spiel().StateTimerTimer();
    form->Spiel().TonEndeGemeldet();
    form->Spiel().ablaufTimerTimer();
  }
  return form->Spiel().GetZustand() == Zustand::WarteAufKlick;
}

}  // namespace wimmelo::test
