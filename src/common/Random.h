#pragma once
// The program's pseudo-random generator, injectable so that draws and shuffles
// are reproducible in tests.
#include <cstdint>
#include <random>

namespace wimmelo {

class IRandom {
 public:
  virtual ~IRandom() = default;
  // A uniform integer in 0 .. n-1; 0 when n <= 0.
  virtual int32_t Random(int32_t n) = 0;
};

class StdRandom : public IRandom {
 public:
  explicit StdRandom(uint64_t seed = 1) : engine_(seed) {}
  int32_t Random(int32_t n) override;
  void Seed(uint64_t seed) { engine_.seed(seed); }
  void Randomize();  // seeds from the clock

 private:
  std::mt19937_64 engine_;
};

IRandom& CurrentRandom();
void BindRandom(IRandom* random);  // nullptr restores the process generator
// Seeds the process generator from the clock.
void Randomize();

}  // namespace wimmelo
