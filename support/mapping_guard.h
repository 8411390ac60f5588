#pragma once

// Reading a mapped file that another program truncates raises SIGBUS. This
// guard turns such a fault, inside a given address range and during a given
// call, into a plain "false" result instead of a crash.

#include <cstdint>
#include <type_traits>

namespace vocabulor {

// The mapped bytes a guard covers. A body that maps views as it goes moves
// the range it was given (support/mapped_view.h): a fault is matched against
// the range as it stands when the fault happens.
struct MappedRange {
  const uint8_t* base = nullptr;
  uint64_t size = 0;
};

// Runs body(context) guarding `*range` (nothing when null).
bool run_guarding_mapping(const MappedRange* range, void (*body)(void*), void* context);

// Runs body(context). Returns true when it finished; false when a read from
// [base, base + size) faulted because the file behind it shrank. `body` must
// not own anything with a destructor across the reads it makes of the range:
// the fault returns straight to this function.
bool run_guarding_mapping(const uint8_t* base, uint64_t size, void (*body)(void*), void* context);

// The same for a callable: run_guarding_mapping(range, [&] { ... }).
template <class Body>
bool run_guarding_mapping(const MappedRange* range, Body&& body) {
  using Callable = std::remove_reference_t<Body>;
  return run_guarding_mapping(range, [](void* context) { (*static_cast<Callable*>(context))(); },
                              const_cast<void*>(static_cast<const void*>(&body)));
}
template <class Body>
bool run_guarding_mapping(const uint8_t* base, uint64_t size, Body&& body) {
  const MappedRange range{base, size};
  return run_guarding_mapping(&range, static_cast<Body&&>(body));
}

}  // namespace vocabulor
