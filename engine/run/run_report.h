#pragma once

// How a run's failure reaches the user: the one table from the step that
// failed to the run's outcome and message.

#include "engine/pass/run_failure.h"
#include "engine/run_outcome.h"
#include "engine/run_settings.h"
#include "engine/run_view.h"

namespace vocabulor {

// Shows the one message that says why the run ended as it did, if any, and
// returns its outcome.
RunOutcome report_run_end(const RunFailure& failure, const RunSettings& settings, RunView& view);

}  // namespace vocabulor
