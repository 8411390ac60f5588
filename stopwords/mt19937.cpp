#include "stopwords/mt19937.h"

namespace vocabulor {
namespace {

constexpr int32_t kN = Mt19937::kStateWords;
constexpr int32_t kM = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
constexpr uint32_t kTwist[2] = {0u, 0x9908b0dfu};

// The twisted contribution of the pair (state[kk], state[kk + 1]).
inline uint32_t twist(uint32_t current, uint32_t following) {
  const uint32_t y = (current & kUpperMask) | (following & kLowerMask);
  return (y >> 1) ^ kTwist[y & 1u];
}

constinit Mt19937 the_generator;

}  // namespace

void Mt19937::seed(uint32_t s) {
  state_[0] = s;
  for (int32_t i = 1; i < kN; ++i) {
    const uint32_t previous = state_[i - 1];
    state_[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
  }
  index_ = kN;
}

// In place, in increasing order: from kk = kN - kM on, the word kM ahead has
// already been regenerated in this pass, and the last word pairs with the new
// state_[0].
void Mt19937::regenerate() {
  int32_t kk = 0;
  for (; kk < kN - kM; ++kk) {
    state_[kk] = state_[kk + kM] ^ twist(state_[kk], state_[kk + 1]);
  }
  for (; kk < kN - 1; ++kk) {
    state_[kk] = state_[kk + kM - kN] ^ twist(state_[kk], state_[kk + 1]);
  }
  state_[kN - 1] = state_[kM - 1] ^ twist(state_[kN - 1], state_[0]);
  index_ = 0;
}

uint32_t Mt19937::next() {
  if (index_ >= kN) {
    if (index_ == kN + 1) {
      seed(kDefaultSeed);
    }
    regenerate();
  }
  uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

Mt19937& process_generator() { return the_generator; }

}  // namespace vocabulor
