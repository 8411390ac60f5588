#pragma once

#include <cstdint>

#include "stopwords/tst_node.h"
#include "support/message_sink.h"

namespace vocabulor {

// Shown once for every insert that could not get a node.
inline constexpr char kStopWordInsertError[] = "Insert: Ошибка вставки в словарь";

// A ternary search tree of zero-terminated byte strings, each stored with one
// value pointer. Bytes compare as signed 8-bit values. The tree owns its nodes,
// never the values.
class StopWordTree {
 public:
  // `messages` receives the insert error (null: nothing is shown); nodes come
  // from `allocator` (null: the heap), which must outlive the tree.
  explicit StopWordTree(MessageSink* messages = nullptr, NodeAllocator* allocator = nullptr);
  virtual ~StopWordTree();
  StopWordTree(const StopWordTree&) = delete;
  StopWordTree& operator=(const StopWordTree&) = delete;

  void set_message_sink(MessageSink* messages) { messages_ = messages; }

  // Stores `insert_value` with `word`, replacing the value of a word already
  // stored. False when a node cannot be allocated: the error message is shown
  // and the word is not stored; nodes made for its first bytes stay.
  [[nodiscard]] bool insert(const char* word);

  // The value stored with exactly `word`, or null when it is not stored.
  const void* find(const char* word) const;

  // Nodes allocated since construction.
  uint32_t node_count() const { return node_count_; }

  // The value the next insert stores; set by the caller before each insert.
  const void* insert_value = nullptr;

 private:
  TstNode* insert_at(TstNode* node, const char* p);
  void free_subtree(TstNode* node);

  TstNode* root_ = nullptr;
  uint32_t node_count_ = 0;
  bool insert_failed_ = false;  // during one insert
  MessageSink* messages_;
  NodeAllocator* allocator_;
};

}  // namespace vocabulor
