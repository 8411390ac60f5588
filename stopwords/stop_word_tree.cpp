#include "stopwords/stop_word_tree.h"

namespace vocabulor {

StopWordTree::StopWordTree(MessageSink* messages, NodeAllocator* allocator)
    : messages_(messages), allocator_(allocator ? allocator : &heap_node_allocator()) {}

StopWordTree::~StopWordTree() { free_subtree(root_); }

bool StopWordTree::insert(const char* word) {
  insert_failed_ = false;
  root_ = insert_at(root_, word);
  return !insert_failed_;
}

// One level of recursion per node on the word's path. Returns the node that
// now stands at this link, or null when it had to be made and could not be.
TstNode* StopWordTree::insert_at(TstNode* node, const char* p) {
  const auto c = static_cast<signed char>(*p);
  if (node == nullptr) {
    node = allocator_->allocate();
    if (node == nullptr) {
      insert_failed_ = true;
      if (messages_ != nullptr) {
        messages_->show_error(kStopWordInsertError);
      }
      return nullptr;
    }
    *node = TstNode{};
    node->split = c;
    ++node_count_;
  }
  if (c < node->split) {
    node->low = insert_at(node->low, p);
  } else if (c > node->split) {
    node->high = insert_at(node->high, p);
  } else if (c == 0) {
    node->equal.value = insert_value;
  } else {
    node->equal.child = insert_at(node->equal.child, p + 1);
  }
  return node;
}

const void* StopWordTree::find(const char* word) const {
  const TstNode* node = root_;
  const char* p = word;
  while (node != nullptr) {
    const auto c = static_cast<signed char>(*p);
    if (c < node->split) {
      node = node->low;
    } else if (c > node->split) {
      node = node->high;
    } else if (c == 0) {
      return node->equal.value;
    } else {
      node = node->equal.child;
      ++p;
    }
  }
  return nullptr;
}

// Post-order; a terminal node's `equal` is a value, not a subtree.
void StopWordTree::free_subtree(TstNode* node) {
  if (node == nullptr) {
    return;
  }
  free_subtree(node->low);
  if (node->split != 0) {
    free_subtree(node->equal.child);
  }
  free_subtree(node->high);
  allocator_->release(node);
}

}  // namespace vocabulor
