// Decrypt with a 154-digit modulus and a 47-digit exponent, the size of the pack check,
// against GMP's mpz_powm on the same numbers. Prints the ratio of the two at the end.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <string>

#include "rsa/rsa.h"

namespace {

const char* const kModulus =
    "6322420029946264487370910371381829868128092424241513214778798411528340961323326643971960694"
    "664467971205885906598242002371162578890018392662791017419842137";
const char* const kExponent = "63228899494206510875206613041882073236961632637";
const char* const kCipher =
    "6B697E8E68D967578A601D07BDFAAD5E632CC3F4C298FB290FCCE46EE15F42B4CE6F02C88622966A725C57B5C3339"
    "675C390A0B6B52CE25B0C601300B0EDA8F8";
const std::string kTable = "0123456789abcdefghijklmnopqrstuvwxyz| ABCDEFGHIJKLMNOPRSTUVWZ-";

struct GmpNumbers {
  mpz_t n, e, c, m;
  GmpNumbers() {
    mpz_init_set_str(n, kModulus, 10);
    mpz_init_set_str(e, kExponent, 10);
    mpz_init_set_str(c, kCipher, 16);
    mpz_init(m);
  }
  ~GmpNumbers() {
    mpz_clear(n);
    mpz_clear(e);
    mpz_clear(c);
    mpz_clear(m);
  }
};

// m as Decrypt writes it: 6-bit groups from the most significant, through the table.
std::string TextOf(const mpz_t m) {
  const size_t bits = mpz_sgn(m) == 0 ? 1 : mpz_sizeinbase(m, 2);
  std::string text;
  for (size_t g = (bits + 5) / 6; g-- > 0;) {
    int v = 0;
    for (int b = 5; b >= 0; --b) v = v * 2 + mpz_tstbit(m, g * 6 + static_cast<size_t>(b));
    if (v >= 1 && v <= 62) text.push_back(kTable[static_cast<size_t>(v - 1)]);
  }
  return text;
}

void BM_Decrypt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decrypt(kModulus, kExponent, kCipher));
}
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMicrosecond);

void BM_GmpPowm(benchmark::State& state) {
  GmpNumbers g;
  for (auto _ : state) {
    mpz_powm(g.m, g.c, g.e, g.n);
    benchmark::DoNotOptimize(g.m);
  }
}
BENCHMARK(BM_GmpPowm)->Unit(benchmark::kMicrosecond);

// Keeps the mean real time of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  {
    GmpNumbers g;
    mpz_powm(g.m, g.c, g.e, g.n);
    if (TextOf(g.m) != Decrypt(kModulus, kExponent, kCipher)) {
      std::fprintf(stderr, "Decrypt and mpz_powm disagree\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("BM_Decrypt");
  const double gmp = reporter.Time("BM_GmpPowm");
  if (ours > 0 && gmp > 0) {
    std::printf("Decrypt %.1f us, mpz_powm %.2f us: ratio %.0fx (goal at most 200x)\n", ours, gmp, ours / gmp);
  }
  benchmark::Shutdown();
  return 0;
}
