// Start-up as a process of its own, through the program's own classes: the main
// window over the game and the start-up progress window (offscreen), the main
// window shown and painted, then the start step the main window's start timer runs
// (the packs of PROGRAMMORDNER/bildecks read, checked and indexed into the database,
// the progress window shown and painted on the way). Then it ends.
//
//   start_prozess PROGRAMMORDNER DBPFAD     one start
//   start_prozess --einstellen              the settings of a start that is not the
//                                           first (no greeting), in this HOME
//
// Exit status 0 when start-up showed no message; standard output: the number of
// entries of the picture pool. A message goes to standard error, status 3.
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Prompt.h"
#include "common/Schrift.h"
#include "common/Settings.h"
#include "controls/FormProgress.h"
#include "game/MediaPlayer.h"
#include "mainwindow/FormMain.h"

namespace {

// The status line once the start step is done.
const char* const kBegruessung = "Herzlich Willkommen zu Wimmelo!";

// Nobody answers: every question is refused and remembered, as a box would have
// stopped start-up.
class MerkenderPrompt : public wimmelo::IPrompt {
 public:
  int ShowDialog(const std::string& text, const std::vector<std::string>&) override {
    ShowMessage(text);
    return -1;
  }
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    ++meldungen;
  }
  int meldungen = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Wimmelo");
  QApplication::setFont(wimmelo::Schrift(11));
  if (argc == 2 && std::strcmp(argv[1], "--einstellen") == 0)
    return wimmelo::WriteSetting("schonmalgestartet", "ja") ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr, "usage: start_prozess PROGRAMMORDNER DBPFAD | --einstellen\n");
    return 2;
  }
  MerkenderPrompt prompt;
  wimmelo::BindPrompt(&prompt);
  // No sound here: the player is not part of what start-up does with the packs.
  wimmelo::ImmediatePlayer player;
  wimmelo::TformMain::Optionen optionen;
  optionen.programmOrdner = argv[1];
  optionen.dbPfad = argv[2];
  optionen.timerStarten = false;  // the start step is called below, without the timer's wait
  int eintraege = 0;
  {
    wimmelo::TformMain formMain(player, optionen);
    wimmelo::TformProgress formProgress(&formMain);
    formMain.Spiel().SetProgress(&formProgress);
    formMain.show();
    QCoreApplication::processEvents();
    // Unless the window started the work itself after its first paint.
    if (formMain.panelStatus->text() != QString::fromUtf8(kBegruessung)) formMain.StartTimerTimer();
    QCoreApplication::processEvents();
    if (formMain.panelStatus->text() != QString::fromUtf8(kBegruessung)) prompt.ShowMessage("start step not finished");
    eintraege = static_cast<int>(formMain.Spiel().Pool().Eintraege().size());
    formMain.Spiel().SetProgress(nullptr);
  }
  wimmelo::BindPrompt(nullptr);
  std::printf("%d\n", eintraege);
  return prompt.meldungen == 0 ? 0 : 3;
}
