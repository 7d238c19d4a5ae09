// The progress page at 2,000 games × 20 moves (40,000 moves over 200 terms with
// three sounds each; the later half of the games with a stored choice):
//
//   reading those moves: the page's query of the moves through the wrapper
//   opening the page (everything read, table and chart built, the page painted)
//   a row click (the chart of that row, painted)
//
// The page's figures are also given as a ratio to the reading, measured in the same
// run ("x_reading"). Goals on the development machine: opening ≤ 0.5 s, a click
// ≤ 0.1 s, opening ≤ 3 × the reading.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWindow>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "setup/FortschrittSeite.h"
#include "store/Database.h"
#include "store/SpielAuswahl.h"

namespace {

using namespace wimmelo;

constexpr int kSpiele = 2000;
constexpr int kZuege = 20;
constexpr int kBegriffe = 200;
constexpr int kLaute = 60;  // 20 texts at three positions

const char* const kZuegeLesen =
    "select SZ.SPIELZUG_NR ZNR,SZ.SPIELE_NR SNR,SZ.ZEITPUNKT ZEIT,SZ.AUSGANG AUSGANG,SZ.BENOETIGTE_ZEIT MS,"
    "SZ.ISTBEGRIFF GEFRAGT,B2.BEGRIFF GEFRAGTTEXT,SZ.SOLLBEGRIFF GEKLICKT,B1.BEGRIFF GEKLICKTTEXT "
    "from SPIELZUG SZ join SPIELE S on S.SPIELE_NR=SZ.SPIELE_NR "
    "left join BEGRIFFE B1 on B1.BEGRIFFE_NR=SZ.SOLLBEGRIFF "
    "left join BEGRIFFE B2 on B2.BEGRIFFE_NR=SZ.ISTBEGRIFF "
    "where S.SPIELER_NR=1 order by S.SPIELSTART,S.SPIELE_NR,SZ.ZEITPUNKT,SZ.SPIELZUG_NR;";

struct Fixture {
  QTemporaryDir dir;
  TDatenbank db;
  int32_t spieler = 0;
  double lesenSekunden = 0;  // the reference: reading the moves
};

double Sekunden(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Fixture& Prepared() {
  static std::unique_ptr<Fixture> f = [] {
    auto x = std::make_unique<Fixture>();
    x->db.OpenDatabase(x->dir.filePath("db.db").toStdString());
    TDatenbank& db = x->db;
    db.BeginTransaction();
    const int32_t pack = db.InsertBildeck("/opt/wimmelo/bildecks/bench.set", false);
    std::vector<int32_t> laute, begriffe;
    for (int i = 0; i < kLaute; ++i) laute.push_back(db.InsertLaut("l" + std::to_string(i / 3), 1 + i % 3, 1));
    for (int t = 0; t < kBegriffe; ++t) {
      const int32_t nr = db.GetBegriffNr("Begriff " + std::to_string(t), pack, "");
      begriffe.push_back(nr);
      for (int k = 0; k < 3; ++k) db.LinkBegriffLaut(nr, laute[static_cast<std::size_t>((t * 7 + k * 13) % kLaute)]);
    }
    x->spieler = db.InsertSpieler("Mia", "", "", "", "");
    uint32_t r = 7;
    for (int s = 0; s < kSpiele; ++s) {
      const int32_t spiel = db.InsertSpiel(x->spieler, "Spielgr\xF6\xDF" "e: 9 Karten, 20 Runden");
      db.Database().Exec("update SPIELE set SPIELSTART=" + std::to_string(45000.4 + s * 0.5) +
                         " where SPIELE_NR=" + std::to_string(spiel) + ";");
      db.UpdateSpiel(spiel, true, 0);
      if (s >= kSpiele / 2)
        SpeichereSpielAuswahl(db, spiel, {laute[static_cast<std::size_t>(s % kLaute)],
                                          laute[static_cast<std::size_t>((s + 5) % kLaute)]}, {}, {});
      for (int z = 0; z < kZuege; ++z) {
        r = r * 1103515245u + 12345u;
        const int32_t gefragt = begriffe[(r >> 8) % kBegriffe];
        const bool richtig = (r >> 4) % 3 != 0;
        db.InsertSpielzug(spiel, 45000.4 + s * 0.5 + z / 8640.0, richtig ? 1 : 0,
                          richtig ? gefragt : begriffe[(r >> 12) % kBegriffe], gefragt,
                          static_cast<int32_t>(800 + (r >> 16) % 3000));
      }
    }
    db.CommitTransaction();
    // The reference: the median of several readings of the moves.
    std::vector<double> zeiten;
    for (int i = 0; i < 7; ++i) zeiten.push_back(Sekunden([&] { db.Database().Query(kZuegeLesen); }));
    std::sort(zeiten.begin(), zeiten.end());
    x->lesenSekunden = zeiten[zeiten.size() / 2];
    return x;
  }();
  return *f;
}

// The page as a window on the screen (offscreen here): shown and exposed.
void Zeigen(TFortschrittSeite& seite) {
  seite.resize(775, 470);
  seite.show();
  QDeadlineTimer frist(2000);
  while (!(seite.windowHandle() && seite.windowHandle()->isExposed()) && !frist.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
}

// What the user sees of a change: the layout and updates it posted, then the page
// and its children painted.
void Malen(TFortschrittSeite& seite) {
  QCoreApplication::processEvents();
  seite.repaint();
}

void Verhaeltnis(benchmark::State& state, double sekunden) {
  const Fixture& f = Prepared();
  state.counters["x_reading"] = sekunden / static_cast<double>(state.iterations()) / f.lesenSekunden;
  state.counters["moves"] = kSpiele * kZuege;
}

void BM_ZuegeLesen_Reference(benchmark::State& state) {
  Fixture& f = Prepared();
  for (auto _ : state) {
    f.db.Database().Query(kZuegeLesen);
    benchmark::DoNotOptimize(f.db.Database().RowCount());
  }
  state.counters["moves"] = f.db.Database().RowCount();
}
BENCHMARK(BM_ZuegeLesen_Reference)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FortschrittSeiteOeffnen(benchmark::State& state) {
  Fixture& f = Prepared();
  TFortschrittSeite seite(f.db);
  Zeigen(seite);
  double summe = 0;
  for (auto _ : state)
    summe += Sekunden([&] {
      seite.Laden(f.spieler);
      Malen(seite);
    });
  seite.grab().save(WIMMELO_BENCH_FORTSCHRITT_PNG);  // to look at
  Verhaeltnis(state, summe);
  state.counters["rows"] = static_cast<double>(seite.Daten().Zeilen().size());
}
BENCHMARK(BM_FortschrittSeiteOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FortschrittZeileKlicken(benchmark::State& state) {
  Fixture& f = Prepared();
  TFortschrittSeite seite(f.db);
  Zeigen(seite);
  seite.Laden(f.spieler);
  Malen(seite);
  // Every row of the table in turn, as a user goes down the list.
  std::vector<QTreeWidgetItem*> zeilen;
  for (QTreeWidgetItemIterator it(seite.tvLaute); *it; ++it) zeilen.push_back(*it);
  std::size_t i = 0;
  double summe = 0;
  for (auto _ : state) {
    QTreeWidgetItem* item = zeilen[i++ % zeilen.size()];
    summe += Sekunden([&] {
      seite.tvLaute->setCurrentItem(item);
      Malen(seite);
    });
  }
  Verhaeltnis(state, summe);
}
BENCHMARK(BM_FortschrittZeileKlicken)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
