#pragma once

#include <cstdint>
#include <string>

#include "engine/run_limits.h"
#include "engine/run_settings.h"

namespace vocabulor {

struct CliOptions {
  RunSettings settings;
  RunLimits limits;  // --memory sets the cap of the run's memory budget
  bool quiet = false;
  bool show_stats = false;
  bool show_help = false;
  bool show_version = false;
};

// Parses argv as getopt_long does (options and operands in any order, "--"
// ends the options, long options may be abbreviated). On a usage error
// returns false with a one-line reason.
bool parse_cli_options(int argc, char** argv, CliOptions& options, std::string& error);

const char* cli_usage();

}  // namespace vocabulor
