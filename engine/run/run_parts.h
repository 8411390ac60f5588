#pragma once

// What an Engine keeps from one run to the next: the source view (a failed
// run in the dialog keeps its source held), the built-in stop words' tree,
// the index handle and the scanner. Only the engine and its tests see these.

#include "index/btree_handle.h"
#include "scan/source_view.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"

namespace vocabulor {

// Passes on the first message of a run and drops the rest: a tree that runs
// out of memory would otherwise show one for every word it cannot store.
class FirstMessageOfRun final : public MessageSink {
 public:
  explicit FirstMessageOfRun(MessageSink* messages) : messages_(messages) {}
  void show_error(const char* text) override {
    if (shown_) return;
    shown_ = true;
    messages_->show_error(text);
  }
  void start_run() { shown_ = false; }

 private:
  MessageSink* messages_;
  bool shown_ = false;
};

struct RunParts {
  explicit RunParts(MessageSink* messages)
      : tree_messages(messages), stop_tree(messages != nullptr ? &tree_messages : nullptr) {}

  FirstMessageOfRun tree_messages;
  SourceView source_view;
  StopWordTree stop_tree;
  BTreeHandle index;
  WordScanner scanner;
};

}  // namespace vocabulor
