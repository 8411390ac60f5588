/*
 * Turns a command line into CliOptions. getopt_long walks argv against the option table, and
 * apply_option checks each recognised option's value and stores it in RunSettings, RunLimits or
 * the CLI flags; once the scan ends, the operands that remain are split into sources and an
 * output. Any refusal stops the work at once with a one-line message in `error`, and options
 * applied before it stay applied. getopt's globals (optind, optarg, optopt, opterr) are shared
 * state: parse_cli_options resets them before scanning, and the message helpers read them right
 * after a refusal. cli_usage builds its text from the same limits the parsers enforce.
 */
#include "ui/cli/cli_options.h"

#include <getopt.h>

#include <cstdint>

#include <cstring>
#include <string>
#include <vector>

#include "support/ascii_case.h"

namespace vocabulor {
namespace {

// Values start at 256 so that no long-only option can be confused with a one-byte short option
// letter such as 'o' or 'h', or with the '?' and ':' codes that getopt_long returns.
enum LongOnly {
  kMin = 256, kMax, kBreakApostrophe, kBreakHyphen, kBreakUnderscore, kStopWords,
  kCaseInsensitive, kWordSize, kCount, kLf, kStats, kQuiet, kMemory, kEncoding, kMerge, kThreads, kVersion,
};

// getopt_long reads this table, and so do unknown_option, which lists the matches for an ambiguous
// prefix, and missing_argument, which names an option from its value. The all-null entry ends the
// table, and both loops skip it by its null name.
const struct option kOptions[] = {
    {"min", required_argument, nullptr, kMin},
    {"max", required_argument, nullptr, kMax},
    {"break-apostrophe", no_argument, nullptr, kBreakApostrophe},
    {"break-hyphen", no_argument, nullptr, kBreakHyphen},
    {"break-underscore", no_argument, nullptr, kBreakUnderscore},
    {"stop-words", required_argument, nullptr, kStopWords},
    {"case-insensitive", no_argument, nullptr, kCaseInsensitive},
    {"word-size", no_argument, nullptr, kWordSize},
    {"count", no_argument, nullptr, kCount},
    {"lf", no_argument, nullptr, kLf},
    {"stats", no_argument, nullptr, kStats},
    {"quiet", no_argument, nullptr, kQuiet},
    {"memory", required_argument, nullptr, kMemory},
    {"encoding", required_argument, nullptr, kEncoding},
    {"merge", no_argument, nullptr, kMerge},
    {"threads", required_argument, nullptr, kThreads},
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A whole number from `low` to `high`, in decimal digits only; leading
// zeros are allowed ("010" is ten).
bool parse_whole_number(const char* text, uint32_t low, uint32_t high, uint32_t& value) {
  // Empty text is refused here, because the loop below would otherwise accept it as zero.
  if (*text == '\0') return false;
  uint32_t parsed = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    parsed = parsed * 10 + static_cast<uint32_t>(*p - '0');
    // Stopping as soon as the value passes `high` refuses a long number early; with high 255,
    // "256" fails at its last digit, while "0255" passes because leading zeros keep parsed at 0.
    if (parsed > high) return false;
  }
  value = parsed;
  // `low` is checked only at the end, because the value grows digit by digit; with low 1, "0" and
  // "00" are refused.
  return parsed >= low;
}

bool parse_limit(const char* text, uint32_t& value) {
  return parse_whole_number(text, kMinWordLimit, kMaxWordLimit, value);
}

// A size in bytes with an optional K, M or G suffix (powers of 1024); false
// for anything else, zero, or a size that does not fit in 64 bits.
bool parse_size(const char* text, uint64_t& bytes) {
  // The first character must be a digit, so a sign, a space or a bare suffix such as "M" is
  // refused.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  uint64_t value = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Refusing once the value exceeds (UINT64_MAX - 9) / 10 guarantees that value * 10 plus any
    // digit still fits in 64 bits.
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  }
  unsigned shift = 0;
  if (*p != '\0') {
    const char* suffixes = "kmg";
    const char* found = strchr(suffixes, ascii_lower(*p));
    if (found == nullptr || p[1] != '\0') return false;
    // The suffix's place in "kmg", plus one, times 10 gives a shift of 10, 20 or 30; "64M" finds
    // index 1, so the shift is 20 and the size is 64 << 20 = 67108864.
    shift = 10u * static_cast<unsigned>(found - suffixes + 1);
  }
  // A value above UINT64_MAX >> shift would lose its high bits when shifted, so it is refused;
  // "0K" is refused as zero.
  if (value == 0 || value > (UINT64_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

// none, internal, FILE or internal,FILE. A file named like a keyword is
// given with a directory, e.g. ./none.
bool parse_stop_words(const char* text, RunSettings& s) {
  // Both fields are reset first, so that a repeated --stop-words replaces the earlier choice
  // instead of mixing with it.
  s.stop_words = kStopWordsNone;
  s.stop_word_file.clear();
  if (strcmp(text, "none") == 0) return true;
  // "internal" counts only as a whole word or before a comma, so "internals" or "internal.txt"
  // fall through to the file branch.
  if (strncmp(text, "internal", 8) == 0 && (text[8] == '\0' || text[8] == ',')) {
    s.stop_words = kStopWordsInternal;
    text += text[8] == ',' ? 9 : 8;
    // After the advance, text[-1] is ',' only when a comma followed; plain "internal" ends here,
    // and "internal,FILE" goes on with FILE.
    if (text[-1] != ',') return true;
  }
  // The file name must be non-empty and within the platform's path limit; "internal," with nothing
  // after it fails here.
  if (*text == '\0' || platform_path_length(text) > platform_max_path_chars()) return false;
  s.stop_word_file = text;
  return true;
}

// The option argv[optind - 1] named, for a message.
std::string offending(int argc, char** argv) {
  // The bounds check gives an empty string whenever optind - 1 does not index an argument after
  // the program name.
  int at = optind - 1;
  return at >= 1 && at < argc ? argv[at] : "";
}

// What was wrong with the option getopt_long refused: an unknown letter of a
// cluster (-hv), a value given to an option that takes none, a prefix of
// several long options, or an unknown name.
std::string unknown_option(int argc, char** argv) {
  const std::string arg = offending(argc, argv);
  // For a short option, optopt holds the refused letter, so "-hv" gives "unknown option -v";
  // otherwise the whole argument is quoted.
  if (arg.rfind("--", 0) != 0) return optopt != 0 ? std::string("unknown option -") + static_cast<char>(optopt)
                                                  : "unknown option " + arg;
  // The name is the text between "--" and any '='. Without an '=', find returns npos, and the
  // count npos - 2 runs to the end; "--co=3" gives "co".
  const std::string name = arg.substr(2, arg.find('=') - 2);
  // Here optopt is nonzero for a long option that getopt_long found, so together with an '=' the
  // refusal was a value that the option does not take.
  if (optopt != 0 && arg.find('=') != std::string::npos) return "--" + name + " takes no value";
  std::string candidates;
  int matches = 0;
  // Each option whose name starts with the given prefix is counted and listed; "--m" matches min,
  // max, memory and merge, which gives the ambiguity message below.
  for (const struct option& o : kOptions) {
    if (o.name == nullptr || strncmp(o.name, name.c_str(), name.size()) != 0) continue;
    candidates += std::string(matches++ == 0 ? "" : ", ") + "--" + o.name;
  }
  if (matches > 1) return "ambiguous option --" + name + " (could be " + candidates + ")";
  return "unknown option " + arg;
}

// getopt_long reports ':' for an option without its value; some C libraries
// also for a value given to an option that takes none.
std::string missing_argument(int value) {
  // The option whose val equals the reported value is found, and its has_arg tells which of the
  // two refusals happened; if no entry carries that value, the generic message at the end is used.
  for (const struct option& o : kOptions) {
    if (o.name != nullptr && o.val == value) {
      return std::string("--") + o.name + (o.has_arg == no_argument ? " takes no value" : " takes a value");
    }
  }
  return "an option takes a value";
}

// Options that take a value parse it into their field and set `error` when it is refused; flag
// options only set their field to true.
bool apply_option(int option, const char* value, CliOptions& options, std::string& error) {
  RunSettings& s = options.settings;
  switch (option) {
    case kMin:
    case kMax:
      // One parser serves both limits and writes straight into min_length or max_length; whether
      // min is at most max is checked only after the whole scan.
      if (parse_limit(value, option == kMin ? s.min_length : s.max_length)) return true;
      error = std::string(option == kMin ? "--min" : "--max") + " takes a whole number between " +
              std::to_string(kMinWordLimit) + " and " + std::to_string(kMaxWordLimit);
      return false;
    case kStopWords:
      if (parse_stop_words(value, s)) return true;
      error = "--stop-words takes none, internal, FILE or internal,FILE";
      return false;
    case kMemory:
      if (parse_size(value, options.limits.memory_budget)) return true;
      error = "--memory takes a size such as 64M (K, M or G)";
      return false;
    case kThreads:
      if (parse_whole_number(value, 1, kMaxThreads, s.threads)) return true;
      error = "--threads takes a whole number between 1 and " + std::to_string(kMaxThreads);
      return false;
    case kEncoding:
      if (parse_encoding_option(value, s.encoding)) return true;
      error = "--encoding takes auto, ascii, utf-8, utf-16 or windows-1252";
      return false;
    case 'o':
      // The name is stored as given, and a later -o replaces an earlier one; place_operands checks
      // it for emptiness and length.
      s.output_path = value;
      return true;
    case kBreakApostrophe: s.break_apostrophe = true; return true;
    case kBreakHyphen: s.break_hyphen = true; return true;
    case kBreakUnderscore: s.break_underscore = true; return true;
    case kCaseInsensitive: s.case_insensitive = true; return true;
    case kWordSize: s.show_word_size = true; return true;
    case kCount: s.list_counts = true; return true;
    case kLf: s.lf_line_ends = true; return true;
    case kMerge: s.merge_lists = true; return true;
    case kStats: options.show_stats = true; return true;
    case kQuiet: options.quiet = true; return true;
    case 'h': options.show_help = true; return true;
    case kVersion: options.show_version = true; return true;
    default: return false;
  }
}

// Sources and output from the operands: SOURCE OUTPUT, or SOURCE... after -o.
bool place_operands(const std::vector<std::string>& operands, bool output_given, RunSettings& s,
                    std::string& error) {
  // The operands are copied so that the output can be popped off and the output path pushed on
  // without touching the caller's list.
  std::vector<std::string> sources = operands;
  if (!output_given) {
    // Without -o there must be exactly two operands: "a.txt b.txt" makes a.txt the source and
    // b.txt the output, and three operands are refused.
    if (operands.size() != 2) {
      error = "expected SOURCE and OUTPUT, or -o OUTPUT and SOURCE...";
      return false;
    }
    s.output_path = sources.back();
    sources.pop_back();
  } else if (sources.empty()) {
    error = "expected at least one SOURCE";
    return false;
  }
  int standard_inputs = 0;
  for (const std::string& path : sources) {
    if (path == "-") ++standard_inputs;
  }
  // Each "-" stands for standard input, which can be consumed only once.
  if (standard_inputs > 1) {
    error = "standard input (-) can be read once only";
    return false;
  }
  // This catches both "-o ''" and an empty second operand.
  if (s.output_path.empty()) {
    error = "the output may not be an empty name";
    return false;
  }
  const size_t longest = platform_max_path_chars();
  // The output is appended for a moment so that one loop checks the length of every path; it is
  // popped again afterwards, leaving only sources.
  sources.push_back(s.output_path);
  for (const std::string& path : sources) {
    if (platform_path_length(path.c_str()) > longest) {
      error = "a path may hold at most " + std::to_string(longest) + " characters";
      return false;
    }
  }
  sources.pop_back();
  // sources is non-empty here: with two operands one remains after the output, and with -o an
  // empty list was already refused.
  s.source_path = sources.front();
  s.more_sources.assign(sources.begin() + 1, sources.end());
  return true;
}

}  // namespace

// The function-local statics are built on the first call, so the returned pointer stays valid for
// the rest of the program.
const char* cli_usage() {
  // The word lengths come from the limits, so the text cannot drift from them.
  static const std::string lengths =
      std::to_string(kMinWordLimit) + ".." + std::to_string(kMaxWordLimit);
  static const std::string usage =
         "usage: vocabulor-cli [options] SOURCE OUTPUT\n"
         "       vocabulor-cli [options] -o OUTPUT SOURCE...\n"
         "Writes each distinct word of the sources once, in order of first appearance,\n"
         "to OUTPUT. A SOURCE or OUTPUT of - is standard input or output. A file is\n"
         "read in place, standard input from a pipe and a FIFO as a stream, of any\n"
         "size; gzip data (known by its bytes) is decompressed as it is read.\n"
         "  --min N               shortest word to keep, " + lengths + " (default " +
         std::to_string(RunSettings{}.min_length) + ")\n"
         "  --max N               longest word to keep, " + lengths + " (default " +
         std::to_string(RunSettings{}.max_length) + ")\n"
         "  --break-apostrophe    apostrophes split words (default: they join)\n"
         "  --break-hyphen        hyphens and dashes split words\n"
         "  --break-underscore    underscores split words\n"
         "  --stop-words LIST     none (default), internal (84 English words), FILE,\n"
         "                        or internal,FILE; FILE holds words separated by\n"
         "                        spaces or lines, lines starting with # are comments\n"
         "  --case-insensitive    fold words to lower case\n"
         "  --encoding ENC        how sources are read: auto (default: decided for each\n"
         "                        source from its bytes; for a stream at its first byte\n"
         "                        past ASCII), ascii, utf-8, utf-16 or windows-1252;\n"
         "                        decoded words are written in UTF-8\n"
         "  --word-size           start each line with the word's length\n"
         "  --count               start each line with the word's number of occurrences\n"
         "  --lf                  end lines with LF (default: CR LF)\n"
         "  --merge               the sources are lists written with these word settings\n"
         "                        (with or without --count and --word-size, LF or CR LF):\n"
         "                        writes the list of all their texts, in order; with\n"
         "                        --count the lists must have counts, which add up\n"
         "  -o, --output OUTPUT   the output; all operands are then sources\n"
         "  --memory SIZE         cap of the run's memory budget, bytes or with K, M, G\n"
         "                        (default 256M; past it the index reads pages from disk)\n"
         "  --threads N           threads that share the reading of a file (default: one\n"
         "                        per processor, at most " + std::to_string(kMaxDefaultThreads) + "); the list is the same\n"
         "                        for any number; standard input and gzip use one\n"
         "  --stats               print a summary on standard error at the end\n"
         "  --quiet               no progress bar\n"
         "  -h, --help, --version\n"
         "Example: vocabulor-cli --count --lf -o - notes.txt draft.txt | sort -rn | head\n";
  return usage.c_str();
}

bool parse_cli_options(int argc, char** argv, CliOptions& options, std::string& error) {
  RunSettings& s = options.settings;
  // These two settings apply to the command line only; the parsed options below do not touch them.
  s.dash_is_standard_stream = true;
  s.empty_source_adds_nothing = true;
  bool output_given = false;
  // With opterr at 0, getopt_long prints nothing itself, so this code writes all the messages.
  opterr = 0;
  optind = 0;  // a fresh scan, also when called twice
  int option;
  // The leading ':' in the option string makes getopt_long return ':' instead of '?' when a value
  // is missing, which gives the two branches below.
  while ((option = getopt_long(argc, argv, ":o:h", kOptions, nullptr)) != -1) {
    if (option == ':') {
      error = missing_argument(optopt);
      return false;
    }
    if (option == '?') {
      error = unknown_option(argc, argv);
      return false;
    }
    // place_operands needs to know this, because without -o the last operand is taken as the
    // output.
    if (option == 'o') output_given = true;
    if (!apply_option(option, optarg, options, error)) return false;
  }
  // Help and version skip the range and operand checks, so "--help" alone succeeds with no
  // operands.
  if (options.show_help || options.show_version) return true;
  // Comparing the lengths only after the scan lets --min and --max come in any order; "--max 3
  // --min 5" is still refused here.
  if (s.min_length > s.max_length) {
    error = "--min " + std::to_string(s.min_length) + " is above --max " + std::to_string(s.max_length);
    return false;
  }
  // getopt_long moves the operands to the end of argv, so everything from optind on is an operand,
  // wherever it stood on the command line.
  std::vector<std::string> operands(argv + optind, argv + argc);
  return place_operands(operands, output_given, s, error);
}

}  // namespace vocabulor
