// Decrypt with a 154-digit modulus and a 47-digit exponent, the size of the pack check,
// against GMP's mpz_powm on the same numbers and against the earlier digit-by-digit
// Decrypt. Prints the ratios at the end, in wall time and in CPU time of the process.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "reference/ReferenceDecrypt.h"
#include "rsa/rsa.h"

namespace {

// Proves that Decrypt and mpz_powm give the same text for these numbers, then times them and
// ReferenceDecrypt. Each benchmark function runs its loop while a ProcessCpu object covers it and
// leaves a counter in the state. RatioReporter picks the medians out of the reported runs, and
// main divides them once all runs are done. The names given to Time and Cpu must therefore match
// the benchmark function names.
const char* const kModulus =
    "6322420029946264487370910371381829868128092424241513214778798411528340961323326643971960694"
    "664467971205885906598242002371162578890018392662791017419842137";
const char* const kExponent = "63228899494206510875206613041882073236961632637";
const char* const kCipher =
    "6B697E8E68D967578A601D07BDFAAD5E632CC3F4C298FB290FCCE46EE15F42B4CE6F02C88622966A725C57B5C3339"
    "675C390A0B6B52CE25B0C601300B0EDA8F8";
// Has 62 characters, for the group values 1 to 62; Q, X and Y are absent.
const std::string kTable = "0123456789abcdefghijklmnopqrstuvwxyz| ABCDEFGHIJKLMNOPRSTUVWZ-";

// Owns its four GMP integers. Pass it by reference, because a copy would share their storage and
// clear it twice.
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
  // Rounded up to whole groups below: m = 75 has 7 bits, so 2 groups, with values 1 and 11, which
  // give "0a".
  const size_t bits = mpz_sgn(m) == 0 ? 1 : mpz_sizeinbase(m, 2);
  std::string text;
  for (size_t g = (bits + 5) / 6; g-- > 0;) {
    int v = 0;
    for (int b = 5; b >= 0; --b) v = v * 2 + mpz_tstbit(m, g * 6 + static_cast<size_t>(b));
    // Values 0 and 63 have no character and add nothing, so m = 0 gives an empty text.
    if (v >= 1 && v <= 62) text.push_back(kTable[static_cast<size_t>(v - 1)]);
  }
  return text;
}

// This clock adds up the CPU time of all threads in the process, so it can run faster than wall
// time.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of the whole process per iteration, beside the benchmark's own thread time.
class ProcessCpu {
 public:
  explicit ProcessCpu(benchmark::State& state) : state_(state), start_(ProcessCpuSeconds()) {}
  ~ProcessCpu() {
    // The destructor runs after the loop, when the iteration count is final; the max avoids
    // dividing by zero.
    const double per = (ProcessCpuSeconds() - start_) / static_cast<double>(std::max<int64_t>(1, state_.iterations()));
    state_.counters["process_cpu_us"] = per * 1e6;
  }

 private:
  benchmark::State& state_;
  double start_;
};

void BM_Decrypt(benchmark::State& state) {
  ProcessCpu cpu(state);
  for (auto _ : state) benchmark::DoNotOptimize(Decrypt(kModulus, kExponent, kCipher));
}
// The repetitions make the library report a median, which RatioReporter depends on.
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_ReferenceDecrypt(benchmark::State& state) {
  ProcessCpu cpu(state);
  for (auto _ : state) benchmark::DoNotOptimize(wimmelo::rsa_reference::ReferenceDecrypt(kModulus, kExponent, kCipher));
}
BENCHMARK(BM_ReferenceDecrypt)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_GmpPowm(benchmark::State& state) {
  GmpNumbers g;
  // Declared after g, so parsing the numbers and clearing them both fall outside the measured
  // span.
  ProcessCpu cpu(state);
  for (auto _ : state) {
    // Only g.m is written, so every iteration does the same work. Text conversion is not timed
    // here, while Decrypt starts from strings each time.
    mpz_powm(g.m, g.c, g.e, g.n);
    benchmark::DoNotOptimize(g.m);
  }
}
BENCHMARK(BM_GmpPowm)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps the median wall time and process CPU time of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      // function_name lacks the repetition suffix, and the time is in the benchmark's own unit,
      // microseconds for all three.
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      const auto it = run.counters.find("process_cpu_us");
      // This median is formed separately from the wall time's, so the two may stem from different
      // repetitions.
      if (it != run.counters.end()) cpu_[run.run_name.function_name] = it->second.value;
    }
  }
  double Time(const std::string& name) const { return Get(times_, name); }
  double Cpu(const std::string& name) const { return Get(cpu_, name); }

 private:
  static double Get(const std::map<std::string, double>& m, const std::string& name) {
    const auto it = m.find(name);
    // Zero stands for a benchmark that did not run, for instance when filtered out; main then
    // skips its ratio.
    return it == m.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_;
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
  const double before = reporter.Time("BM_ReferenceDecrypt");
  if (ours > 0 && gmp > 0) {
    std::printf("Decrypt %.1f us, mpz_powm %.2f us: ratio %.1fx (goal at most 20x)\n", ours, gmp, ours / gmp);
    std::printf("  in process CPU time: %.1f us / %.2f us = %.1fx\n", reporter.Cpu("BM_Decrypt"),
                reporter.Cpu("BM_GmpPowm"), reporter.Cpu("BM_Decrypt") / reporter.Cpu("BM_GmpPowm"));
  }
  if (ours > 0 && before > 0) {
    // Here the older time is the numerator, so larger is better: 500 us against 100 us prints
    // 5.0x.
    std::printf("Digit-by-digit Decrypt %.1f us / Decrypt: %.1fx faster (goal at least 5x)\n", before, before / ours);
    std::printf("  in process CPU time: %.1fx\n", reporter.Cpu("BM_ReferenceDecrypt") / reporter.Cpu("BM_Decrypt"));
  }
  benchmark::Shutdown();
  return 0;
}
