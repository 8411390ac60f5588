#pragma once

#include <cstdint>

namespace vocabulor {

// Puts the `count` pointers of `words` in a random order, seeding
// process_generator() from the calendar clock's whole seconds on every call
// (also when count is 0 or less, which leaves the array untouched). The
// pointers are moved, never read through.
void shuffle_words(const char** words, int32_t count);

// The same with the clock reading given: the order depends on it alone.
void shuffle_words(const char** words, int32_t count, uint32_t clock_seconds);

}  // namespace vocabulor
