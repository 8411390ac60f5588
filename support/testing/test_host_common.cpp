/*
 * Points each of the platform's temporary-directory variables at one folder while a
 * ScopedTempDirectory lives, saving every old value first and restoring or unsetting it when
 * destroyed.
 */
#include <cstdlib>

#include "support/testing/test_host.h"

namespace vocabulor::testing {
namespace {
// Saved in place of an unset variable, so the destructor can tell it from one set to an empty
// value.
constexpr char kUnset[] = "\1";
}

// The variables that name the temporary directory on this platform.
const std::vector<std::string>& temp_directory_variables();

ScopedTempDirectory::ScopedTempDirectory(const std::string& directory) {
  for (const std::string& name : temp_directory_variables()) {
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? old : kUnset);
    set_environment(name.c_str(), directory.c_str());
  }
}

ScopedTempDirectory::~ScopedTempDirectory() {
  for (const auto& [name, value] : saved_) {
    set_environment(name.c_str(), value == kUnset ? nullptr : value.c_str());
  }
}

}  // namespace vocabulor::testing
