#pragma once

// The extraction engine as a front end holds it: one object for the front
// end's life, one call per run. Front ends include this header (with the
// run's settings, view, limits and outcome) and nothing beneath the engine.

#include <memory>

#include "support/cancel_request.h"
#include "engine/run_limits.h"
#include "engine/run_outcome.h"
#include "engine/run_stats.h"
#include "engine/run_view.h"
#include "support/message_sink.h"

namespace vocabulor {

struct RunParts;

class Engine {
 public:
  // `messages` receives the stop-word tree's insert error (null: not shown).
  explicit Engine(MessageSink* messages = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One run: reads the settings through `view`, turns the sources into the
  // output, and cleans up its temporary files on every path. `cancel` is
  // asked before every word (null: never stopped); `stats`, when not null,
  // is filled at the end.
  RunOutcome run(RunView& view, const RunLimits& limits = {}, const CancelRequest* cancel = nullptr,
                 RunStats* stats = nullptr);

  // Whether a source is still held (a failed run keeps it), and its release.
  bool source_is_open() const;
  void release_source();

  // The parts kept between runs, for the engine's own tests (engine/run_parts.h).
  RunParts& parts() { return *parts_; }

 private:
  std::unique_ptr<RunParts> parts_;
};

}  // namespace vocabulor
