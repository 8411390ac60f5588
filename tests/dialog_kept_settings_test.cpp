// The text of the settings file: every setting written comes back, and a
// damaged text gives the defaults for what it cannot give, never a failure.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ui/dialog/kept_settings.h"

namespace vocabulor::testing {
namespace {

// Sets every setting to a value other than its default, then formats and parses it again; only a
// setting that survives the text unchanged passes.
TEST(KeptSettingsTest, EverySettingComesBack) {
  KeptSettings kept;
  kept.run.min_length = 5;
  kept.run.max_length = 7;
  kept.run.break_apostrophe = kept.run.break_hyphen = kept.run.break_underscore = true;
  kept.run.show_word_size = kept.run.word_count = kept.run.case_insensitive = true;
  kept.run.stop_words = kStopWordsExternal;
  kept.run.method = kMethodUnconcern;
  // For this value to come back whole, the text must split the line at its first '=' and keep the
  // UTF-8 bytes as they are.
  kept.run.source_path = "/texts/b\xC3\xB6ok = one.txt";  // '=' and UTF-8 in a value
  kept.run.output_path = "C:\\lists\\out.txt";
  kept.run.stop_list_path = "stop.txt";
  kept.chooser_folder = "/texts";
  kept.run.encoding = SourceEncoding::Utf16;

  // The whole round trip: the text written is the only thing the parser sees.
  const KeptSettings back = parse_kept_settings(format_kept_settings(kept));

  EXPECT_EQ(back.run.min_length, 5u);
  EXPECT_EQ(back.run.max_length, 7u);
  // The flags are copied into the list, so the loop checks values, not references.
  for (bool flag : {back.run.break_apostrophe, back.run.break_hyphen, back.run.break_underscore,
                    back.run.show_word_size, back.run.word_count, back.run.case_insensitive}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(back.run.stop_words, kStopWordsExternal);
  EXPECT_EQ(back.run.source_path, kept.run.source_path);
  EXPECT_EQ(back.run.output_path, kept.run.output_path);
  EXPECT_EQ(back.run.stop_list_path, kept.run.stop_list_path);
  EXPECT_EQ(back.chooser_folder, kept.chooser_folder);
  EXPECT_EQ(back.run.encoding, SourceEncoding::Utf16);
}

// One damaged text and what parsing it must give; method and encoding take the defaults unless a
// row names others.
struct DamagedText {
  const char* name;
  std::string text;
  uint32_t min;
  uint32_t max;
  int32_t stop_words;
  std::string source;
  int32_t method = kMethodUnconcern;
  SourceEncoding encoding = SourceEncoding::Auto;
  // Failure messages name the row rather than dumping its text.
  friend void PrintTo(const DamagedText& c, std::ostream* os) { *os << c.name; }
};

class KeptSettingsDamageTest : public ::testing::TestWithParam<DamagedText> {};

// Parsing never fails; each field either takes the text's value or falls back on its own default
// (min 4, max 10, stop words 0, empty source).
TEST_P(KeptSettingsDamageTest, GivesTheDefaultsForWhatItCannotGive) {
  const DamagedText& c = GetParam();
  const KeptSettings kept = parse_kept_settings(c.text);
  EXPECT_EQ(kept.run.min_length, c.min);
  EXPECT_EQ(kept.run.max_length, c.max);
  EXPECT_EQ(kept.run.stop_words, c.stop_words);
  EXPECT_EQ(kept.run.source_path, c.source);
  EXPECT_EQ(kept.run.method, c.method);
  EXPECT_EQ(kept.run.encoding, c.encoding);
}

// Each field falls back on its own. For example, min=0 and max=256 lie outside 1..255 and both
// give their defaults, while min=8 with max=5 drops both. Keys outside [Vocabulor] are ignored,
// and a cut-off last line loses only itself. Each instance takes the row's name.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeptSettingsDamageTest,
    ::testing::Values(
        DamagedText{"Empty", "", 4, 10, 0, ""},
        DamagedText{"CrLfLines", "[Vocabulor]\r\nmin=6\r\nsource=a.txt\r\n", 6, 10, 0, "a.txt"},
        DamagedText{"OutOfRange", "[Vocabulor]\nmin=0\nmax=256\nstop_words=3\n", 4, 10, 0, ""},
        DamagedText{"WholeRange", "[Vocabulor]\nmin=1\nmax=255\n", 1, 255, 0, ""},
        DamagedText{"Encoding", "[Vocabulor]\nencoding=Windows-1252\n", 4, 10, 0, "", kMethodUnconcern,
                    SourceEncoding::Windows1252},
        DamagedText{"EncodingDamaged", "[Vocabulor]\nencoding=latin-1\n", 4, 10, 0, ""},
        DamagedText{"EncodingEmpty", "[Vocabulor]\nencoding=\n", 4, 10, 0, ""},
        DamagedText{"NoNumbers", "[Vocabulor]\nmin=five\nmax=-7\nstop_words=\n", 4, 10, 0, ""},
        DamagedText{"MinAboveMax", "[Vocabulor]\nmin=8\nmax=5\n", 4, 10, 0, ""},
        DamagedText{"OtherSection", "[Other]\nmin=6\nsource=x\n[Vocabulor]\nmax=9\n", 4, 9, 0, ""},
        DamagedText{"NoSection", "min=6\nsource=x\n", 4, 10, 0, ""},
        DamagedText{"UnknownKeysAndNoise", "[Vocabulor]\nnoise\ncolour=red\nstop_words=2\n\xFF\xFE",
                    4, 10, 2, ""},
        DamagedText{"PathTooLong", "[Vocabulor]\nsource=" + std::string(261, 'p') + "\n", 4, 10, 0, ""},
        DamagedText{"CutShort", "[Vocabulor]\nmin=5\nsour", 5, 10, 0, ""},
        // Methods the dialog cannot select would list nothing.
        DamagedText{"MethodStrong", "[Vocabulor]\nmethod=1\n", 4, 10, 0, ""},
        DamagedText{"MethodRigorously", "[Vocabulor]\nmethod=2\nmin=6\n", 6, 10, 0, ""}),
    [](const ::testing::TestParamInfo<DamagedText>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vocabulor::testing
