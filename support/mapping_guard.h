#pragma once

// Reading a mapped file that another program truncates raises SIGBUS. This
// guard turns such a fault, inside a given address range and during a given
// call, into a plain "false" result instead of a crash.

#include <cstdint>
#include <type_traits>

namespace vocabulor {

// Runs body(context). Returns true when it finished; false when a read from
// [base, base + size) faulted because the file behind it shrank. `body` must
// not own anything with a destructor across the reads it makes of the range:
// the fault returns straight to this function.
bool run_guarding_mapping(const uint8_t* base, uint64_t size, void (*body)(void*), void* context);

// The same for a callable: run_guarding_mapping(base, size, [&] { ... }).
template <class Body>
bool run_guarding_mapping(const uint8_t* base, uint64_t size, Body&& body) {
  using Callable = std::remove_reference_t<Body>;
  return run_guarding_mapping(base, size, [](void* context) { (*static_cast<Callable*>(context))(); },
                              const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace vocabulor
