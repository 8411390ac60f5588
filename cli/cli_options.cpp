/*
 * Turns argv into CliOptions: run settings, the memory cap, quiet mode and the help and version
 * requests. parse_cli_options walks the arguments once. An option's value may follow '=' or come
 * as the next argument, which option_name and take_value resolve. Flags only set booleans, and any
 * other argument is the source path, then the output path. After "--", every argument is taken as
 * a path. Parsing stops at the first error with a one-line reason, and help or version skip the
 * check that both paths were given.
 */
#include "cli/cli_options.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vocabulor {
namespace {

bool parse_limit(const char* text, uint32_t& value) {
  // A null or empty text is not a number.
  if (text == nullptr || *text == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  // More than two digits is refused before conversion, so strtoul never sees a long number; a
  // leading zero such as "04" still reads as 4.
  if (strlen(text) > 2) return false;
  value = static_cast<uint32_t>(strtoul(text, nullptr, 10));
  // value is written even when it falls outside the range and false is returned; the caller then
  // fails with an error anyway.
  return value >= kMinWordLimit && value <= kMaxWordLimit;
}

// A size in bytes with an optional K, M or G suffix (powers of 1024); false
// for anything else, zero, or a size that does not fit in 64 bits.
bool parse_size(const char* text, uint64_t& bytes) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  uint64_t value = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // The check runs before multiplying, because value * 10 + digit could overflow past this
    // bound; it also refuses a few sizes that would just fit.
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  }
  unsigned shift = 0;
  if (*p != '\0') {
    const char* suffixes = "KMG";
    // Lower-case k, m and g are raised to upper case by subtracting 32, so either case matches
    // "KMG".
    const char* found = strchr(suffixes, *p == 'k' || *p == 'm' || *p == 'g' ? *p - 32 : *p);
    // The suffix must be the last character: "64MB" and "64X" both fail.
    if (found == nullptr || p[1] != '\0') return false;
    // The suffix's place in "KMG" sets the shift: K is 10, M is 20, G is 30. For example, "64M"
    // becomes 64 << 20 = 67,108,864 bytes.
    shift = 10u * static_cast<unsigned>(found - suffixes + 1);
  }
  // A value above UINT64_MAX >> shift would lose high bits when shifted, so it is refused, as is
  // zero.
  if (value == 0 || value > (UINT64_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

// Returns false for anything that is not a flag, so parse_cli_options goes on to its later cases.
bool set_flag(const std::string& arg, RunSettings& s, bool& quiet) {
  if (arg == "--break-apostrophe") s.break_apostrophe = true;
  else if (arg == "--break-hyphen") s.break_hyphen = true;
  else if (arg == "--break-underscore") s.break_underscore = true;
  else if (arg == "--case-insensitive") s.case_insensitive = true;
  else if (arg == "--word-size") s.show_word_size = true;
  else if (arg == "--quiet") quiet = true;
  else return false;
  return true;
}

// Splits "--name=value" into name and value; `value` stays null otherwise.
std::string option_name(const char* arg, const char*& value) {
  const char* equals = strchr(arg, '=');
  // Arguments without a leading "--" or without '=' come back whole. For example, "--min=5" gives
  // the name "--min" and the value "5".
  if (strncmp(arg, "--", 2) != 0 || equals == nullptr) return arg;
  value = equals + 1;
  return std::string(arg, static_cast<size_t>(equals - arg));
}

bool take_value(int argc, char** argv, int& i, const char*& value) {
  // A value given after '=' wins. Otherwise the next argv entry is consumed, and i advances past
  // it.
  if (value != nullptr) return true;
  // An option in last place has no value to take, which the caller reports as a usage error.
  if (i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

}  // namespace

const char* cli_usage() {
  return "usage: vocabulor-cli [options] SOURCE OUTPUT\n"
         "Writes each distinct word of SOURCE once, in order of first appearance, to OUTPUT.\n"
         "  --min N               shortest word to keep, 4..10 (default 4)\n"
         "  --max N               longest word to keep, 4..10 (default 10)\n"
         "  --break-apostrophe    apostrophes split words (default: they join)\n"
         "  --break-hyphen        hyphens and dashes split words\n"
         "  --break-underscore    underscores split words\n"
         "  --stop-words none|internal   drop the built-in English stop words\n"
         "  --case-insensitive    fold words to lower case\n"
         "  --word-size           start each line with the word's length\n"
         "  --memory SIZE         cap of the run's memory budget, bytes or with K, M, G\n"
         "                        (default 256M; past it the index reads pages from disk)\n"
         "  --quiet               no progress bar\n"
         "  --help, --version\n";
}

bool parse_cli_options(int argc, char** argv, CliOptions& options, std::string& error) {
  RunSettings& s = options.settings;
  int positional = 0;
  bool only_positional = false;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    // After "--", option_name is not applied, so an argument such as "--a=b" keeps its '=' as part
    // of a path.
    std::string arg = only_positional ? argv[i] : option_name(argv[i], value);
    if (!only_positional && arg == "--") {
      only_positional = true;
    } else if (!only_positional && (arg == "--help" || arg == "-h")) {
      options.show_help = true;
    } else if (!only_positional && arg == "--version") {
      options.show_version = true;
    } else if (!only_positional && (arg == "--min" || arg == "--max")) {
      uint32_t& limit = arg == "--min" ? s.min_length : s.max_length;
      // The limit is written straight into the setting that --min or --max names.
      if (!take_value(argc, argv, i, value) || !parse_limit(value, limit)) {
        error = arg + " takes a whole number between 4 and 10";
        return false;
      }
    } else if (!only_positional && arg == "--memory") {
      if (!take_value(argc, argv, i, value) || !parse_size(value, options.limits.memory_budget)) {
        error = "--memory takes a size such as 64M";
        return false;
      }
    } else if (!only_positional && arg == "--stop-words") {
      if (!take_value(argc, argv, i, value) ||
          (strcmp(value, "none") != 0 && strcmp(value, "internal") != 0)) {
        error = "--stop-words takes none or internal";
        return false;
      }
      // "internal" becomes 1 and "none" becomes 0.
      s.stop_words = strcmp(value, "internal") == 0 ? 1 : 0;
    } else if (!only_positional && set_flag(arg, s, options.quiet) && value == nullptr) {
    } else if (!only_positional && arg.size() > 1 && arg[0] == '-') {
      // A known flag given with a value, such as "--quiet=1", also ends here, even though set_flag
      // has already set it.
      error = "unknown option " + std::string(argv[i]);
      return false;
    } else {
      std::string& path = positional == 0 ? s.source_path : s.output_path;
      if (positional >= 2) {
        error = "too many arguments";
        return false;
      }
      path = argv[i];
      // The check follows the assignment, so an over-long path stays in the settings while false
      // is returned.
      if (path.size() > kMaxPathChars) {
        error = "a path may hold at most 260 characters";
        return false;
      }
      ++positional;
    }
  }
  // Help or version needs no SOURCE and OUTPUT.
  if (options.show_help || options.show_version) return true;
  if (positional != 2) {
    error = "expected SOURCE and OUTPUT";
    return false;
  }
  return true;
}

}  // namespace vocabulor
