// The word boundaries and grapheme clusters against every line of Unicode's
// own test files, as Debian's unicode-data installs them. A missing file
// fails: these are the checks that the rules are the whole rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan/grapheme_clusters.h"
#include "scan/word_boundaries.h"

namespace vocabulor {
namespace {

constexpr const char* kAuxiliary = "/usr/share/unicode/auxiliary/";

// One line of a test file: its code points and, before each of them and at
// the end, whether a boundary falls there.
struct BreakCase {
  std::vector<char32_t> text;
  std::vector<bool> boundary;  // text.size() + 1 entries
  std::string line;
};

std::vector<BreakCase> read_cases(const std::string& name) {
  std::ifstream in(kAuxiliary + name);
  std::vector<BreakCase> cases;
  if (!in) {
    ADD_FAILURE() << "cannot read " << kAuxiliary << name << " (Debian's unicode-data)";
    return cases;
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::string rule = line.substr(0, line.find('#'));
    std::istringstream fields(rule);
    BreakCase entry;
    entry.line = line;
    for (std::string field; fields >> field;) {
      if (field == "\xC3\xB7") {  // ÷
        entry.boundary.push_back(true);
      } else if (field == "\xC3\x97") {  // ×
        entry.boundary.push_back(false);
      } else {
        entry.text.push_back(static_cast<char32_t>(std::stoul(field, nullptr, 16)));
      }
    }
    if (!entry.text.empty()) cases.push_back(std::move(entry));
  }
  return cases;
}

TEST(UnicodeBreakFilesTest, WordBoundariesMatchEveryLine) {
  const std::vector<BreakCase> cases = read_cases("WordBreakTest.txt");
  EXPECT_GT(cases.size(), 1000u);
  for (const BreakCase& entry : cases) {
    std::vector<bool> found(entry.text.size() + 1, false);
    found[0] = true;
    for (uint32_t start = 0; start < entry.text.size();) {
      auto read = [&](uint32_t offset) {
        const uint32_t at = start + offset;
        if (at >= entry.text.size()) return BreakStep{WordBreak::Other, UnicodeBreakProps{0}, 0};
        const UnicodeBreakProps props = unicode_break_props(entry.text[at]);
        return BreakStep{props.word(), props, 1};
      };
      const WordSegment segment = next_word_segment(read);
      ASSERT_GT(segment.end, 0u) << entry.line;
      start += segment.end;
      found[start] = true;
    }
    EXPECT_EQ(found, entry.boundary) << entry.line;
  }
}

TEST(UnicodeBreakFilesTest, GraphemeClustersMatchEveryLine) {
  const std::vector<BreakCase> cases = read_cases("GraphemeBreakTest.txt");
  EXPECT_GT(cases.size(), 500u);
  for (const BreakCase& entry : cases) {
    std::vector<bool> found(entry.text.size() + 1, true);
    GraphemeCounter counter;
    for (std::size_t i = 0; i < entry.text.size(); ++i) {
      found[i] = counter.begins_cluster(unicode_break_props(entry.text[i]));
    }
    EXPECT_EQ(found, entry.boundary) << entry.line;
    uint32_t expected = 0;
    for (std::size_t i = 0; i < entry.text.size(); ++i) expected += entry.boundary[i] ? 1 : 0;
    EXPECT_EQ(count_grapheme_clusters(entry.text), expected) << entry.line;
  }
}

}  // namespace
}  // namespace vocabulor
