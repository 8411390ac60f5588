/*
 * Reads the conformance file once for the whole suite through a shell pipe and parses each data
 * line into five columns of code points. The first test runs every column through nfc() by way of
 * nfc_of and compares it with the column the rule above names. The second test collects the code
 * points that some line lists alone in column one, then sweeps every other scalar value and
 * expects nfc() to leave it unchanged. Failures report the file's own line number and the columns
 * in hex.
 */
#include "scan/unicode_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// nfc() against the Unicode conformance file NormalizationTest.txt (Debian's
// unicode-data keeps it compressed). Each line holds columns c1..c5 with
//   c2 == NFC(c1) == NFC(c2) == NFC(c3)   and   c4 == NFC(c4) == NFC(c5);
// every code point that no line lists alone in c1 is its own NFC.

namespace vocabulor {
namespace {

constexpr const char* NormalizationTestPath = "/usr/share/unicode/NormalizationTest.txt";

struct ConformanceLine {
  int number;
  std::u32string columns[5];
};

std::u32string parse_column(const std::string& text) {
  std::istringstream in(text);
  std::u32string column;
  std::string hex;
  while (in >> hex) column += static_cast<char32_t>(std::stoul(hex, nullptr, 16));
  return column;
}

// The conformance lines; section headers ('@') and comments are left out.
std::vector<ConformanceLine> read_conformance_lines() {
  const std::string plain = NormalizationTestPath;
  // The shell tries the compressed copy first and hides bzip2's error if it is missing, so cat
  // then reads the plain file; when neither exists the pipe yields nothing and the size check in
  // the first test fails.
  const std::string command = "bzip2 -dc " + plain + ".bz2 2>/dev/null || cat " + plain;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<ConformanceLine> lines;
  if (!pipe) return lines;
  std::string line;
  int number = 0;
  // A line is parsed only when its '\n' arrives, so text after the last newline is never read as a
  // case.
  for (int ch; (ch = std::fgetc(pipe.get())) != EOF;) {
    if (ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    // Comment and header lines are counted too, so `number` is the line number in the file and can
    // be looked up from a failure message.
    ++number;
    if (!line.empty() && line[0] != '#' && line[0] != '@') {
      ConformanceLine parsed{number, {}};
      std::istringstream fields(line);
      // Each of the five columns runs up to the next ';'; what follows the fifth column is never
      // read.
      for (std::u32string& column : parsed.columns) {
        std::string field;
        std::getline(fields, field, ';');
        column = parse_column(field);
      }
      lines.push_back(parsed);
    }
    line.clear();
  }
  return lines;
}

std::u32string nfc_of(const std::u32string& text) {
  // nfc_capacity gives the output room for the text's growth; when nfc still reports that it does
  // not fit, the marker string can never equal a real column, so the line fails with the marker
  // shown.
  std::u32string out(nfc_capacity(text.size()), U'\0');
  std::size_t length = 0;
  if (!nfc(text, out, length)) return U"<does not fit>";
  out.resize(length);
  return out;
}

std::string hex(const std::u32string& text) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  for (char32_t c : text) out << static_cast<uint32_t>(c) << ' ';
  return out.str();
}

class NormalizationConformanceTest : public ::testing::Test {
 protected:
  // The file is read and parsed once and shared by both tests; it stays on the heap until the
  // suite ends.
  static void SetUpTestSuite() { lines_ = new std::vector<ConformanceLine>(read_conformance_lines()); }
  static void TearDownTestSuite() {
    delete lines_;
    lines_ = nullptr;
  }
  static const std::vector<ConformanceLine>& lines() { return *lines_; }

 private:
  static std::vector<ConformanceLine>* lines_;
};

std::vector<ConformanceLine>* NormalizationConformanceTest::lines_ = nullptr;

TEST_F(NormalizationConformanceTest, EveryLineNormalizesToItsNfcColumns) {
  ASSERT_GT(lines().size(), 10000u) << "cannot read " << NormalizationTestPath << "(.bz2)";
  int failures = 0;
  for (const ConformanceLine& line : lines()) {
    const std::u32string* c = line.columns;
    // Indices 1 and 3 are c2 and c4: c1, c2 and c3 must all normalize to c2, and c4 and c5 to c4.
    const std::u32string expected[5] = {c[1], c[1], c[1], c[3], c[3]};
    for (int column = 0; column < 5; ++column) {
      const std::u32string actual = nfc_of(c[column]);
      if (actual == expected[column]) continue;
      ADD_FAILURE() << "line " << line.number << ": NFC(c" << column + 1 << " = " << hex(c[column])
                    << ") = " << hex(actual) << ", expected " << hex(expected[column]);
      // Reporting stops after 20 mismatches so that a broken nfc() does not flood the output.
      if (++failures == 20) return;
    }
  }
}

TEST_F(NormalizationConformanceTest, CodePointsListedNowhereAreTheirOwnNfc) {
  std::set<char32_t> listed;
  for (const ConformanceLine& line : lines()) {
    if (line.columns[0].size() == 1) listed.insert(line.columns[0][0]);
  }
  ASSERT_GT(listed.size(), 1000u);
  int failures = 0;
  for (char32_t c = 0; c <= 0x10FFFF && failures < 20; ++c) {
    // Surrogates are no scalar values and are skipped; every listed code point is already checked
    // column by column in the first test.
    if ((c >= 0xD800 && c <= 0xDFFF) || listed.count(c) != 0) continue;
    const std::u32string alone(1, c);
    if (nfc_of(alone) != alone) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << " changes under NFC";
      ++failures;
    }
  }
}

}  // namespace
}  // namespace vocabulor
