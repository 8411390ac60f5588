#include "stopwords/stop_word_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "stopwords/internal_stop_list.h"

namespace vocabulor {
namespace {

class RecordingSink : public MessageSink {
 public:
  void show_error(const char* text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

// Heap nodes, except that the allocations whose 1-based numbers are listed
// fail. Checks that every node it handed out comes back.
class TestAllocator : public NodeAllocator {
 public:
  explicit TestAllocator(std::set<int> failing = {}) : failing_(std::move(failing)) {}
  ~TestAllocator() override { EXPECT_EQ(live_, 0) << "nodes not released"; }

  TstNode* allocate() override {
    ++calls_;
    if (failing_.count(calls_) != 0 || (fail_from_ != 0 && calls_ >= fail_from_)) {
      return nullptr;
    }
    auto* node = static_cast<TstNode*>(::operator new(sizeof(TstNode)));
    std::memset(static_cast<void*>(node), 0xa5, sizeof(TstNode));  // the tree must clear it
    ++live_;
    return node;
  }
  void release(TstNode* node) override {
    --live_;
    ::operator delete(node);
  }
  void fail_from(int call) { fail_from_ = call; }
  // Every later allocation succeeds.
  void recover() {
    failing_.clear();
    fail_from_ = 0;
  }

 private:
  std::set<int> failing_;
  int fail_from_ = 0;
  int calls_ = 0;
  int live_ = 0;
};

// Inserts each word with itself as its value; the words whose insert failed.
std::vector<const char*> load(StopWordTree& tree, const std::vector<const char*>& words) {
  std::vector<const char*> failed;
  for (const char* word : words) {
    tree.insert_value = word;
    if (!tree.insert(word)) failed.push_back(word);
  }
  return failed;
}

std::vector<const char*> internal_list() {
  return {InternalStopList, InternalStopList + kInternalStopListCount};
}

TEST(InternalStopList, HoldsSortedLowerCaseWordsOfThreeToThirteenLetters) {
  ASSERT_EQ(kInternalStopListCount, 84);
  EXPECT_STREQ(InternalStopList[0], "accordance");
  EXPECT_STREQ(InternalStopList[83], "would");
  for (int i = 0; i < kInternalStopListCount; ++i) {
    const std::string word = InternalStopList[i];
    EXPECT_GE(word.size(), 3u) << word;
    EXPECT_LE(word.size(), 13u) << word;
    EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << word;
    if (i > 0) {
      EXPECT_LT(std::strcmp(InternalStopList[i - 1], InternalStopList[i]), 0) << word;
    }
  }
}

TEST(StopWordTree, WholeListMakes405NodesInAnyOrder) {
  std::vector<std::vector<const char*>> orders;
  orders.push_back(internal_list());
  orders.push_back(internal_list());
  std::reverse(orders.back().begin(), orders.back().end());
  for (uint32_t seed : {1u, 2u, 3u, 0x9e3779b9u}) {
    orders.push_back(internal_list());
    std::shuffle(orders.back().begin(), orders.back().end(), std::mt19937(seed));
  }
  for (const auto& order : orders) {
    StopWordTree tree;
    load(tree, order);
    EXPECT_EQ(tree.node_count(), 405u) << "first word " << order.front();
    for (const char* word : order) {
      EXPECT_EQ(tree.find(word), word) << word;
    }
  }
}

TEST(StopWordTree, FindsExactlyTheStoredWords) {
  StopWordTree tree;
  std::vector<const char*> order = internal_list();
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  load(tree, order);
  struct Case {
    const char* word;
    bool found;
  };
  const Case cases[] = {
      {"the", true},       {"thereof", true}, {"fig", true},   {"figs", true},
      {"accordance", true}, {"would", true},   {"th", false},   {"thes", false},
      {"thereofs", false}, {"The", false},    {"THE", false},  {"", false},
      {"a", false},        {"zzz", false},    {"wouldn", false}, {"fi", false},
  };
  for (const Case& c : cases) {
    const void* value = tree.find(c.word);
    if (c.found) {
      ASSERT_NE(value, nullptr) << c.word;
      EXPECT_STREQ(static_cast<const char*>(value), c.word);
    } else {
      EXPECT_EQ(value, nullptr) << c.word;
    }
  }
}

TEST(StopWordTree, EmptyTreeFindsNothing) {
  StopWordTree tree;
  EXPECT_EQ(tree.node_count(), 0u);
  for (const char* word : {"", "the", "\xff"}) {
    EXPECT_EQ(tree.find(word), nullptr) << word;
  }
}

TEST(StopWordTree, SecondLoadAddsNoNodeAndReplacesValues) {
  StopWordTree tree;
  load(tree, internal_list());
  const std::string copy = "thereof";
  tree.insert_value = copy.c_str();
  EXPECT_TRUE(tree.insert("thereof"));
  EXPECT_EQ(tree.find("thereof"), copy.c_str());

  std::vector<const char*> order = internal_list();
  std::shuffle(order.begin(), order.end(), std::mt19937(9));
  load(tree, order);
  EXPECT_EQ(tree.node_count(), 405u);
  const char* const* listed =
      std::find_if(InternalStopList, InternalStopList + kInternalStopListCount,
                   [](const char* word) { return std::strcmp(word, "thereof") == 0; });
  EXPECT_EQ(tree.find("thereof"), *listed);
}

TEST(StopWordTree, EmptyWordIsATerminalNodeOnTheTopLevel) {
  StopWordTree tree;
  load(tree, {"the"});
  int value = 0;
  tree.insert_value = &value;
  EXPECT_TRUE(tree.insert(""));
  EXPECT_EQ(tree.node_count(), 5u);
  EXPECT_EQ(tree.find(""), &value);
  EXPECT_NE(tree.find("the"), nullptr);
}

// Bytes 0x80..0xff sort below the terminator 0, which sorts below ASCII;
// insert and find agree on that order, so every byte value is found exactly.
TEST(StopWordTree, HighBytesAreStoredAndFoundExactly) {
  StopWordTree tree;
  const std::vector<const char*> words = {"a", "\x80", "", "caf\xe9", "\xff\xfe", "a\xff",
                                          "abc", "\xe9t\xe9", "z", "\x01"};
  load(tree, words);
  for (const char* word : words) {
    EXPECT_EQ(tree.find(word), word) << word;
  }
  for (const char* absent : {"caf", "\xe9t", "\xff", "a\x7f", "a\x80", "\x7f", "\x81", "\x80\x80", "b"}) {
    EXPECT_EQ(tree.find(absent), nullptr) << absent;
  }
}

// The one message of the stop-word tree, as the user reads it (UTF-8).
constexpr char kShownInsertError[] =
    "Insert: \xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0 "
    "\xd0\xb2\xd1\x81\xd1\x82\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb8 "
    "\xd0\xb2 \xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8c";

std::vector<const char*> shuffled_list() {
  std::vector<const char*> order = internal_list();
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  return order;
}

struct AllocationCase {
  const char* name;
  std::vector<const char*> words;
  std::set<int> failing;  // 1-based allocations that fail
  int fail_from;          // and every one from this on (0: none)
  bool with_sink;
  std::vector<const char*> lost;  // the words not stored, when known
  int lost_count;                 // how many; -1: one or more
  int nodes;                      // node_count afterwards; -1: not checked
};

const AllocationCase kAllocationCases[] = {
    {"Root", {"the"}, {1}, 0, true, {"the"}, 1, 0},
    // "the" takes 4 nodes; "thereof" then needs r, e, o, f and its end: the
    // 7th allocation ("o") fails. r and e stay; "them" adds m and its end.
    {"InsideAWord", {"the", "thereof", "them"}, {7}, 0, true, {"thereof"}, 1, 8},
    {"NoSinkFailsSilently", {"the", "fig"}, {1}, 0, false, {"the"}, 1, 4},
    {"ListFirstNode", shuffled_list(), {1}, 0, true, {}, 1, -1},
    {"ListSecondNode", shuffled_list(), {2}, 0, true, {}, 1, -1},
    {"ListNode100", shuffled_list(), {100}, 0, true, {}, 1, -1},
    {"ListNode250", shuffled_list(), {250}, 0, true, {}, 1, -1},
    {"ListLastNode", shuffled_list(), {405}, 0, true, {}, 1, -1},
    // Out of memory for good after 100 nodes: every later insert that needs a
    // node fails on its own.
    {"ListOutOfMemoryAfter100Nodes", shuffled_list(), {}, 101, true, {}, -1, 100},
};

class StopWordTreeAllocation : public ::testing::TestWithParam<AllocationCase> {};

// The nodes made for a lost word's first bytes end no word of their own.
void expect_no_prefix_found(const StopWordTree& tree, const std::vector<const char*>& words,
                            const std::string& lost) {
  for (size_t length = 0; length < lost.size(); ++length) {
    const std::string prefix = lost.substr(0, length);
    if (std::none_of(words.begin(), words.end(), [&](const char* w) { return prefix == w; })) {
      EXPECT_EQ(tree.find(prefix.c_str()), nullptr) << prefix;
    }
  }
}

// A failed allocation skips only the word that needed it, with the message
// once for that insert; the word goes in once memory is back.
TEST_P(StopWordTreeAllocation, FailureLosesOnlyThatWordWithOneMessage) {
  const AllocationCase& c = GetParam();
  RecordingSink sink;
  TestAllocator allocator(c.failing);
  allocator.fail_from(c.fail_from);
  StopWordTree tree(c.with_sink ? &sink : nullptr, &allocator);
  std::vector<const char*> lost;
  for (const char* word : c.words) {
    const size_t shown = sink.shown.size();
    const bool reported_lost = !load(tree, {word}).empty();
    const bool stored = tree.find(word) == word;
    if (!stored) lost.push_back(word);
    EXPECT_EQ(reported_lost, !stored) << word;
    EXPECT_EQ(sink.shown.size(), shown + (c.with_sink && !stored ? 1 : 0)) << word;
  }
  if (!c.lost.empty()) {
    EXPECT_EQ(lost, c.lost);
  }
  if (c.lost_count >= 0) {
    EXPECT_EQ(lost.size(), static_cast<size_t>(c.lost_count));
  } else {
    EXPECT_FALSE(lost.empty());
  }
  for (const char* word : lost) expect_no_prefix_found(tree, c.words, word);
  if (c.nodes >= 0) {
    EXPECT_EQ(tree.node_count(), static_cast<uint32_t>(c.nodes));
  }
  for (const std::string& message : sink.shown) EXPECT_EQ(message, kShownInsertError);

  allocator.recover();
  EXPECT_TRUE(load(tree, lost).empty());
  for (const char* word : c.words) EXPECT_EQ(tree.find(word), word) << word;
  EXPECT_EQ(sink.shown.size(), c.with_sink ? lost.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopWordTreeAllocation, ::testing::ValuesIn(kAllocationCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vocabulor
