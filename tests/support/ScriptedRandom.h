#pragma once
// A random source that gives the values of a script, in order, and notes every
// range it was asked for; 0 once the script is used up. While alive it is the
// process's bound random source.
#include <deque>
#include <vector>

#include "common/Random.h"

namespace wimmelo::test {

class ScriptedRandom : public IRandom {
 public:
  explicit ScriptedRandom(std::deque<int32_t> script = {}) : script_(std::move(script)) { BindRandom(this); }
  ~ScriptedRandom() override { BindRandom(nullptr); }
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  void Add(int32_t value) { script_.push_back(value); }
  // A value outside 0 .. n-1 is handed out as it is, for the caller to cope with.
  int32_t Random(int32_t n) override {
    asked_.push_back(n);
    if (script_.empty()) return 0;
    const int32_t v = script_.front();
    script_.pop_front();
    return v;
  }
  const std::vector<int32_t>& Asked() const { return asked_; }
  size_t Left() const { return script_.size(); }

 private:
  std::deque<int32_t> script_;
  std::vector<int32_t> asked_;
};

}  // namespace wimmelo::test
