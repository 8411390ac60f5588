#include "support/user_settings_place.h"

#include <cstdlib>

namespace vocabulor {
namespace {

// An unset or empty variable counts as absent; so does a relative path,
// which the XDG rules tell programs to ignore.
const char* absolute_variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

Status user_settings_place(std::string* folder, std::string* file) {
  std::string base;
  if (const char* config = absolute_variable("XDG_CONFIG_HOME")) {
    base = config;
  } else if (const char* home = absolute_variable("HOME")) {
    base = std::string(home) + "/.config";
  } else {
    return Status::failure(StatusCode::NotFound, "Neither XDG_CONFIG_HOME nor HOME is set");
  }
  *folder = base + "/vocabulor";
  *file = *folder + "/vocabulor.ini";
  return Status();
}

}  // namespace vocabulor
