// A source opened with open_for_reading and started by SourceReading, mapped
// and read as a stream alike: the first window holds the text (gzip data
// decompressed), the size is known unless the bytes are gzip data, and a
// failure tells bytes that could not be read from a source that could not
// be opened.

#include "scan/source_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gzip_bytes.h"
#include "scan/open_for_reading.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

struct ReadingCase {
  const char* name;
  std::string bytes;
  bool empty_adds_nothing;
  StatusCode code;
  bool in_first_bytes;
  std::string window;  // the first window's text, when it starts
  bool size_known;
};

std::vector<ReadingCase> reading_cases() {
  const std::string text = "Two words";
  return {
      {"plain", text, false, StatusCode::Ok, false, text, true},
      {"gzip", testing::gzip_member(text), false, StatusCode::Ok, false, text, false},
      {"gzip_cut_short", "\x1f\x8b", false, StatusCode::Failed, true, "", false},
      {"empty", "", false, StatusCode::EmptyFile, false, "", false},
      {"empty_adds_nothing", "", true, StatusCode::Ok, false, "", false},
      {"empty_gzip", testing::gzip_member(""), false, StatusCode::EmptyFile, false, "", false},
  };
}

class SourceReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(SourceReadingTest, StartsMappedAndStreamedAlike) {
  const ReadingCase& row = GetParam();
  testing::TempDir dir;
  const std::string path = dir.file("source");
  testing::write_file(path, row.bytes);
  // Every file maps; a file of two bytes or more is read as a stream.
  for (const uint64_t largest_mapping : {UINT64_MAX, uint64_t{1}}) {
    SCOPED_TRACE(largest_mapping == 1 ? "streamed" : "mapped");
    UniqueFile file;
    uint64_t size = 0;
    ASSERT_TRUE(open_for_reading(path.c_str(), nullptr, &file, &size).ok());
    SourceReadingOptions options;
    options.largest_mapping = largest_mapping;
    options.empty_adds_nothing = row.empty_adds_nothing;
    SourceReading reading(options);
    SourceView view;
    // An empty file has no size to map: it opens as a stream.
    const SourceStart start = size == HandleReader::kUnknownSize ? reading.read_stream(std::move(file))
                                                                 : reading.read_file(std::move(file), size, view);
    EXPECT_EQ(start.status.code(), row.code) << start.status.text();
    EXPECT_EQ(start.in_first_bytes, row.in_first_bytes);
    if (!start.ok()) continue;
    EXPECT_EQ(reading.size(), row.size_known ? row.bytes.size() : HandleReader::kUnknownSize);
    const SourceWindow& window = reading.blocks().window();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(window.base), window.length), row.window);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceReadingTest, ::testing::ValuesIn(reading_cases()),
                         [](const ::testing::TestParamInfo<ReadingCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vocabulor
