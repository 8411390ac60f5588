/*
 * Supplies the default node allocator: one stateless heap allocator, shared through a
 * function-local static.
 */
#include "stopwords/tst_node.h"

#include <new>

namespace vocabulor {
namespace {

class HeapNodeAllocator final : public NodeAllocator {
 public:
  // Nothrow new: an exhausted heap yields null, which the tree reports as a failed insert.
  TstNode* allocate() override { return new (std::nothrow) TstNode{}; }
  void release(TstNode* node) override { delete node; }
};

}  // namespace

NodeAllocator& heap_node_allocator() {
  static HeapNodeAllocator allocator;
  return allocator;
}

}  // namespace vocabulor
