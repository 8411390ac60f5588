#pragma once

// A run of keys handed to the index at once: the caller's keys, in ascending
// order of the index's comparison and distinct, and where the index reports
// what became of each one.

#include <cstdint>

namespace vocabulor {

enum class RunMode : uint8_t {
  Insert,  // a present key stays as it is
  Count,   // a present key's value grows by the run's value for it
};

// value + amount, stopping at 0xFFFFFFFF: stored counts never wrap.
inline uint32_t saturating_add(uint32_t value, uint32_t amount) {
  return value > 0xFFFFFFFFu - amount ? 0xFFFFFFFFu : value + amount;
}

class KeyRun {
 public:
  virtual ~KeyRun() = default;
  virtual uint32_t size() const = 0;
  virtual const void* key(uint32_t i) const = 0;
  // The value a new key is stored with; when counting, also the amount added
  // to a present key's value.
  virtual uint32_t value(uint32_t i) const = 0;
  // Key i is settled: `added` when the index did not hold it before; `stored`
  // is the value the index now holds with it.
  virtual void settled(uint32_t i, bool added, uint32_t stored) = 0;
};

}  // namespace vocabulor
