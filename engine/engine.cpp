#include "engine/engine.h"

#include "engine/extraction_run.h"
#include "engine/run_parts.h"

namespace vocabulor {

Engine::Engine(MessageSink* messages) : parts_(std::make_unique<RunParts>(messages)) {}

Engine::~Engine() = default;

RunOutcome Engine::run(RunView& view, const RunLimits& limits, const CancelRequest* cancel,
                       RunStats* stats) {
  RunParts& p = *parts_;
  return run_extraction(RunObjects{p.source_view, p.stop_tree, p.index, p.scanner, cancel, stats},
                        view, limits);
}

bool Engine::source_is_open() const { return parts_->source_view.is_open(); }

void Engine::release_source() { parts_->source_view.close(); }

}  // namespace vocabulor
