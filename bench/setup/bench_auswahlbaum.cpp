// The new-game tree from a pack whose table of minimal pairs has as many contrasts
// (each under a process of its own) and sounds as its bounds let in, against copying
// the same contrast lines, measured in the same run ("x_copy"). The tree is built at
// every opening of the dialog; goal on the development machine: building ≤ 50 × the
// copy at both sizes (linear: the quadratic build was 500 × the copy at the smaller
// size already, and its ratio grew with the size).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "game/Minimalpaare.h"
#include "setup/AuswahlBaum.h"

namespace {

using namespace wimmelo;

struct Daten {
  TKontraste kontraste;
  ALautAuswahl summen, moeglichkeiten;
};

// `n` contrasts under `n` processes, and `n` sound texts at one position each.
Daten Erzeugen(int64_t n) {
  Daten d;
  for (int64_t i = 0; i < n; ++i) {
    const std::string t = std::to_string(i);
    d.kontraste.push_back({"Prozess " + t, "k" + t + " \x96 t", 1});
    d.summen.push_back({static_cast<int32_t>(i + 1), "l" + t, 0, 1, 1});
    d.moeglichkeiten.push_back({static_cast<int32_t>(i + 1), "l" + t, 1, 1, 1});
  }
  return d;
}

double Sekunden(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_AuswahlBaumAufbauen(benchmark::State& state) {
  const Daten d = Erzeugen(state.range(0));
  double kopie = 0, baum = 0;
  for (auto _ : state) {
    kopie += Sekunden([&] {
      Daten k = d;
      benchmark::DoNotOptimize(k.kontraste.data());
    });
    TAuswahlBaum b;
    baum += Sekunden([&] { b.Aufbauen(d.summen, d.moeglichkeiten, nullptr, d.kontraste); });
    benchmark::DoNotOptimize(b.Alle().size());
  }
  state.counters["x_copy"] = baum / kopie;
  state.counters["nodes"] = static_cast<double>(2 * state.range(0));
}
BENCHMARK(BM_AuswahlBaumAufbauen)
    ->Arg(static_cast<int64_t>(kPaareJeTabelleHoechstens) * 2)
    ->Arg(static_cast<int64_t>(kPaareJeTabelleHoechstens) * 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
