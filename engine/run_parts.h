#pragma once

// What an Engine keeps from one run to the next: the source view (a failed
// run in the dialog keeps its source held), the built-in stop words' tree,
// the index handle and the scanner. Only the engine and its tests see these.

#include "index/btree_handle.h"
#include "scan/source_view.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"

namespace vocabulor {

struct RunParts {
  explicit RunParts(MessageSink* messages) : stop_tree(messages) {}

  SourceView source_view;
  StopWordTree stop_tree;
  BTreeHandle index;
  WordScanner scanner;
};

}  // namespace vocabulor
