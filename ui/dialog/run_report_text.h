#pragma once

// What the dialog says of a run that ended: the status line's text and the
// message box of a failure.

#include <string>

#include "engine/engine.h"

namespace vocabulor {

// The status line after a completed run: the encoding the sources were read
// in, the distinct words, the words read, the time and the run's peak
// memory, as in
// "UTF-8 - 106,275 distinct words of 1,482,113 - 0.4 s - peak memory 12.3 MiB".
std::string finished_run_status(const RunStats& stats, double seconds);
// The status line after a failed run: the message without its "Err: [...]: "
// head and its period, and the cause: "Can't open Src file - Is a directory".
// A warning of the run (run_messages::binary_source_warning) for the status
// line, before the finished run's line: "Warning: /texts/a.bin looks binary
// (...)." becomes "a.bin looks binary (...)", the file's folders left out.
std::string warning_status(const std::string& warning);

std::string failed_run_status(const char* message, const char* cause);
// A failed run's message box: the run's message as its first line, then the
// file and the cause, each on a line of its own when there is one.
std::string failure_message(const RunFailureReport& report);

}  // namespace vocabulor
