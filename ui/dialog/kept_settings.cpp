#include "ui/dialog/kept_settings.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "support/path_limit.h"

namespace vocabulor {
namespace {

constexpr char kSection[] = "[Vocabulor]";

// One line of the file: its key, how the value is written and how it is
// read back (false: the text is no value of this key, which stays as it is).
struct Field {
  const char* key;
  std::function<std::string(const KeptSettings&)> format;
  std::function<bool(std::string_view, KeptSettings&)> parse;
};

bool parse_integer(std::string_view text, int32_t low, int32_t high, int32_t* value) {
  if (text.empty() || text.size() > 3) return false;
  int32_t parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

Field flag(const char* key, bool RunSettings::*member) {
  return {key, [member](const KeptSettings& k) { return std::string((k.run.*member) ? "1" : "0"); },
          [member](std::string_view text, KeptSettings& k) {
            int32_t value = 0;
            if (!parse_integer(text, 0, 1, &value)) return false;
            k.run.*member = value == 1;
            return true;
          }};
}

Field length(const char* key, uint32_t RunSettings::*member) {
  return {key, [member](const KeptSettings& k) { return std::to_string(k.run.*member); },
          [member](std::string_view text, KeptSettings& k) {
            int32_t value = 0;
            if (!parse_integer(text, static_cast<int32_t>(kMinWordLimit),
                               static_cast<int32_t>(kMaxWordLimit), &value)) {
              return false;
            }
            k.run.*member = static_cast<uint32_t>(value);
            return true;
          }};
}

Field choice(const char* key, int32_t RunSettings::*member, int32_t high) {
  return {key, [member](const KeptSettings& k) { return std::to_string(k.run.*member); },
          [member, high](std::string_view text, KeptSettings& k) {
            return parse_integer(text, 0, high, &(k.run.*member));
          }};
}

// A path is kept as it is; one that a line cannot hold, or that is longer
// than the edits take, is not kept.
bool fits_a_line(std::string_view path) {
  return path.find_first_of("\r\n") == std::string_view::npos &&
         platform_path_length(std::string(path).c_str()) <= kMaxPathChars;
}

// `get` gives the path's member of the settings, const or not.
template <typename Get>
Field path(const char* key, Get get) {
  return {key, [get](const KeptSettings& k) { return fits_a_line(get(k)) ? get(k) : std::string(); },
          [get](std::string_view text, KeptSettings& k) {
            if (!fits_a_line(text)) return false;
            get(k) = std::string(text);
            return true;
          }};
}

std::span<const Field> fields() {
  static const Field kFields[] = {
      path("source", [](auto& k) -> auto& { return k.run.source_path; }),
      path("output", [](auto& k) -> auto& { return k.run.output_path; }),
      path("stop_list", [](auto& k) -> auto& { return k.run.stop_list_path; }),
      path("chooser_folder", [](auto& k) -> auto& { return k.chooser_folder; }),
      length("min", &RunSettings::min_length),
      length("max", &RunSettings::max_length),
      flag("break_apostrophe", &RunSettings::break_apostrophe),
      flag("break_hyphen", &RunSettings::break_hyphen),
      flag("break_underscore", &RunSettings::break_underscore),
      choice("stop_words", &RunSettings::stop_words, kStopWordsExternal),
      flag("word_size", &RunSettings::show_word_size),
      flag("word_count", &RunSettings::word_count),
      flag("case_insensitive", &RunSettings::case_insensitive),
      // The dialog selects Unconcern only: another method, which lists
      // nothing, read from the file falls back to it.
      choice("method", &RunSettings::method, kMethodUnconcern),
      // As the command line spells it; anything else leaves Auto.
      {"encoding", [](const KeptSettings& k) { return std::string(encoding_option(k.run.encoding)); },
       [](std::string_view text, KeptSettings& k) {
         return parse_encoding_option(std::string(text).c_str(), k.run.encoding);
       }},
  };
  return kFields;
}

}  // namespace

std::string format_kept_settings(const KeptSettings& kept) {
  std::string text = std::string(kSection) + "\n";
  for (const Field& field : fields()) text += std::string(field.key) + "=" + field.format(kept) + "\n";
  return text;
}

KeptSettings parse_kept_settings(const std::string& text) {
  KeptSettings kept;
  std::string_view rest = text;
  bool in_section = false;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      in_section = line == kSection;
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    for (const Field& field : fields()) {
      if (key == field.key) field.parse(line.substr(equals + 1), kept);
    }
  }
  // Lengths that contradict each other are no pair the dialog would keep.
  if (kept.run.min_length > kept.run.max_length) {
    kept.run.min_length = RunSettings{}.min_length;
    kept.run.max_length = RunSettings{}.max_length;
  }
  return kept;
}

}  // namespace vocabulor
