#pragma once

#include <cstdint>

namespace vocabulor {

// The 32-bit Mersenne Twister MT19937 with its reference seeding; its output
// for a seed is that of the reference generator. A generator that was never
// seeded seeds itself with 5489 at its first draw.
class Mt19937 {
 public:
  static constexpr int32_t kStateWords = 624;
  static constexpr uint32_t kDefaultSeed = 5489u;

  constexpr Mt19937() = default;

  // Restarts the sequence from `s`; the next draw regenerates the state.
  void seed(uint32_t s);
  // Returns the next 32-bit output.
  uint32_t next();

 private:
  void regenerate();

  uint32_t state_[kStateWords] = {};
  // Next state word to hand out; kStateWords when the state is used up or
  // just seeded, kStateWords + 1 when never seeded.
  int32_t index_ = kStateWords + 1;
};

// The process's one generator; only shuffle_words draws from it.
Mt19937& process_generator();

}  // namespace vocabulor
