// Sources read as streams that end badly or in an unusual way: gzip data
// that is damaged, cut short or followed by garbage fails the run with a
// message naming the source and leaves the output as it was; members that
// follow one another are all read.

#include <gtest/gtest.h>

#include <string>

#include "gzip_bytes.h"
#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;

const std::string kText = "The elephant saw the giraffe, and the giraffe saw the zebra. ";

std::string text_of_words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "word" + std::to_string(i) + "x ";
  return text;
}

struct GzipCase {
  const char* name;
  std::string bytes;
  RunOutcome outcome;
  std::string output;  // the list, or for a failure the cause the message carries
};

std::vector<GzipCase> gzip_cases() {
  const std::string member = testing::gzip_member(kText);
  const std::string long_member = testing::gzip_member(text_of_words(40000));
  std::string damaged = long_member;
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] = static_cast<char>(~damaged[i]);
  std::string damaged_crc = member;
  damaged_crc[damaged_crc.size() - 6] ^= 1;  // the CRC-32 of the text
  return {
      {"one_member", member, RunOutcome::Completed, "elephant\r\ngiraffe\r\nzebra\r\n"},
      {"two_members", member + testing::gzip_member("Zebras and okapis."), RunOutcome::Completed,
       "elephant\r\ngiraffe\r\nzebra\r\nZebras\r\nokapis\r\n"},
      {"empty_member_between", member + testing::gzip_member("") + testing::gzip_member("okapi"),
       RunOutcome::Completed, "elephant\r\ngiraffe\r\nzebra\r\nokapi\r\n"},
      {"garbage_after_member", member + "garbage", RunOutcome::SourceUnreadable,
       "Bytes that are no gzip data follow the gzip data"},
      {"one_byte_after_member", member + "\x1f", RunOutcome::SourceUnreadable,
       "Bytes that are no gzip data follow the gzip data"},
      {"cut_short", long_member.substr(0, long_member.size() / 2), RunOutcome::SourceUnreadable,
       "The gzip data ends too soon"},
      {"cut_before_trailer", member.substr(0, member.size() - 3), RunOutcome::SourceUnreadable,
       "The gzip data ends too soon"},
      {"damaged_data", damaged, RunOutcome::SourceUnreadable, "The gzip data is damaged"},
      {"damaged_checksum", damaged_crc, RunOutcome::SourceUnreadable, "The gzip data is damaged"},
      {"magic_alone", "\x1f\x8b", RunOutcome::SourceUnreadable, "The gzip data ends too soon"},
  };
}

class GzipSourceTest : public ::testing::TestWithParam<GzipCase> {};

TEST_P(GzipSourceTest, ReadsEveryMemberOrFailsNamingTheSource) {
  const GzipCase& c = GetParam();
  for (uint32_t block : {0u, 1u, 100u}) {
    RunFixture f;
    f.limits.stream_block = block;
    testing::write_file(f.output(), "old output");
    RunSettings s;
    s.empty_source_adds_nothing = true;
    ASSERT_EQ(f.run(c.bytes, s), c.outcome) << block;
    if (c.outcome == RunOutcome::Completed) {
      EXPECT_EQ(f.output_text(), c.output) << block;
      EXPECT_TRUE(f.view.errors.empty());
    } else {
      EXPECT_EQ(f.output_text(), "old output") << block;
      ASSERT_EQ(f.view.errors.size(), 1u);
      const std::string& message = f.view.errors[0];
      EXPECT_NE(message.find(c.output), std::string::npos) << message;
      EXPECT_EQ(message.rfind(run_messages::kCantReadSource, 0), 0u) << message;
      EXPECT_NE(message.find(f.source()), std::string::npos) << message;
    }
    EXPECT_EQ(f.new_files_left(), 0u);
    EXPECT_EQ(f.temp_files_left(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Data, GzipSourceTest, ::testing::ValuesIn(gzip_cases()),
                         [](const ::testing::TestParamInfo<GzipCase>& param) { return std::string(param.param.name); });

// gzip is known by its bytes, not by its name; a text whose name ends in .gz
// is read as text.
TEST(StreamSourceTest, GzipIsKnownByItsBytesNotItsName) {
  RunFixture f;
  RunSettings s;
  s.source_path = f.file("words.gz");
  testing::write_file(s.source_path, kText);
  ASSERT_EQ(f.run_settings(s), RunOutcome::Completed);
  EXPECT_EQ(f.output_text(), "elephant\r\ngiraffe\r\nzebra\r\n");
  s.source_path = f.file("words.txt");
  testing::write_file(s.source_path, testing::gzip_member(kText));
  ASSERT_EQ(f.run_settings(s), RunOutcome::Completed);
  EXPECT_EQ(f.output_text(), "elephant\r\ngiraffe\r\nzebra\r\n");
}

// The dialog refuses an empty source as it always did, gzip data holding no
// text among them; the command line's runs take it as adding nothing.
TEST(StreamSourceTest, AnEmptySourceFailsUnlessEmptySourcesAddNothing) {
  for (const std::string& bytes : {std::string(), testing::gzip_member("")}) {
    for (uint64_t largest_mapping : {uint64_t{0}, uint64_t{1}}) {
      RunFixture f;
      f.limits.largest_mapping = largest_mapping;
      EXPECT_EQ(f.run(bytes), RunOutcome::SourceFailed);
      RunSettings s;
      s.empty_source_adds_nothing = true;
      EXPECT_EQ(f.run(bytes, s), RunOutcome::Completed);
      EXPECT_EQ(f.output_text(), "");
    }
  }
}

}  // namespace
}  // namespace vocabulor
