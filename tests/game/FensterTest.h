#pragma once
// Widget tests of the game's windows: one Qt application for the process, and the
// main window over real packs in a private home (timers off; tests call the
// handlers, or start the timers where the real message loop matters).
#include "support/WidgetApp.h"
#include <QImage>
#include <memory>
#include <string>

#include "Fixtures.h"
#include "mainwindow/FormMain.h"

namespace wimmelo::test {


// Saves a window's picture as `name`.png among the test artefacts.
void SpeichereArtefakt(const QImage& bild, const std::string& name);

struct FensterUmgebung {
  // Packs: the four animals and the system pack, unless `packs` is false.
  explicit FensterUmgebung(bool packs = true, bool timerStarten = false);
  ~FensterUmgebung();
  // Shows the window (its first show opens the database) and runs start-up.
  void Starten();
  // Starts a game of `karten` cards over the sound "s" through the window.
  void SpielStarten(int karten = 6, int runden = 3, bool woerter = false);
  // Runs the state timer until the board waits for a click (at most 200 ticks).
  bool BisZumWarten();

  SpielUmgebung u;
  std::unique_ptr<TformMain> form;
};

}  // namespace wimmelo::test
