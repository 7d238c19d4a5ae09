/*
 * Draws uniform integers from one process-wide generator, which a bound object can replace.
 */
#include "common/Random.h"

#include <chrono>

namespace wimmelo {
namespace {
StdRandom g_random;
IRandom* g_bound = nullptr;
}  // namespace

int32_t StdRandom::Random(int32_t n) {
  // For n = 0 the range would be 0 to -1, which the distribution does not allow.
  if (n <= 0) return 0;
  std::uniform_int_distribution<int32_t> dist(0, n - 1);
  return dist(engine_);
}

void StdRandom::Randomize() {
  engine_.seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

IRandom& CurrentRandom() { return g_bound ? *g_bound : g_random; }
void BindRandom(IRandom* random) { g_bound = random; }
// Reseeds the process generator even while another is bound.
void Randomize() { g_random.Randomize(); }

}  // namespace wimmelo
