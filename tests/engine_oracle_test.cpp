// The run against an independent reference: a regular expression finds the
// word runs, an unordered_set remembers what was written.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gzip_bytes.h"
#include "reference_words.h"
#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;

// Text that auto reads by the byte rules: its bytes past ASCII are the
// joiners and other punctuation of Windows-1252, never one of its letters.
std::string random_text(std::mt19937& rng, size_t length) {
  static const std::string kPieces[] = {
      "the", "The", "THE", "thereof", "Therefore", "word", "Word", "words", "elephant",
      "don't", "well-known", "snake_case", "a", "ab", "abcd", "abcdefghij", "abcdefghijk",
      "\x92", "\x96", "\x97", "\xad", "'", "-", "_", "123", "x9y", "\xa9", "\x85", "\x80",
      std::string(1, '\0'), "\r\n", "\n", " ", " ", ", ", ". ", "\t"};
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> letter(0, 51);
  while (text.size() < length) {
    if (rng() % 60 == 0) {  // a long run of letters, past 256 bytes
      size_t n = 200 + rng() % 400;
      for (size_t i = 0; i < n; ++i) {
        int l = letter(rng);
        text += static_cast<char>(l < 26 ? 'a' + l : 'A' + l - 26);
      }
    } else {
      text += kPieces[pick(rng)];
    }
  }
  return text;
}

// The run's own sizing, the plain seven-page index word by word, and small
// budgets and batches, whose batches end many times within one text.
const RunLimits kRunLimits[] = {
    RunLimits{},
    RunLimits{7, 0, 0, 1},
    RunLimits{UINT32_MAX, UINT32_MAX, 1, UINT32_MAX},  // below the index's own minimum
    RunLimits{7, 16, 0, 5},
    RunLimits{UINT32_MAX, UINT32_MAX, 1u << 20, 37},
};

using LengthLimits = std::pair<uint32_t, uint32_t>;

// One text a budget, run under every pair of word lengths and every mix of
// the first `flag_count` flags (the breaks, case, the built-in stop words,
// sizes, counts), each list the reference's for the same settings.
void expect_every_setting_agrees(RunFixture& f, std::span<const RunLimits> budgets,
                                 const std::function<std::string()>& make_text,
                                 std::span<const LengthLimits> lengths, int flag_count,
                                 const std::function<std::string(const std::string&,
                                                                 const RunSettings&)>& reference) {
  for (size_t text_no = 0; text_no < budgets.size(); ++text_no) {
    f.limits = budgets[text_no];
    const std::string text = make_text();
    for (auto [min_length, max_length] : lengths) {
      for (int flags = 0; flags < (1 << flag_count); ++flags) {
        RunSettings s;
        s.min_length = min_length;
        s.max_length = max_length;
        s.break_apostrophe = flags & 1;
        s.break_hyphen = flags & 2;
        s.break_underscore = flags & 4;
        s.case_insensitive = flags & 8;
        s.stop_words = (flags & 16) ? 1 : 0;
        s.show_word_size = flags & 32;
        s.list_counts = flags & 64;
        ASSERT_EQ(f.run(text, s), RunOutcome::Completed);
        ASSERT_EQ(f.output_text(), reference(text, s))
            << "text " << text_no << " limits " << min_length << ".." << max_length << " flags "
            << flags;
      }
    }
  }
}

TEST(RunOracleTest, AgreesWithTheReferenceUnderEverySetting) {
  RunFixture f;
  std::mt19937 rng(20261212);
  const LengthLimits lengths[] = {{4, 10}, {4, 4}, {10, 10}, {6, 5}};
  ASSERT_NO_FATAL_FAILURE(expect_every_setting_agrees(
      f, kRunLimits, [&rng] { return random_text(rng, 6000); }, lengths, 6,
      [](const std::string& text, const RunSettings& s) {
        return testing::reference_output(text, s);
      }));
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// Enough distinct words, repeated, for a tree of several levels whose pages
// no small budget holds: batches walk it, evicting pages. On two threads a
// batch is settled while the next fills, until the index outgrows its cache
// and the two batches become one.
std::string many_words_text(std::mt19937& rng, size_t words) {
  std::string text;
  std::vector<std::string> vocabulary;
  std::uniform_int_distribution<int> letter(0, 51);
  for (size_t i = 0; i < words; ++i) {
    if (!vocabulary.empty() && rng() % 3 == 0) {
      text += vocabulary[rng() % vocabulary.size()];
    } else {
      std::string word;
      for (size_t n = 4 + rng() % 7; n > 0; --n) {
        int l = letter(rng);
        word += static_cast<char>(l < 26 ? 'a' + l : 'A' + l - 26);
      }
      vocabulary.push_back(word);
      text += word;
    }
    text += rng() % 5 == 0 ? "\r\n" : " ";
  }
  return text;
}

TEST(RunOracleTest, AgreesWithTheReferenceOnALargeVocabularyUnderSmallBudgets) {
  RunFixture f;
  std::mt19937 rng(20261213);
  const std::string text = many_words_text(rng, 120000);
  struct Budget {
    RunLimits limits;
    bool rereads_pages;  // too small for the index: evicted pages come back
  };
  const Budget budgets[] = {
      {RunLimits{}, false},
      {RunLimits{UINT32_MAX, UINT32_MAX, 1, UINT32_MAX}, true},
      {RunLimits{UINT32_MAX, UINT32_MAX, 2u << 20, UINT32_MAX}, true},
      {RunLimits{7, 64, 0, 3001}, true},
  };
  for (const Budget& budget : budgets) {
    f.limits = budget.limits;
    f.limits.part_bytes = 64 * 1024;
    for (uint32_t threads : {1u, 2u}) {
      for (bool case_insensitive : {false, true}) {
        RunSettings s;
        s.case_insensitive = case_insensitive;
        s.threads = threads;
        const uint32_t reads_before = f.index.page_reads;
        ASSERT_EQ(f.run(text, s), RunOutcome::Completed);
        EXPECT_EQ(f.output_text(), testing::reference_output(text, s))
            << "budget " << budget.limits.memory_budget << " batch " << budget.limits.max_batch_words << ", "
            << threads << " threads";
        EXPECT_EQ(f.index.page_reads > reads_before, budget.rereads_pages);
        EXPECT_GE(f.index.max_depth, 1u);
      }
    }
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// A stop-word file: words of the texts' own kind, blanks, comment lines.
std::string random_stop_file(std::mt19937& rng) {
  static const std::string kLines[] = {
      "elephant", "Word words", "# the comment hides these: abcd thereof", "  # also a comment",
      "don't\twell-known", "SNAKE_CASE\r", "abcdefghij abcd", "", "   ", "\x92" "ab\x92"};
  std::string file;
  const size_t lines = rng() % 6;
  for (size_t i = 0; i < lines; ++i) file += kLines[rng() % std::size(kLines)] + "\n";
  return file;
}

// The command line's features: several sources read into one index, counts,
// a stop-word file (alone or with the built-in list) and LF line ends, under
// each of the limits above, so counted batches end many times within a text.
TEST(RunOracleTest, AgreesWithTheReferenceOnSourcesCountsStopFilesAndLineEnds) {
  RunFixture f;
  std::mt19937 rng(20261213);
  for (int round = 0; round < 96; ++round) {
    f.limits = kRunLimits[round % std::size(kRunLimits)];
    std::vector<std::string> texts;
    RunSettings s;
    const size_t sources = 1 + rng() % 3;
    for (size_t i = 0; i < sources; ++i) {
      texts.push_back(random_text(rng, 500 + rng() % 4000));
      const std::string name = f.file("source" + std::to_string(i));
      testing::write_file(name, texts.back());
      if (i == 0) s.source_path = name; else s.more_sources.push_back(name);
    }
    const std::string stop_file = random_stop_file(rng);
    const uint32_t flags = rng();
    if (flags & 1) {
      s.stop_word_file = f.file("stop words");
      testing::write_file(s.stop_word_file, stop_file);
    }
    s.stop_words = (flags & 2) ? 1 : 0;
    s.list_counts = flags & 4;
    s.lf_line_ends = flags & 8;
    s.show_word_size = flags & 16;
    s.case_insensitive = flags & 32;
    s.break_apostrophe = flags & 64;
    s.break_hyphen = flags & 128;
    s.min_length = 4 + (flags >> 8) % 3;
    ASSERT_EQ(f.run_settings(s), RunOutcome::Completed) << round;
    ASSERT_EQ(f.output_text(), testing::reference_output(texts, s, stop_file))
        << "round " << round << " flags " << (flags & 0x3FF);
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// Counts past the leaves of the plain index: many repeats of a vocabulary
// that fills several pages, so counted keys move between pages and levels.
TEST(RunOracleTest, CountsStayExactWhileTheIndexGrows) {
  RunFixture f;
  f.use_plain_index();
  std::mt19937 rng(5);
  std::string text;
  for (int i = 0; i < 120000; ++i) {
    const uint32_t n = rng() % (1000 + static_cast<uint32_t>(i) / 8);
    for (int d = 0; d < 5; ++d) text += static_cast<char>('a' + (n >> (3 * d)) % 8 + (d == 0 ? 8 : 0));
    text += ' ';
  }
  RunSettings s;
  s.list_counts = true;
  ASSERT_EQ(f.run(text, s), RunOutcome::Completed);
  EXPECT_EQ(f.output_text(), testing::reference_output(text, s));
  EXPECT_GT(f.index.max_depth, 0u);
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// Multilingual UTF-8 of the characters unicode_reference knows: letters of
// several scripts in both cases, decomposed and compatibility forms, the
// joiners, separators from outside ASCII, and long runs of two-byte letters.
std::string multilingual_text(std::mt19937& rng, size_t length) {
  static const std::string kPieces[] = {
      "Stra\u00DFe", "stra\u00DFe", "caf\u00E9", "CAF\u00C9", "cafe\u0301", "Cafe\u0301",
      "\u00C5ngstr\u00F6m", "\u212Bland", "\u00E5land", "\u0416\u0436\u043B",
      "\u0436\u0436\u043B\u043B", "\u03A3\u03C3\u03C2\u03C3", "\u03C3\u03C3\u03C2\u03C3",
      "\u0130stanbul", "istanbul", "\u01C5ungla", "\u65E5\u672C\u65E5\u672C", "\uD55C\uD55C\uD55C\uD55C",
      "\u0627\u0644\u0627\u0644", "na\u0308ive", "\U00010400\U00010428ab", "The", "the", "that",
      "Elephant", "word", "don\u2019t", "don't", "well-known", "well\u2010known", "x\u00ADy",
      "a\u2013b\u2014c\u2011d", "snake_case", "\u00A0", "\u3002", "\u0663", "\U0001F600",
      "\u00AB", "\u00BB", "123", " ", " ", " ", ", ", "\r\n", "\n", "\t", "\u0301"};
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  while (text.size() < length) {
    if (rng() % 80 == 0) {  // a run past 256 bytes, cut between characters
      for (size_t n = 100 + rng() % 200; n > 0; --n) text += rng() % 2 ? "\u00E9" : "e";
    } else {
      text += kPieces[pick(rng)];
    }
  }
  return text;
}

TEST(RunOracleTest, AgreesWithTheUnicodeReferenceOnMultilingualText) {
  RunFixture f;
  std::mt19937 rng(20261214);
  const LengthLimits lengths[] = {{4, 10}, {4, 4}, {6, 6}};
  const RunLimits budgets[] = {RunLimits{}, RunLimits{7, 0, 0, 1}, RunLimits{7, 16, 0, 5}};
  ASSERT_NO_FATAL_FAILURE(expect_every_setting_agrees(
      f, budgets, [&rng] { return multilingual_text(rng, 5000); }, lengths, 7,
      [](const std::string& text, const RunSettings& s) {
        return testing::unicode_reference::output({text}, s);
      }));
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// The same words whatever the encoding that carries them: UTF-8 with and
// without a byte-order mark and UTF-16 in both byte orders, detected or
// named, in one run of several sources.
TEST(RunOracleTest, UnicodeSourcesInEveryEncodingMakeOneList) {
  RunFixture f;
  std::mt19937 rng(20261215);
  struct Form {
    const char* name;
    std::string (*make)(const std::string&);
    SourceEncoding encoding;
  };
  const Form forms[] = {
      {"utf-8", [](const std::string& t) { return t; }, SourceEncoding::Auto},
      {"utf-8 bom", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }, SourceEncoding::Auto},
      {"utf-8 named", [](const std::string& t) { return t; }, SourceEncoding::Utf8},
      {"utf-16le", [](const std::string& t) { return testing::unicode_reference::utf16(t, false); },
       SourceEncoding::Auto},
      {"utf-16be", [](const std::string& t) { return testing::unicode_reference::utf16(t, true); },
       SourceEncoding::Utf16},
  };
  for (int round = 0; round < 20; ++round) {
    f.limits = round % 2 ? RunLimits{7, 16, 0, 5} : RunLimits{};
    const Form& form = forms[round % std::size(forms)];
    RunSettings s;
    s.encoding = form.encoding;
    s.case_insensitive = round & 2;
    s.list_counts = round & 4;
    s.show_word_size = true;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      texts.push_back(multilingual_text(rng, 300 + rng() % 2000));
      const std::string name = f.file("source" + std::to_string(i));
      testing::write_file(name, form.make(texts.back()));
      if (i == 0) s.source_path = name; else s.more_sources.push_back(name);
    }
    ASSERT_EQ(f.run_settings(s), RunOutcome::Completed) << form.name;
    ASSERT_EQ(f.output_text(), testing::unicode_reference::output(texts, s))
        << "round " << round << " " << form.name;
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// Auto keeps reading plain text, and text whose only bytes past ASCII are
// the joiners of the byte rules and other punctuation, byte by byte, as it
// always was: the byte reference's list, also behind a UTF-8 byte-order mark
// on ASCII text (which the mark then merely precedes). Windows-1252 letters
// are read by the byte rules when ASCII is named.
TEST(RunOracleTest, AutoReadsAsciiAndTheByteRulesJoinersAsBytes) {
  RunFixture f;
  struct Case {
    const char* name;
    std::string source;
    std::string expected_text;  // what the byte reference reads
  };
  const std::string ascii = "The elephant's well-known snake_case words, and THE Words";
  const std::string joiners = "don\x92t well\x96known em\x97" "dash soft\xADhyphen \x93quoted\x94 \x85 \xA9";
  const std::string cp1252 = "caf\xE9 na\xEFve don\x92t well\x96known \xC9t\xE9 Stra\xDF" "e";
  const Case cases[] = {
      {"ascii", ascii, ascii},
      {"utf-8 bom on ascii", "\xEF\xBB\xBF" + ascii, ascii},
      {"windows-1252 joiners", joiners, joiners},
      {"windows-1252 letters named ascii", cp1252, cp1252},
  };
  for (const Case& c : cases) {
    for (int flags = 0; flags < 16; ++flags) {
      RunSettings s;
      if (c.source == cp1252) s.encoding = SourceEncoding::Ascii;
      s.break_apostrophe = flags & 1;
      s.break_hyphen = flags & 2;
      s.case_insensitive = flags & 4;
      s.show_word_size = flags & 8;
      ASSERT_EQ(f.run(c.source, s), RunOutcome::Completed);
      EXPECT_EQ(f.output_text(), testing::reference_output(c.expected_text, s)) << c.name << " " << flags;
    }
  }
}

// How a source can be read besides mapped whole: a file read as a stream in
// reads of a given size, the same file gzip-compressed (decompressed in
// reads of that size), and a mapping scanned in small windows, each a view
// of its own at an offset that is seldom aligned.
struct Reading {
  std::string name;
  RunLimits limits;
  bool gzip;
};

std::vector<Reading> readings() {
  std::vector<Reading> all;
  for (uint32_t block : {1u, 255u, 256u, 257u, 4096u, 1u << 20}) {
    RunLimits streamed;
    streamed.stream_block = block;
    streamed.largest_mapping = 1;  // every file of two bytes or more is read as a stream
    all.push_back({"stream " + std::to_string(block), streamed, false});
    RunLimits unpacked;
    unpacked.stream_block = block;
    all.push_back({"gzip " + std::to_string(block), unpacked, true});
  }
  for (uint32_t window : {2048u, 2049u, 5000u, 65537u}) {
    RunLimits windows;
    windows.mapped_window = window;
    all.push_back({"window " + std::to_string(window), windows, false});
  }
  return all;
}

// Sources of every kind the scanners read: byte-rule text with Windows-1252
// bytes and runs past 256 bytes, multilingual UTF-8 with runs of two-byte
// letters past 256 bytes, UTF-16 behind its mark, and ASCII that turns into
// UTF-8 or Windows-1252 far from the start (a stream decides there, after
// the ASCII before it was read).
struct Source {
  const char* name;
  std::string bytes;
};

// Thai, Chinese and Japanese between spaces and punctuation, and runs of
// thousands of characters without them: cut by ICU's dictionaries where it
// loads, by the default rules where not, alike on every thread and window.
std::string dictionary_text(std::mt19937& rng, size_t length) {
  static const char* const kPieces[] = {"สวัสดีครับ", "ภาษาไทยง่ายนิดเดียว", "ประเทศไทย", "กรุงเทพมหานคร",
                                        "我爱北京天安门", "计算机科学与技术", "東京タワーへ行きました",
                                        "コンピューター", "ひらがなとカタカナ", "Thai", "word"};
  static const char* const kSeparators[] = {" ", "\n", "。", "，", "、", ""};
  std::string text;
  while (text.size() < length) {
    text += kPieces[rng() % std::size(kPieces)];
    // One run in twenty goes on for a few thousand characters.
    text += rng() % 20 == 0 ? "" : kSeparators[rng() % std::size(kSeparators)];
    if (rng() % 20 == 0) {
      for (int n = 0; n < 300; ++n) text += kPieces[rng() % 9];
    }
  }
  return text;
}

std::vector<Source> stream_sources() {
  std::mt19937 rng(20261216);
  std::string ascii_then_utf8;
  while (ascii_then_utf8.size() < 150000) ascii_then_utf8 += many_words_text(rng, 50);
  ascii_then_utf8 += multilingual_text(rng, 8000);
  std::string ascii_then_1252 = ascii_then_utf8.substr(0, 150000) + "caf\xE9 na\xEFve don\x92t \xC9t\xE9";
  return {
      {"bytes", random_text(rng, 20000)},
      {"utf-8", multilingual_text(rng, 20000)},
      {"utf-8 bom", "\xEF\xBB\xBF" + multilingual_text(rng, 6000)},
      {"utf-16le bom", "\xFF\xFE" + testing::unicode_reference::utf16(multilingual_text(rng, 6000), false)},
      {"ascii then utf-8", ascii_then_utf8},
      {"ascii then windows-1252", ascii_then_1252},
      {"utf-16be bom", "\xFE\xFF" + testing::unicode_reference::utf16(multilingual_text(rng, 6000), true)},
      {"ascii", many_words_text(rng, 3000)},
      {"thai, chinese, japanese", dictionary_text(rng, 60000)},
  };
}

// Every way of reading gives the list of the source read whole, under both
// scanners, with counts, folding and stop words: words and long runs that a
// read or a window cuts are joined and cut where one pass over the whole
// source cuts them.
TEST(RunOracleTest, StreamsAndWindowsGiveTheListOfTheWholeSource) {
  RunFixture f;
  const std::vector<Reading> all = readings();
  for (const Source& source : stream_sources()) {
    for (int flags = 0; flags < 4; ++flags) {
      RunSettings s;
      s.case_insensitive = flags & 1;
      s.list_counts = flags & 2;
      s.show_word_size = flags & 2;
      s.stop_words = (flags & 1) ? 1 : 0;
      s.min_length = 4;
      f.limits = RunLimits{};
      ASSERT_EQ(f.run(source.bytes, s), RunOutcome::Completed) << source.name;
      const std::string whole = f.output_text();
      ASSERT_FALSE(whole.empty()) << source.name;
      for (const Reading& reading : all) {
        f.limits = reading.limits;
        const std::string bytes = reading.gzip ? testing::gzip_member(source.bytes) : source.bytes;
        ASSERT_EQ(f.run(bytes, s), RunOutcome::Completed) << source.name << ", " << reading.name;
        ASSERT_EQ(f.output_text(), whole) << source.name << ", " << reading.name << ", flags " << flags;
      }
    }
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// How a source held in memory can be shared out between threads: parts of a
// few bytes (cuts after nearly every separator, so that parts end next to
// words, inside long runs' neighbourhoods and between characters), chunks of
// one word, more threads than parts, and the defaults.
struct Sharing {
  uint32_t threads;
  uint64_t part_bytes;
  uint32_t chunk_words;
};
const Sharing kSharings[] = {{2, 3, 1}, {3, 61, 7}, {8, 4096, 0}, {2, 257, 0}, {5, 1, 2}};

// Any number of threads, any parts and chunks give the list, the counts and
// the figures of one thread, under each of the five limit settings, in
// every kind of source.
TEST(RunOracleTest, ThreadsGiveTheListOfOneThread) {
  RunFixture f;
  RunStats stats;
  auto run = [&f, &stats](const std::string& bytes, RunSettings s) {
    testing::write_file(f.source(), bytes);
    s.source_path = f.source();
    s.output_path = f.output();
    f.view.settings = s;
    return run_extraction(RunObjects{f.source_view, f.stop_tree, f.index, f.scanner, &f.cancel, &stats}, f.view,
                          f.limits);
  };
  for (const Source& source : stream_sources()) {
    for (size_t round = 0; round < std::size(kRunLimits); ++round) {
      RunSettings s;
      s.case_insensitive = round & 1;
      s.list_counts = round & 2;
      s.show_word_size = round & 2;
      s.stop_words = (round & 4) ? 0 : 1;
      s.min_length = 4 + round % 2;
      s.threads = 1;
      f.limits = kRunLimits[round];
      ASSERT_EQ(run(source.bytes, s), RunOutcome::Completed) << source.name;
      const std::string expected = f.output_text();
      const RunStats one = stats;
      ASSERT_FALSE(expected.empty()) << source.name;
      for (const Sharing& sharing : kSharings) {
        s.threads = sharing.threads;
        f.limits.part_bytes = sharing.part_bytes;
        f.limits.chunk_words = sharing.chunk_words;
        const std::string at = std::string(source.name) + ", round " + std::to_string(round) + ", " +
                               std::to_string(sharing.threads) + " threads, parts of " +
                               std::to_string(sharing.part_bytes);
        ASSERT_EQ(run(source.bytes, s), RunOutcome::Completed) << at;
        ASSERT_TRUE(f.output_text() == expected) << at;
        EXPECT_EQ(stats.words_seen, one.words_seen) << at;
        EXPECT_EQ(stats.words_kept, one.words_kept) << at;
        EXPECT_EQ(stats.distinct_words, one.distinct_words) << at;
        EXPECT_EQ(stats.invalid_sequences, one.invalid_sequences) << at;
        EXPECT_EQ(stats.bytes_read, one.bytes_read) << at;
        EXPECT_STREQ(stats.encoding, one.encoding) << at;
        EXPECT_EQ(stats.dictionary_missing, one.dictionary_missing) << at;
      }
    }
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

// A mapped source read in small windows on any number of threads: parts
// within one window and parts across many (each thread reads its parts in
// the source's windows and lets each go once it is scanned), windows of
// the smallest size and of odd sizes. Where a window holds two parts of a
// thread, the thread reads its next part through the view it holds when the
// part lies in it (several parts of 61 or 700 bytes to a view), or starts
// there and runs past the view's end (parts of 21840 in views of 65537), and
// maps a view anew when too little of the part is left in it (parts of 1500
// in views of 6000).
struct WindowedSharing {
  uint32_t threads;
  uint64_t part_bytes;
  uint32_t mapped_window;
};
const WindowedSharing kWindowedSharings[] = {
    {1, 0, 2048},     {2, 1024, 2048},  {2, 100000, 2048}, {3, 20000, 2049},
    {4, 61, 5000},    {5, 7000, 4096},  {8, 30000, 2048},  {16, 9999, 3000},
    {2, 0, 65537},    {3, 50000, 12289}, {2, 700, 4096},   {2, 21840, 65537},
    {3, 1500, 6000},
};

TEST(RunOracleTest, ThreadsAcrossManyWindowsGiveTheListOfOneThread) {
  RunFixture f;
  for (const Source& source : stream_sources()) {
    std::string bytes = source.bytes;
    while (bytes.size() < 150000) bytes += source.bytes;
    RunSettings s;
    s.list_counts = true;
    s.threads = 1;
    f.limits = RunLimits{};
    ASSERT_EQ(f.run(bytes, s), RunOutcome::Completed) << source.name;
    const std::string expected = f.output_text();
    ASSERT_FALSE(expected.empty()) << source.name;
    for (const WindowedSharing& sharing : kWindowedSharings) {
      s.threads = sharing.threads;
      f.limits.part_bytes = sharing.part_bytes;
      f.limits.mapped_window = sharing.mapped_window;
      const std::string at = std::string(source.name) + ", " + std::to_string(sharing.threads) +
                             " threads, parts of " + std::to_string(sharing.part_bytes) + ", windows of " +
                             std::to_string(sharing.mapped_window);
      ASSERT_EQ(f.run(bytes, s), RunOutcome::Completed) << at;
      ASSERT_TRUE(f.output_text() == expected) << at;
    }
  }
  EXPECT_EQ(f.temp_files_left(), 0u);
}

}  // namespace
}  // namespace vocabulor
