// The random numbers behind random value operands: the runtime's rand, seeded with the time at
// start-up; tests seed it themselves.
#pragma once

#include <cstdint>
#include <random>

class CScriptRandom {
 public:
  explicit CScriptRandom(uint32_t seed = 1) : m_engine(seed) {}
  void Seed(uint32_t seed) { m_engine.seed(seed); }
  // 0 … 0x7FFFFFFF, like rand on a 31-bit runtime.
  uint32_t Next() { return uint32_t(m_engine()) & 0x7FFFFFFFu; }

 private:
  std::minstd_rand m_engine;
};
