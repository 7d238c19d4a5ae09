// Plays a rated game with recording on the database given on the command line (the
// home, temporary folder and settings are the environment's, as the test set them)
// and is killed the moment the second round's recording has been written, before
// its rating is stored: what a kill at that point leaves behind.
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/AusspracheAufnahme.h"
#include "game/MediaPlayer.h"
#include "game/Spiel.h"
#include "store/Database.h"

namespace {

class Aufnahme : public wimmelo::IAusspracheAufnahme {
 public:
  bool Starten() override { return true; }
  bool Beenden(const std::string& pfad) override {
    if (pfad.empty()) return false;
    const std::filesystem::path p(pfad);
    std::filesystem::create_directories(p.parent_path());
    {
      std::ofstream out(p, std::ios::binary);
      out << "ID3";
    }
    if (++geschrieben == 2) std::raise(SIGKILL);
    return true;
  }
  int geschrieben = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DB PROGRAMMORDNER SPIELER LAUT\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  wimmelo::TDatenbank db;
  wimmelo::ImmediatePlayer player;
  wimmelo::TSpiel spiel(db, player, argv[2]);
  Aufnahme aufnahme;
  spiel.SetAufnahme(&aufnahme);
  spiel.FormShow(argv[1], 1007, 492);
  spiel.StartTimerTimer();
  wimmelo::TSpielKonfiguration a;
  a.SpielerNr = std::atoi(argv[3]);
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.AusspracheBewerten = true;
  a.AusspracheAufnehmen = true;
  a.Laute = {std::atoi(argv[4])};
  spiel.SpielStarten(a);
  for (int tick = 0; tick < 20000 && spiel.GetZustand() != wimmelo::Zustand::SpielVorbei; ++tick) {
    spiel.StateTimerTimer();
    spiel.TonEndeGemeldet();
    spiel.ablaufTimerTimer();
    if (spiel.BewertungWartet()) spiel.Bewerten(wimmelo::TBewertung::Richtig);
    if (spiel.GetZustand() == wimmelo::Zustand::WarteAufKlick) {
      for (size_t i = 0; i < spiel.Spielfeld().size(); ++i) {
        if (spiel.Spielfeld()[i].KartenIndex != spiel.Zielkarte()) continue;
        const wimmelo::TKartenfeld& k = spiel.Flaechen().Karten.at(i);
        spiel.PaintBox1MouseDown(wimmelo::TMausTaste::Links, (k.Links + k.Rechts) / 2, (k.Oben + k.Unten) / 2);
        break;
      }
    }
  }
  std::fprintf(stderr, "the game ended without the kill\n");
  return 1;
}
