/*
 * Chooses the stop-word tree a run uses and fills it. load points tree_ at the front end's kept
 * tree when only the built-in list is chosen, leaving load_kept to fill it. With a stop-word file,
 * both lists go into own_, whose nodes come from nodes_ under room_'s limit.
 */
#include "engine/run/run_stop_words.h"

#include <memory>
#include <new>

#include "engine/run/memory_budget.h"
#include "stopwords/internal_stop_list.h"
#include "stopwords/shuffle_words.h"

namespace vocabulor {
namespace {

Status out_of_memory() { return Status::failure(StatusCode::NoMemory, "No room for the built-in stop words"); }

// Loads the built-in stop list into the tree in shuffled order; the tree keeps
// what earlier runs loaded.
Status load_internal_stop_list(StopWordTree& tree) {
  // The list is shuffled in a copy of its pointers, so the built-in table keeps its order.
  std::unique_ptr<const char*[]> block(new (std::nothrow) const char*[kInternalStopListCount]);
  if (!block) return out_of_memory();
  for (int32_t i = 0; i < kInternalStopListCount; ++i) block[i] = InternalStopList[i];
  shuffle_words(block.get(), kInternalStopListCount);
  for (int32_t i = 0; i < kInternalStopListCount; ++i) {
    tree.insert_value = block[i];
    if (!tree.insert(block[i])) return out_of_memory();
  }
  return Status();
}

}  // namespace

RunStopWords::RunStopWords(const RunLimits& limits)
    : room_{stop_word_allowance(limits), memory_cap(limits)}, nodes_(room_.limit), own_(nullptr, &nodes_) {}

Status RunStopWords::load(const RunSettings& settings, const WordRules& rules, StopWordTree& kept,
                          const CancelRequest* cancel) {
  // Without a file, only the built-in choice sets tree_, and it points at the kept tree.
  if (settings.stop_word_file.empty()) {
    if (settings.stop_words == kStopWordsInternal) tree_ = &kept;
    return Status();
  }
  if (settings.stop_words == kStopWordsInternal) {
    const Status loaded = load_internal_stop_list(own_);
    // The built-in list may alone take the room the budget leaves stop words.
    if (!loaded.ok() && nodes_.over_limit()) return stop_words_do_not_fit(nodes_.bytes(), false, room_.budget);
    if (!loaded.ok()) return loaded;
  }
  const StopWordReading reading{rules, settings.encoding};
  const Status status = load_stop_word_file(settings.stop_word_file.c_str(), reading, own_, nodes_, room_, cancel);
  if (status.ok()) tree_ = &own_;
  return status;
}

Status RunStopWords::load_kept() {
  // There is nothing to load when tree_ is unset, or when it is own_, which load already filled.
  if (tree_ == nullptr || tree_ == &own_) return Status();
  return load_internal_stop_list(*tree_);
}

}  // namespace vocabulor
