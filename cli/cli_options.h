#pragma once

#include <string>

#include "app/run_limits.h"
#include "app/run_settings.h"

namespace vocabulor {

struct CliOptions {
  RunSettings settings;
  RunLimits limits;  // --memory sets the cap of the run's memory budget
  bool quiet = false;
  bool show_help = false;
  bool show_version = false;
};

// Parses argv. On a usage error returns false with a one-line reason.
bool parse_cli_options(int argc, char** argv, CliOptions& options, std::string& error);

const char* cli_usage();

}  // namespace vocabulor
