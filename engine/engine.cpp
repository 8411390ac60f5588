#include "engine/engine.h"

#include <new>

#include "engine/run/extraction_run.h"
#include "engine/run_messages.h"
#include "engine/run/run_parts.h"

namespace vocabulor {

Engine::Engine(MessageSink* messages) : parts_(std::make_unique<RunParts>(messages)) {}

Engine::~Engine() = default;

RunOutcome Engine::run(RunView& view, const RunLimits& limits, const CancelRequest* cancel,
                       RunStats* stats) {
  RunParts& p = *parts_;
  p.tree_messages.start_run();
  // The core reports a failed allocation as a status; what the standard
  // library throws (a string, a vector) ends the run here, its objects
  // cleaned up on the way out like any failed run's.
  try {
    return run_extraction(RunObjects{p.source_view, p.stop_tree, p.index, p.scanner, cancel, stats},
                          view, limits);
  } catch (const std::bad_alloc&) {
    view.show_error(run_messages::kOutOfMemory);
    return RunOutcome::OutOfMemory;
  }
}

bool Engine::source_is_open() const { return parts_->source_view.is_open(); }

void Engine::release_source() { parts_->source_view.close(); }

}  // namespace vocabulor
