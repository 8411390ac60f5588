#include "engine/merge/list_line.h"

namespace vocabulor {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Field widths of "%3u" and "%7u"; a count of more than seven digits is
// written whole, without blanks.
constexpr uint32_t kSizeWidth = 3;
constexpr uint32_t kCountWidth = 7;

enum class Field : uint8_t { Bad, Count, Size };

// Reads one field at line[*at]: blanks, digits and two blanks.
Field read_field(const char* line, uint32_t length, uint32_t* at, uint32_t* value) {
  const uint32_t start = *at;
  uint32_t p = start;
  while (p < length && line[p] == ' ') ++p;
  const uint32_t digits_at = p;
  uint64_t number = 0;
  while (p < length && is_digit(line[p])) {
    number = number * 10 + static_cast<uint64_t>(line[p] - '0');
    if (number > UINT32_MAX) return Field::Bad;
    ++p;
  }
  const uint32_t digits = p - digits_at;
  if (digits == 0 || line[digits_at] == '0') return Field::Bad;
  if (length - p < 2 || line[p] != ' ' || line[p + 1] != ' ') return Field::Bad;
  *at = p + 2;
  *value = static_cast<uint32_t>(number);
  const uint32_t width = p - start;
  if (width == kSizeWidth) return Field::Size;
  if (width == kCountWidth || (digits > kCountWidth && digits_at == start)) return Field::Count;
  return Field::Bad;
}

// Whether line[at..] is digits and two blanks: a field, if a malformed one.
bool digits_then_blanks(const char* line, uint32_t length, uint32_t at) {
  while (at < length && is_digit(line[at])) ++at;
  return length - at >= 2 && line[at] == ' ' && line[at + 1] == ' ';
}

}  // namespace

ListProblem parse_list_line(const char* line, uint32_t length, ListLine* out) {
  *out = ListLine{};
  uint32_t at = 0;
  while (at < length && (line[at] == ' ' || is_digit(line[at]))) {
    uint32_t value = 0;
    const Field field = read_field(line, length, &at, &value);
    // A decoded word may begin with digits ("3D"); no word holds two blanks
    // or begins with one, so digits that make no field begin the word.
    if (field == Field::Bad && line[at] != ' ' && !digits_then_blanks(line, length, at)) break;
    if (field == Field::Count && !out->has_count && !out->has_size) {
      out->has_count = true;
      out->count = value;
    } else if (field == Field::Size && !out->has_size) {
      out->has_size = true;
      out->size = value;
    } else {
      return ListProblem::BadPrefix;
    }
  }
  if (at == length) return ListProblem::NoWord;
  out->word = line + at;
  out->length = length - at;
  return ListProblem::None;
}

std::string describe_list_problem(ListProblem problem, const RunSettings& settings) {
  switch (problem) {
    case ListProblem::None: return "";
    case ListProblem::EmptyLine: return "an empty line";
    case ListProblem::NoLineEnd: return "no line end after the last word";
    case ListProblem::BadPrefix: return "a malformed count or word size";
    case ListProblem::NoWord: return "no word after the count or word size";
    case ListProblem::NoCount: return "no count before the word";
    case ListProblem::UnexpectedCount: return "a count where the list's first line has none";
    case ListProblem::NoSize: return "no word size before the word";
    case ListProblem::UnexpectedSize: return "a word size where the list's first line has none";
    case ListProblem::WrongSize: return "a word size other than the word's length";
    case ListProblem::InvalidUtf8: return "invalid UTF-8";
    case ListProblem::Split: return "a word that these settings would split";
    case ListProblem::TooShort:
      return "a word shorter than " + std::to_string(settings.min_length) + " characters";
    case ListProblem::TooLong:
      return "a word longer than " + std::to_string(settings.max_length) + " characters";
    case ListProblem::NotFolded: return "a word not folded to lower case";
    case ListProblem::NotNormalized: return "a word not in NFC";
    case ListProblem::StopWord: return "a stop word";
  }
  return "";
}

}  // namespace vocabulor
