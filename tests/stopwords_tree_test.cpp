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
// fail. Keeps every node it handed out, in order, and checks that each one
// comes back.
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
    nodes.push_back(node);
    ++live_;
    return node;
  }
  void release(TstNode* node) override {
    --live_;
    ::operator delete(node);
  }
  void fail_from(int call) { fail_from_ = call; }

  std::vector<TstNode*> nodes;

 private:
  std::set<int> failing_;
  int fail_from_ = 0;
  int calls_ = 0;
  int live_ = 0;
};

void load(StopWordTree& tree, const std::vector<const char*>& words) {
  for (const char* word : words) {
    tree.insert_value = word;
    tree.insert(word);
  }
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
  tree.insert("thereof");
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
  tree.insert("");
  EXPECT_EQ(tree.node_count(), 5u);
  EXPECT_EQ(tree.find(""), &value);
  EXPECT_NE(tree.find("the"), nullptr);
}

TEST(StopWordTree, HighBytesAreStoredAndFoundExactly) {
  StopWordTree tree;
  const std::vector<const char*> words = {"caf\xe9", "\x80", "\xff\xfe", "a\xff", "abc", "\xe9t\xe9", "z"};
  load(tree, words);
  for (const char* word : words) {
    EXPECT_EQ(tree.find(word), word);
  }
  for (const char* absent : {"caf", "\xe9t", "\xff", "a\x7f", "a\x80", "\x7f"}) {
    EXPECT_EQ(tree.find(absent), nullptr);
  }
}

// Bytes 0x80..0xff sort below the terminator 0, which sorts below ASCII.
TEST(StopWordTree, BytesCompareAsSigned) {
  TestAllocator allocator;
  {
    StopWordTree tree(nullptr, &allocator);
    load(tree, {"a", "\x80", ""});
    ASSERT_EQ(allocator.nodes.size(), 5u);
    const TstNode* root = allocator.nodes[0];  // 'a'
    EXPECT_EQ(root->split, 'a');
    EXPECT_EQ(root->low, allocator.nodes[2]);  // 0x80 went low of 'a'
    EXPECT_EQ(root->high, nullptr);
    const TstNode* high_byte = allocator.nodes[2];
    EXPECT_EQ(high_byte->split, static_cast<signed char>(0x80));
    EXPECT_EQ(high_byte->high, allocator.nodes[4]);  // the empty word's 0 above 0x80
    EXPECT_EQ(high_byte->low, nullptr);
  }
}

TEST(StopWordTree, FailedAllocationShowsMessageAndSkipsOnlyThatWord) {
  RecordingSink sink;
  // "the" takes 4 nodes; "thereof" then needs r, e, o, f and its end: the
  // 7th allocation ("o") fails.
  TestAllocator allocator({7});
  {
    StopWordTree tree(&sink, &allocator);
    load(tree, {"the", "thereof", "them"});
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0], kStopWordInsertError);
    EXPECT_EQ(sink.shown[0], "Insert: \xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0 "
                             "\xd0\xb2\xd1\x81\xd1\x82\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb8 "
                             "\xd0\xb2 \xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8c");
    EXPECT_EQ(tree.find("thereof"), nullptr);
    EXPECT_EQ(tree.find("there"), nullptr);
    EXPECT_NE(tree.find("the"), nullptr);
    EXPECT_NE(tree.find("them"), nullptr);
    EXPECT_EQ(tree.node_count(), 4u + 2u + 2u);  // r and e stay; "them" adds m and its end

    load(tree, {"thereof"});  // memory is back
    EXPECT_NE(tree.find("thereof"), nullptr);
    EXPECT_EQ(sink.shown.size(), 1u);
  }
}

TEST(StopWordTree, FailedRootLeavesTreeEmpty) {
  RecordingSink sink;
  TestAllocator allocator({1});
  StopWordTree tree(&sink, &allocator);
  load(tree, {"the"});
  EXPECT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(tree.node_count(), 0u);
  EXPECT_EQ(tree.find("the"), nullptr);
  EXPECT_EQ(tree.find(""), nullptr);
}

TEST(StopWordTree, EveryFailingInsertShowsTheMessageOnce) {
  std::vector<const char*> order = internal_list();
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  for (int failing_call : {1, 2, 100, 250, 405}) {
    RecordingSink sink;
    TestAllocator allocator({failing_call});
    StopWordTree tree(&sink, &allocator);
    std::vector<const char*> lost;
    for (const char* word : order) {
      const size_t before = sink.shown.size();
      load(tree, {word});
      if (sink.shown.size() != before) lost.push_back(word);
    }
    ASSERT_EQ(sink.shown.size(), 1u) << "failing call " << failing_call;
    ASSERT_EQ(lost.size(), 1u);
    for (const char* word : order) {
      EXPECT_EQ(tree.find(word) == nullptr, word == lost[0]) << word;
    }
  }

  // Out of memory for good after the first 100 nodes: every later insert that
  // needs a node fails on its own, once.
  RecordingSink sink;
  TestAllocator allocator;
  allocator.fail_from(101);
  StopWordTree tree(&sink, &allocator);
  int failed = 0;
  for (const char* word : order) {
    const size_t before = sink.shown.size();
    load(tree, {word});
    EXPECT_LE(sink.shown.size(), before + 1);
    failed += sink.shown.size() != before ? 1 : 0;
    EXPECT_EQ(tree.find(word) == nullptr, sink.shown.size() != before) << word;
  }
  EXPECT_GT(failed, 0);
  EXPECT_EQ(tree.node_count(), 100u);
  EXPECT_EQ(static_cast<int>(sink.shown.size()), failed);
}

TEST(StopWordTree, NoSinkMeansSilentFailure) {
  TestAllocator allocator({1});
  StopWordTree tree(nullptr, &allocator);
  load(tree, {"the", "fig"});
  EXPECT_EQ(tree.find("the"), nullptr);
  EXPECT_NE(tree.find("fig"), nullptr);
}

}  // namespace
}  // namespace vocabulor
