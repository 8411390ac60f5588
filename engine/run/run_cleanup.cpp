#include "engine/run/run_cleanup.h"

namespace vocabulor {

RunCleanup::~RunCleanup() {
  release();
  if (!succeeded_) output_.discard();
}

RunFailure RunCleanup::finish() {
  release();
  if (!output_.close()) return RunFailure{RunStep::WriteOutput, output_.stream.status()};
  const Status placed = output_.commit();
  if (!placed.ok()) return RunFailure{RunStep::WriteOutput, placed};
  succeeded_ = true;
  return RunFailure{};
}

void RunCleanup::release() {
  objects_.source_view.close();
  // A temporary file goes with its handle; a close that fails loses nothing.
  (void)temp_.second.reset();
  temp_.spool.reset();
  // Only an index never opened fails to close, and index_open_ rules that out.
  if (index_open_) (void)objects_.index.close_index();
  index_open_ = false;
}

}  // namespace vocabulor
