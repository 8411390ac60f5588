#pragma once

namespace vocabulor {

// One node of the stop-word tree. A node with split 0 ends a word, and its
// `equal` holds that word's value instead of a subtree.
struct TstNode {
  union Equal {
    TstNode* child;     // split != 0: the rest of the words with `split` here
    const void* value;  // split == 0: the value stored with the word
  };

  TstNode* low;
  Equal equal;
  TstNode* high;
  signed char split;
};

// Where the stop-word tree gets its nodes from, one node at a time. Tests
// substitute an allocator that fails on demand.
class NodeAllocator {
 public:
  virtual ~NodeAllocator() = default;
  // Storage for one node (its fields need not be set), or null when no
  // memory is left.
  virtual TstNode* allocate() = 0;
  // Gives back a node that allocate() returned.
  virtual void release(TstNode* node) = 0;
};

// Nodes from the heap; stateless, shared by every tree that names no other.
NodeAllocator& heap_node_allocator();

}  // namespace vocabulor
