/*
 * Tests of run_extraction as a whole, driven through RunFixture, which holds the source view, stop
 * tree, index, scanner, cancel request and a recording view across runs. They check the exact
 * output bytes for many settings, and what is left behind after a repeat run, an output path that
 * names the source, bad sources, a missing output name, invalid settings, progress reports, a
 * cancel, and file operations made to fail through a hook installed with ScopedFileFaults. Most
 * tests also check the outcome, that exactly one error message was shown, and that no temporary
 * files are left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/run_messages.h"
#include "run_fixture.h"
#include "support/file_faults.h"
#include "support/platform_files.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::RunFixture;
using testing::write_file;

// Under default settings only its two spellings of "elephant" reach the list, and case folding
// merges them into one, so the sentence shows both length filtering and folding.
constexpr char kElephant[] = "The cat saw the Elephant and the elephant saw the cat.";

// One table-driven run: source text, settings and the exact expected output bytes, with each word
// ended by CRLF; name becomes the test's name, so it must be unique and a valid identifier.
struct OutputCase {
  const char* name;
  const char* text;
  RunSettings settings;
  const char* expected;
};

// Starts from default settings and applies one edit; the table's captureless lambdas convert to
// this function pointer.
RunSettings with(void (*edit)(RunSettings&)) {
  RunSettings s;
  edit(s);
  return s;
}

// With show_word_size the length is right-aligned in three columns and followed by two spaces, as
// in "  8  Elephant" and " 10  abcdefghij"; in ten_letters_sized the 11-letter word is left out
// under the defaults.
const OutputCase kOutputCases[] = {
    {"defaults", kElephant, {}, "Elephant\r\nelephant\r\n"},
    {"case_folding", kElephant, with([](RunSettings& s) { s.case_insensitive = true; }),
     "elephant\r\n"},
    {"word_size", kElephant, with([](RunSettings& s) { s.show_word_size = true; }),
     "  8  Elephant\r\n  8  elephant\r\n"},
    {"ten_letters_sized", "abcdefghij abcdefghijk",
     with([](RunSettings& s) { s.show_word_size = true; }), " 10  abcdefghij\r\n"},
    {"stop_word_with_capital", "Therefore elephants, therefore",
     with([](RunSettings& s) { s.stop_words = 1; }), "elephants\r\n"},
    {"only_stop_or_out_of_range", "the cat Those those sat", with([](RunSettings& s) { s.stop_words = 1; }),
     ""},
    {"repeats_once_at_first_sight", "zebra lion zebra tiger lion zebra", {}, "zebra\r\nlion\r\ntiger\r\n"},
    {"limits", "abcd abcde abcdef", with([](RunSettings& s) { s.min_length = 5; s.max_length = 5; }),
     "abcde\r\n"},
    {"joiners_default", "don't well-known snake_case", {}, "don't\r\nwell-known\r\nsnake_case\r\n"},
    {"joiners_broken", "don't well-known snake_case",
     with([](RunSettings& s) { s.break_apostrophe = s.break_hyphen = s.break_underscore = true; }),
     "well\r\nknown\r\nsnake\r\ncase\r\n"},
    {"high_bytes_kept_as_they_are", "caf\xe9 na\xefve \x93word\x94 wor\x92" "ds",
     with([](RunSettings& s) { s.encoding = SourceEncoding::Ascii; }), "word\r\nwor\x92" "ds\r\n"},
    {"joiners_alone_kept_under_auto", "\x93word\x94 wor\x92" "ds", {}, "word\r\nwor\x92" "ds\r\n"},
    {"windows1252_letters_decoded_under_auto", "caf\xe9 na\xefve \x93word\x94 wor\x92" "ds", {},
     "caf\xc3\xa9\r\nna\xc3\xafve\r\nword\r\nwor\xe2\x80\x99" "ds\r\n"},
    {"other_method_scans_nothing", kElephant, with([](RunSettings& s) { s.method = 1; }), ""},
    {"no_letters", "1234 5678 !!! \x01\x02", {}, ""},
    // Decoded text: lengths are what a reader counts (grapheme clusters).
    {"pointed_hebrew_counts_letters", "\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA \u00E9t\u00E9",
     with([](RunSettings& s) { s.show_word_size = true; s.max_length = 6; }),
     "  6  \u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA\r\n"},
    {"devanagari_counts_clusters", "\u092A\u094D\u0930\u0927\u093E\u0928\u092E\u0902\u0924\u094D\u0930\u0940",
     with([](RunSettings& s) { s.show_word_size = true; }),
     "  7  \u092A\u094D\u0930\u0927\u093E\u0928\u092E\u0902\u0924\u094D\u0930\u0940\r\n"},
    {"folded_length_filters_and_shows", "I\u0301ABC \u00E9t\u00E9s",
     with([](RunSettings& s) { s.case_insensitive = true; s.show_word_size = true; s.max_length = 4; }),
     "  4  \u00EDabc\r\n  4  \u00E9t\u00E9s\r\n"},
    {"final_sigma_folds_alike", "\u039F\u0394\u039F\u03A3 \u03BF\u03B4\u03BF\u03C2",
     with([](RunSettings& s) { s.case_insensitive = true; }), "\u03BF\u03B4\u03BF\u03C2\r\n"},
    {"tatweel_left_out", "\u0643\u0640\u062A\u0640\u0627\u0628 \u0643\u062A\u0627\u0628", {},
     "\u0643\u062A\u0627\u0628\r\n"},
};

class RunOutputTest : public ::testing::TestWithParam<OutputCase> {};

// Besides the list, each case checks that the run leaves no error, no temporary file, no open
// source view, a balanced busy depth and no progress shown.
TEST_P(RunOutputTest, WritesEachNewWordOnceInOrder) {
  RunFixture f;
  const OutputCase& c = GetParam();
  EXPECT_EQ(f.run(c.text, c.settings), RunOutcome::Completed);
  EXPECT_EQ(f.output_text(), c.expected);
  EXPECT_TRUE(f.view.errors.empty());
  EXPECT_EQ(f.temp_files_left(), 0u);
  EXPECT_FALSE(f.source_view.is_open());
  EXPECT_EQ(f.view.busy_depth, 0);
  EXPECT_FALSE(f.view.progress_shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunOutputTest, ::testing::ValuesIn(kOutputCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The second run on the same fixture reuses the stop tree, so an equal node count shows that
// loading stop words again adds no nodes; "thereof" is dropped as a stop word both times.
TEST(RunTest, SecondRunRewritesTheSameOutputAndKeepsTheStopTree) {
  RunFixture f;
  RunSettings s;
  s.stop_words = 1;
  ASSERT_EQ(f.run("thereof elephant zebra elephant", s), RunOutcome::Completed);
  std::string first = f.output_text();
  uint32_t nodes = f.stop_tree.node_count();
  ASSERT_EQ(f.run_settings(s), RunOutcome::Completed);
  EXPECT_EQ(f.output_text(), first);
  EXPECT_EQ(first, "elephant\r\nzebra\r\n");
  EXPECT_EQ(f.stop_tree.node_count(), nodes);
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// Names of the source for the output: its own path, a second spelling of
// it, a hard link, a symbolic link. An empty name: this system (Wine, or
// Windows without the right) cannot make that alias.
struct SourceAliasCase {
  const char* name;
  // Returns the output path to use, or an empty string when the alias could not be made, which
  // skips the case.
  std::string (*make)(const RunFixture& f);
};

const SourceAliasCase kSourceAliases[] = {
    {"same_path", [](const RunFixture& f) { return f.source(); }},
    {"dotted_path", [](const RunFixture& f) {
       const std::filesystem::path source(f.source());
       return (source.parent_path() / "." / source.filename()).string();
     }},
    {"hard_link", [](const RunFixture& f) {
       std::filesystem::create_hard_link(f.source(), f.file("alias.txt"));
       return f.file("alias.txt");
     }},
    {"symbolic_link", [](const RunFixture& f) {
       std::error_code error;
       // The error_code overload reports failure without throwing, so systems that cannot make
       // symbolic links skip this case.
       std::filesystem::create_symlink(f.source(), f.file("alias.txt"), error);
       return error ? std::string() : f.file("alias.txt");
     }},
};

class OutputOverTheSource : public ::testing::TestWithParam<SourceAliasCase> {};

// Any name that reaches the source file must fail with OutputFailed before the source's bytes
// change.
TEST_P(OutputOverTheSource, FailsAndLeavesTheSourceAlone) {
  RunFixture f;
  write_file(f.source(), kElephant);
  RunSettings s;
  s.output_path = GetParam().make(f);
  if (s.output_path.empty()) GTEST_SKIP() << "this system cannot make the alias";
  EXPECT_EQ(f.run_settings(s), RunOutcome::OutputFailed);
  EXPECT_EQ(read_file(f.source()), kElephant);
  ASSERT_EQ(f.view.errors.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test: the message may
  // carry more text after the constant.
  EXPECT_EQ(f.view.errors[0].rfind(run_messages::kCantCreateOutput, 0), 0u);
  EXPECT_EQ(f.temp_files_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Aliases, OutputOverTheSource, ::testing::ValuesIn(kSourceAliases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RunTest, SourceFailuresShowTheMessageAndCreateNothing) {
  RunFixture f;
  // A missing file, an empty file and an empty name under the fixture's directory must each give
  // SourceFailed and create no output file.
  for (const std::string& source : {f.file("missing.txt"), f.file("empty.txt"), f.file("")}) {
    write_file(f.file("empty.txt"), "");
    RunSettings s;
    s.source_path = source;
    // Cleared on each pass, so that the size check counts only this source's message.
    f.view.errors.clear();
    EXPECT_EQ(f.run_settings(s), RunOutcome::SourceFailed) << source;
    ASSERT_EQ(f.view.errors.size(), 1u);
    EXPECT_EQ(f.view.errors[0], run_messages::kCantOpenSource);
    EXPECT_FALSE(std::filesystem::exists(f.output()));
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// Called without a cancel request or limits; the run stops at the missing output name after
// mapping the source and leaves it open until the next run closes it.
TEST(RunTest, MissingOutputNameKeepsTheSourceMappedUntilTheNextRun) {
  RunFixture f;
  write_file(f.source(), kElephant);
  RunSettings s;
  s.source_path = f.source();
  s.output_path = "";
  f.view.settings = s;
  EXPECT_EQ(run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner}, f.view),
            RunOutcome::NoOutputName);
  ASSERT_EQ(f.view.errors.size(), 1u);
  EXPECT_EQ(f.view.errors[0], run_messages::kNoOutputName);
  EXPECT_TRUE(f.source_view.is_open());
  EXPECT_EQ(f.run(kElephant), RunOutcome::Completed);
  EXPECT_FALSE(f.source_view.is_open());
}

// With settings_valid false the run returns before opening the source, so the old output stays
// byte for byte.
TEST(RunTest, InvalidSettingsEndTheRunBeforeAnyFileIsTouched) {
  RunFixture f;
  write_file(f.output(), "old output");
  f.view.settings_valid = false;
  EXPECT_EQ(f.run(kElephant), RunOutcome::InvalidSettings);
  EXPECT_EQ(f.output_text(), "old output");
  EXPECT_FALSE(f.source_view.is_open());
  EXPECT_EQ(f.view.busy_depth, 0);
  EXPECT_FALSE(f.view.progress_shown);
}

TEST(RunTest, ProgressIsRangedToTheSourceSize) {
  RunFixture f;
  std::string text;
  // 2000 words of six bytes each give a 12000-byte source; the report's upper bound must equal
  // that size, and the count of reported positions must lie between 120 and 128.
  for (int i = 0; i < 2000; ++i) text += "word" + std::to_string(i % 7) + " ";
  ASSERT_EQ(f.run(text), RunOutcome::Completed);
  EXPECT_EQ(f.view.range_high, text.size());
  EXPECT_GE(f.view.positions.size(), 120u);
  EXPECT_LE(f.view.positions.size(), 128u);
}

// A text with more distinct words than seven cached pages hold, so the index
// has to read evicted pages back.
std::string many_distinct_words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    int n = i;
    std::string word = "w";
    // Appends the six base-26 digits of i, least significant first: i = 0 gives "waaaaaa", 1 gives
    // "wbaaaaa", 26 gives "wabaaaa"; words stay distinct while i < 26^6.
    for (int k = 0; k < 6; ++k, n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + " ";
  }
  return text;
}

// Requests a stop when the scan first reports progress past `at`.
class CancellingView : public testing::RecordingView {
 public:
  CancellingView(CancelRequest& cancel, uint32_t at) : cancel_(cancel), at_(at) {}
  // Each report is still recorded; the cancel is requested on every report at or past at_, and at_
  // = 0 cancels at the first one.
  void set_position(uint64_t position) override {
    RecordingView::set_position(position);
    if (position >= at_) cancel_.request();
  }

 private:
  CancelRequest& cancel_;
  uint32_t at_;
};

// A stop leaves the output as it was: missing, or the earlier list in the
// same file. On one thread, and on two that read parts of 4 KiB into chunks
// of one word, so that they are a few words ahead of the index when the
// stop comes.
TEST(RunTest, CancelStopsThePassAndLeavesTheOutputAsItWasAndNoTemporaryFile) {
  RunFixture f;
  const std::string text = many_distinct_words(20000);
  write_file(f.source(), text);
  f.limits.part_bytes = 4096;
  f.limits.chunk_words = 1;
  // Eight combinations: one or two threads, with or without an earlier output, stopping at the
  // first report or halfway through.
  for (uint32_t threads : {1u, 2u}) {
    for (bool earlier : {false, true}) {
      for (uint32_t at : {0u, static_cast<uint32_t>(text.size() / 2)}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, earlier list " << earlier << ", stop at " << at);
        std::filesystem::remove(f.output());
        if (earlier) write_file(f.output(), "an earlier list");
        // When no output exists stat fails and before stays zeroed; it is compared only in the
        // earlier-list case.
        struct stat before = {};
        stat(f.output().c_str(), &before);
        CancellingView view(f.cancel, at);
        RunSettings settings;
        settings.source_path = f.source();
        settings.output_path = f.output();
        settings.threads = threads;
        view.settings = settings;
        // Clears the request left by the previous combination, which would otherwise stop this run
        // at once.
        f.cancel.clear();
        RunOutcome outcome = run_extraction(
            RunObjects{f.source_view, f.stop_tree, f.index, f.scanner, &f.cancel}, view, f.limits);
        EXPECT_EQ(outcome, RunOutcome::Cancelled);
        EXPECT_TRUE(view.errors.empty());
        EXPECT_EQ(view.busy_depth, 0);
        EXPECT_EQ(std::filesystem::exists(f.output()), earlier);
        if (earlier) {
          struct stat after = {};
          stat(f.output().c_str(), &after);
          // An unchanged inode shows the earlier file was kept rather than replaced by a copy with
          // the same text.
          EXPECT_EQ(after.st_ino, before.st_ino);
          EXPECT_EQ(read_file(f.output()), "an earlier list");
        }
        EXPECT_EQ(f.temp_files_left(), 0u);
        EXPECT_EQ(f.new_files_left(), 0u);
      }
    }
  }
  // The objects stay usable: the next run, not cancelled, completes.
  f.cancel.clear();
  ASSERT_EQ(f.run_settings({}), RunOutcome::Completed);
  // Word 0 is "waaaaaa", so the list must begin with those seven letters and CRLF, which is nine
  // bytes.
  EXPECT_EQ(f.output_text().substr(0, 9), "waaaaaa\r\n");
}

struct FaultCase {
  const char* name;
  FileOp op;
  // Which occurrence of op, counted from 1, the hook fails.
  uint64_t nth;
  RunOutcome outcome;
  const char* message;
};

// A run makes "@IX", then "@DB"; its first size query is the source's, its
// first write the new index's root.
const FaultCase kFaultCases[] = {
    {"temp_file", FileOp::TempFile, 1, RunOutcome::TempFailed, run_messages::kCantMakeTempFile},
    {"second_temp_file", FileOp::TempFile, 2, RunOutcome::TempFailed, run_messages::kCantMakeTempFile},
    {"index_size", FileOp::Size, 2, RunOutcome::IndexFailed, run_messages::kCantOpenIndex},
    {"index_root_write", FileOp::Write, 1, RunOutcome::IndexFailed, run_messages::kCantOpenIndex},
    {"index_page_read", FileOp::Read, 1, RunOutcome::IndexFailed, run_messages::kInsertFailed},
};

class RunFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RunFaultTest, FailureIsReportedAndTemporaryFilesGo) {
  RunFixture f;
  f.use_plain_index();
  const FaultCase& c = GetParam();
  // 40000 distinct words overflow the cached index pages, so evicted pages are read back, which
  // gives the index_page_read case its read.
  write_file(f.source(), many_distinct_words(40000));
  CountingFaultHook hook(c.nth, FaultAction::Fail, true, c.op);
  RunOutcome outcome;
  {
    ScopedFileFaults faults(&hook);
    outcome = f.run_settings({});
  }
  EXPECT_TRUE(hook.fired());
  EXPECT_EQ(outcome, c.outcome);
  ASSERT_EQ(f.view.errors.size(), 1u);
  EXPECT_EQ(f.view.errors[0].rfind(c.message, 0), 0u) << f.view.errors[0];
  EXPECT_EQ(f.temp_files_left(), 0u);
  // A failed run removes its partial list rather than leave it behind.
  EXPECT_FALSE(std::filesystem::exists(f.output()));  // no list cut short stays behind
  EXPECT_EQ(f.view.busy_depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A disk that fills up at the N-th write: that write is short, all later ones fail.
class FullDiskHook : public FileFaultHook {
 public:
  explicit FullDiskHook(uint64_t nth) : nth_(nth) {}
  // Only writes are counted. With nth_ = 2 the first write succeeds, the second is short and every
  // later write fails.
  FaultAction before(FileOp op) override {
    if (op != FileOp::Write) return FaultAction::None;
    ++writes_;
    if (writes_ < nth_) return FaultAction::None;
    return writes_ == nth_ ? FaultAction::Short : FaultAction::Fail;
  }

 private:
  uint64_t nth_;
  uint64_t writes_ = 0;
};

TEST(RunTest, FullDiskWhileWritingTheOutputIsAFailure) {
  RunFixture f;
  f.use_plain_index();
  write_file(f.source(), many_distinct_words(20000));
  // The output buffer is flushed at 64 KiB, before the index writes any page.
  FullDiskHook hook(2);
  ScopedFileFaults faults(&hook);
  // The short second write lands on the output's flush, so the outcome is OutputFailed, not an
  // index failure.
  EXPECT_EQ(f.run_settings({}), RunOutcome::OutputFailed);
  ASSERT_EQ(f.view.errors.size(), 1u);
  EXPECT_EQ(f.view.errors[0].rfind(run_messages::kCantWriteOutput, 0), 0u);
  EXPECT_EQ(f.temp_files_left(), 0u);
  EXPECT_FALSE(std::filesystem::exists(f.output()));
}

}  // namespace
}  // namespace vocabulor
