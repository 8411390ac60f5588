// Merging word lists: a text cut into shards anywhere, each shard listed on
// its own, and the lists merged at once or as any tree of merges, gives the
// list of one run over all the shards, byte for byte, counts included. A list
// that no run with the settings wrote fails the merge, naming its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;

enum class Text { Bytes, Multilingual };

// Plain and Windows-1252 text: the byte rules' words, long runs, and
// separators; no byte that could start a UTF-8 sequence, so that auto reads
// every shard by the byte rules, as it reads the whole.
std::string byte_text(std::mt19937& rng, size_t length) {
  static const std::string kPieces[] = {
      "the", "The", "THE", "Therefore", "therefore", "word", "Word", "words", "elephant", "Elephant",
      "don't", "don\x92t", "well-known", "well\x96known", "a\x97" "b\xad" "cd", "snake_case",
      "abcd", "abcde", "abcdefghij", "abcdefghijk", "'", "-", "_", "\x80", "\xa9", "123", "x9y",
      "\r\n", "\n", " ", " ", " ", ", ", ". ", "\t"};
  std::string text;
  while (text.size() < length) {
    if (rng() % 50 == 0) {  // a run past 256 bytes, cut into pieces
      for (size_t n = 250 + rng() % 30; n > 0; --n) text += static_cast<char>('a' + rng() % 3);
    } else if (rng() % 4 == 0) {  // a vocabulary that grows
      std::string word;
      for (size_t n = 4 + rng() % 6; n > 0; --n) word += static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 4);
      text += word + " ";
    } else {
      text += kPieces[rng() % std::size(kPieces)];
    }
  }
  return text;
}

// UTF-8 in several scripts, both cases, composed and decomposed forms and
// the Unicode joiners.
std::string multilingual_text(std::mt19937& rng, size_t length) {
  static const std::string kPieces[] = {
      "Stra\u00DFe", "stra\u00DFe", "STRASSE", "caf\u00E9s", "CAF\u00C9S", "cafe\u0301s",
      "\u00C5ngstr\u00F6m", "\u212Bngstr\u00F6m", "\u0416\u0436\u043B\u043B", "\u0436\u0436\u043B\u043B",
      "\u03A3\u03C3\u03C2\u03C3", "\u0130stanbul", "istanbul", "\u65E5\u672C\u65E5\u672C",
      "\U00010400\U00010428ab", "don\u2019t", "don't", "well\u2010known", "a\u2013b\u2014cd",
      "snake_case", "elephant", "Elephant", "the", "\u00A0", "\u3002", " ", " ", "\r\n", "\n", ", "};
  std::string text;
  while (text.size() < length) {
    if (rng() % 5 == 0) {
      std::string word;
      for (size_t n = 4 + rng() % 6; n > 0; --n) word += rng() % 3 ? "\u00E9" : "x";
      text += word + " ";
    } else {
      text += kPieces[rng() % std::size(kPieces)];
    }
  }
  return text;
}

struct MergeCase {
  const char* name;
  Text text;
  void (*set)(RunSettings&);
  RunLimits limits;
};

// Small budgets and batches end a merge's batches many times within a list.
constexpr RunLimits kSmall{7, 16, 0, 5};
constexpr RunLimits kPlain{7, 0, 0, 1};
// Lists (and sources) read as streams in reads of a few bytes, or mapped and
// scanned in the smallest windows: lines cut anywhere by a read or a window.
constexpr RunLimits kStreamed{UINT32_MAX, UINT32_MAX, 0, UINT32_MAX, 3, 0, 1};
constexpr RunLimits kWindows{UINT32_MAX, UINT32_MAX, 0, UINT32_MAX, 0, 2048, 0};

const MergeCase kMergeCases[] = {
    {"defaults", Text::Bytes, [](RunSettings&) {}, {}},
    {"case_insensitive", Text::Bytes, [](RunSettings& s) { s.case_insensitive = true; }, kSmall},
    {"limits_5_to_7", Text::Bytes, [](RunSettings& s) { s.min_length = 5; s.max_length = 7; }, {}},
    {"limits_4_to_4", Text::Bytes, [](RunSettings& s) { s.max_length = 4; }, kSmall},
    {"breaks", Text::Bytes,
     [](RunSettings& s) { s.break_apostrophe = s.break_hyphen = s.break_underscore = true; }, {}},
    {"stop_words", Text::Bytes, [](RunSettings& s) { s.stop_words = kStopWordsInternal; }, {}},
    {"count", Text::Bytes, [](RunSettings& s) { s.list_counts = true; }, {}},
    {"count_small_batches", Text::Bytes,
     [](RunSettings& s) { s.list_counts = s.case_insensitive = true; }, kSmall},
    {"count_plain_index", Text::Bytes, [](RunSettings& s) { s.list_counts = s.show_word_size = true; },
     kPlain},
    {"count_streamed", Text::Bytes, [](RunSettings& s) { s.list_counts = true; }, kStreamed},
    {"utf8_auto_count_windows", Text::Multilingual, [](RunSettings& s) { s.list_counts = true; }, kWindows},
    {"word_size_lf", Text::Bytes, [](RunSettings& s) { s.show_word_size = s.lf_line_ends = true; }, {}},
    {"encoding_ascii", Text::Bytes, [](RunSettings& s) { s.encoding = SourceEncoding::Ascii; }, kSmall},
    {"encoding_windows1252", Text::Bytes,
     [](RunSettings& s) { s.encoding = SourceEncoding::Windows1252; s.list_counts = true; }, {}},
    {"utf8_auto", Text::Multilingual, [](RunSettings&) {}, {}},
    {"utf8_auto_case_insensitive_count", Text::Multilingual,
     [](RunSettings& s) { s.case_insensitive = s.list_counts = true; }, kSmall},
    {"utf8_auto_stop_words_word_size", Text::Multilingual,
     [](RunSettings& s) { s.stop_words = kStopWordsInternal; s.show_word_size = true; }, {}},
    {"utf8_named_limits_breaks", Text::Multilingual,
     [](RunSettings& s) {
       s.encoding = SourceEncoding::Utf8;
       s.min_length = 5;
       s.max_length = 6;
       s.break_hyphen = true;
       s.list_counts = true;
     },
     kPlain},
};

void PrintTo(const MergeCase& row, std::ostream* out) { *out << row.name; }

class MergeTest : public ::testing::TestWithParam<MergeCase> {
 protected:
  // A list's own form: counts when the merge counts (or by chance), word
  // sizes and line ends by chance.
  RunSettings list_settings(const RunSettings& merged) {
    RunSettings s = merged;
    s.list_counts = merged.list_counts || rng_() % 2 == 0;
    s.show_word_size = rng_() % 2 == 0;
    s.lf_line_ends = rng_() % 2 == 0;
    return s;
  }

  // Runs `s` over `sources` into `output`.
  void run(RunSettings s, const std::vector<std::string>& sources, const std::string& output) {
    s.source_path = sources.front();
    s.more_sources.assign(sources.begin() + 1, sources.end());
    s.output_path = output;
    s.empty_source_adds_nothing = true;
    ASSERT_EQ(f_.run_settings(s), RunOutcome::Completed) << ::testing::PrintToString(f_.view.errors);
  }

  // Cuts `text` at random places into 1 to 6 shards; a UTF-8 text read by
  // auto only between characters, as detection must see whole ones.
  std::vector<std::string> shards(const std::string& text, bool whole_characters) {
    std::vector<size_t> cuts{0, text.size()};
    for (size_t n = rng_() % 6; n > 0; --n) {
      size_t at = 1 + rng_() % (text.size() - 1);
      while (whole_characters && at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) ++at;
      cuts.push_back(at);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::string> names;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      names.push_back(f_.file("shard" + std::to_string(i)));
      testing::write_file(names.back(), text.substr(cuts[i], cuts[i + 1] - cuts[i]));
    }
    return names;
  }

  std::string name(const char* kind) { return f_.file(std::string(kind) + std::to_string(files_++)); }

  RunFixture f_;
  std::mt19937 rng_{20261213};
  int files_ = 0;
};

TEST_P(MergeTest, AnyShardsAndAnyTreeOfMergesGiveTheListOfTheWhole) {
  const MergeCase& c = GetParam();
  for (int round = 0; round < 8; ++round) {
    RunSettings s;
    c.set(s);
    f_.limits = c.limits;
    const size_t length = 200 + rng_() % (round % 2 ? 3000 : 20000);
    const std::string text =
        c.text == Text::Bytes ? byte_text(rng_, length) : multilingual_text(rng_, length);
    const std::vector<std::string> sources =
        shards(text, c.text == Text::Multilingual && s.encoding == SourceEncoding::Auto);
    const std::string whole = name("whole");
    run(s, sources, whole);
    const std::string expected = testing::read_file(whole);
    std::vector<std::string> lists;
    for (const std::string& source : sources) {
      lists.push_back(name("list"));
      run(list_settings(s), {source}, lists.back());
    }
    RunSettings merge = s;
    merge.merge_lists = true;
    const std::string flat = name("flat");
    run(merge, lists, flat);
    ASSERT_EQ(testing::read_file(flat), expected) << "round " << round << ", " << lists.size() << " lists";

    // Neighbours merged two or three at a time, in any order, into lists of
    // any form, until one list is left; a last merge of it alone gives the
    // merge's own form.
    std::string tree_shape;
    while (lists.size() > 1) {
      const size_t take = std::min<size_t>(2 + rng_() % 2, lists.size());
      const size_t at = rng_() % (lists.size() - take + 1);
      const std::vector<std::string> group(lists.begin() + at, lists.begin() + at + take);
      // A merge counts only lists that all have counts.
      RunSettings step = list_settings(s);
      step.list_counts = s.list_counts;
      step.merge_lists = true;
      lists.erase(lists.begin() + at, lists.begin() + at + take);
      lists.insert(lists.begin() + at, name("merged"));
      run(step, group, lists[at]);
      tree_shape += std::to_string(at) + "+" + std::to_string(take) + " ";
    }
    const std::string tree = name("tree");
    run(merge, lists, tree);
    ASSERT_EQ(testing::read_file(tree), expected) << "round " << round << ", tree " << tree_shape;
  }
  EXPECT_EQ(f_.temp_files_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, MergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& row) { return row.param.name; });

// Auto reads a Windows-1252 source after a UTF-8 one as Windows-1252, and
// before it byte by byte: a merge reads the lists of such sources alike.
TEST(MergeEncodingTest, Windows1252ListsAfterAndBeforeUtf8OnesMergeAsTheirSourcesRun) {
  RunFixture f;
  const std::string utf8 = "Stra\u00DFe caf\u00E9s don\u2019t well\u2013known";
  // No dash or soft hyphen: the byte rules join words at them, the decoded
  // rules do not, so a list of the byte rules that holds them cannot be
  // merged with decoded ones.
  const std::string cp1252 = "don\x92t well-known words\xa0Words";
  testing::write_file(f.file("utf8"), utf8);
  testing::write_file(f.file("cp1252"), cp1252);
  const std::vector<std::vector<std::string>> orders = {
      {"utf8", "cp1252"}, {"cp1252", "utf8"}, {"cp1252", "utf8", "cp1252"}};
  for (const auto& order : orders) {
    for (bool counting : {false, true}) {
      RunSettings s;
      s.list_counts = counting;
      s.source_path = f.file(order[0]);
      s.more_sources.clear();
      RunSettings m = s;
      m.merge_lists = true;
      m.source_path = f.file(order[0] + ".list");
      for (size_t i = 1; i < order.size(); ++i) {
        s.more_sources.push_back(f.file(order[i]));
        m.more_sources.push_back(f.file(order[i] + ".list"));
      }
      s.output_path = f.file("whole");
      ASSERT_EQ(f.run_settings(s), RunOutcome::Completed);
      for (const char* source : {"utf8", "cp1252"}) {
        RunSettings one = s;
        one.source_path = f.file(source);
        one.more_sources.clear();
        one.output_path = f.file(std::string(source) + ".list");
        ASSERT_EQ(f.run_settings(one), RunOutcome::Completed);
      }
      m.output_path = f.file("merged");
      ASSERT_EQ(f.run_settings(m), RunOutcome::Completed) << ::testing::PrintToString(f.view.errors);
      EXPECT_EQ(testing::read_file(f.file("merged")), testing::read_file(f.file("whole")))
          << order[0] << " first, counting " << counting;
    }
  }
}

struct BadList {
  const char* name;
  void (*set)(RunSettings&);
  std::vector<std::string> lists;
  size_t failing_list;
  const char* where;  // "line N: problem"
};

const BadList kBadLists[] = {
    {"count_missing_when_counting", [](RunSettings& s) { s.list_counts = true; }, {"elephant\n"}, 0,
     "line 1: no count before the word"},
    {"count_missing_in_counted_list", [](RunSettings&) {}, {"      2  elephant\nzebra\n"}, 0,
     "line 2: no count before the word"},
    {"count_in_uncounted_list", [](RunSettings&) {}, {"elephant\n      2  zebra\n"}, 0,
     "line 2: a count where the list's first line has none"},
    {"word_size_missing", [](RunSettings&) {}, {"  8  elephant\nzebra\n"}, 0,
     "line 2: no word size before the word"},
    {"word_size_unexpected", [](RunSettings&) {}, {"zebra\r\n  8  elephant\r\n"}, 0,
     "line 2: a word size where the list's first line has none"},
    {"word_size_wrong", [](RunSettings&) {}, {"      3    7  elephant\n"}, 0,
     "line 1: a word size other than the word's length"},
    {"count_one_blank", [](RunSettings&) {}, {"      2 elephant\n"}, 0, "line 1: a malformed count or word size"},
    {"count_zero", [](RunSettings&) {}, {"      0  elephant\n"}, 0, "line 1: a malformed count or word size"},
    {"count_leading_zero", [](RunSettings&) {}, {"0000002  elephant\n"}, 0,
     "line 1: a malformed count or word size"},
    {"count_past_32_bits", [](RunSettings&) {}, {"4294967296  elephant\n"}, 0,
     "line 1: a malformed count or word size"},
    {"size_before_count", [](RunSettings&) {}, {"  8        2  elephant\n"}, 0,
     "line 1: a malformed count or word size"},
    {"prefix_alone", [](RunSettings&) {}, {"      2  \n"}, 0, "line 1: no word after the count or word size"},
    {"blank_inside", [](RunSettings&) {}, {"elephant\nwell known\n"}, 0,
     "line 2: a word that these settings would split"},
    {"broken_hyphen", [](RunSettings& s) { s.break_hyphen = true; }, {"well-known\n"}, 0,
     "line 1: a word that these settings would split"},
    {"carriage_return_inside", [](RunSettings&) {}, {"ele\rphant\n"}, 0,
     "line 1: a word that these settings would split"},
    {"byte_order_mark", [](RunSettings&) {}, {"\xEF\xBB\xBF" "elephant\n"}, 0,
     "line 1: a word that these settings would split"},
    {"utf8_under_ascii", [](RunSettings& s) { s.encoding = SourceEncoding::Ascii; }, {"caf\u00E9s\n"}, 0,
     "line 1: a word that these settings would split"},
    {"too_long", [](RunSettings&) {}, {"abcdefghijk\n"}, 0, "line 1: a word longer than 10 characters"},
    {"too_long_decoded", [](RunSettings&) {}, {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\n"},
     0, "line 1: a word longer than 10 characters"},
    {"too_short", [](RunSettings& s) { s.min_length = 5; }, {"zebra\nword\n"}, 0,
     "line 2: a word shorter than 5 characters"},
    {"empty_line", [](RunSettings&) {}, {"elephant\n\nzebra\n"}, 0, "line 2: an empty line"},
    {"empty_line_crlf", [](RunSettings&) {}, {"elephant\r\n\r\n"}, 0, "line 2: an empty line"},
    {"no_line_end", [](RunSettings&) {}, {"elephant\nzebra"}, 0, "line 2: no line end after the last word"},
    {"invalid_utf8_in_decoded_list", [](RunSettings& s) { s.encoding = SourceEncoding::Utf8; },
     {"zebra\ndon\x92t\n"}, 0, "line 2: invalid UTF-8"},
    {"not_folded", [](RunSettings& s) { s.case_insensitive = true; }, {"elephant\nZebra\n"}, 0,
     "line 2: a word not folded to lower case"},
    {"not_folded_decoded", [](RunSettings& s) { s.case_insensitive = true; }, {"\u00C4rger\n"}, 0,
     "line 1: a word not folded to lower case"},
    {"not_normalized", [](RunSettings&) {}, {"cafe\u0301s\n"}, 0, "line 1: a word not in NFC"},
    {"stop_word", [](RunSettings& s) { s.stop_words = kStopWordsInternal; }, {"elephant\nTherefore\n"}, 0,
     "line 2: a stop word"},
    {"second_list", [](RunSettings&) {}, {"elephant\n", "zebra\nzebra!\n"}, 1,
     "line 2: a word that these settings would split"},
};

void PrintTo(const BadList& row, std::ostream* out) { *out << row.name; }

class BadListTest : public ::testing::TestWithParam<BadList> {};

TEST_P(BadListTest, FailsTheMergeNamingTheListAndLineAndWritesNothing) {
  const BadList& c = GetParam();
  RunFixture f;
  RunSettings s;
  c.set(s);
  s.merge_lists = true;
  for (size_t i = 0; i < c.lists.size(); ++i) {
    const std::string list = f.file("list" + std::to_string(i));
    testing::write_file(list, c.lists[i]);
    if (i == 0) s.source_path = list; else s.more_sources.push_back(list);
  }
  testing::write_file(f.output(), "before");
  EXPECT_EQ(f.run_settings(s), RunOutcome::ListFailed);
  const std::string expected = std::string("Err: [OnBtnGo]: Can't merge word list (") +
                               f.file("list" + std::to_string(c.failing_list)) + ", " + c.where + ").";
  EXPECT_EQ(f.view.errors, std::vector<std::string>{expected});
  EXPECT_EQ(f.output_text(), "before");
  EXPECT_EQ(f.temp_files_left(), 0u);
  EXPECT_EQ(f.new_files_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lists, BadListTest, ::testing::ValuesIn(kBadLists),
                         [](const ::testing::TestParamInfo<BadList>& row) { return row.param.name; });

}  // namespace
}  // namespace vocabulor
