#pragma once

// The process's standard streams and the signals that stop a command-line
// run: what a front end that runs in a terminal or a pipeline needs from the
// operating system.

#include <cstdint>

#include "support/platform_files.h"
#include "support/status.h"

namespace vocabulor {

// Opens the null device on each of the standard descriptors (input, output,
// error) that is closed, so that no file opened later takes one of their
// numbers and receives what was meant for a standard stream.
void ensure_standard_streams();

// Handles of the standard streams; the process owns them, never close them.
// kInvalidFile for a stream that ensure_standard_streams found closed: the
// null device standing in for it is never read or written as the stream.
FileHandle standard_input();
FileHandle standard_output();

// A second handle on the same open file, for the caller to own and close.
Status duplicate_handle(FileHandle file, FileHandle* copy);

// True when the handle is an ordinary file (one that can be mapped), false
// for a pipe, a terminal or a device.
bool is_regular_file(FileHandle file);

// True when the path names something to read to its end rather than map: a
// FIFO, a device, or a file that reports no size (an empty file, a file of
// /proc). False for a regular file with bytes, a directory, a missing path.
bool is_stream_path(const char* path);
// Opens such a path for reading. It does not wait for the writer of a FIFO:
// read_interruptible does, so that the wait can be stopped.
Status open_stream(const char* path, FileHandle* file, bool* interrupted);

// Reads up to `count` bytes; *moved is 0 at the end of the stream. A read
// that has to wait returns within a fraction of a second, or at once when a
// signal arrives, with *interrupted set and nothing read, so that the caller
// can see whether it was asked to stop and then call again. A FIFO's end is
// its writer closing it, never the writer not having opened it yet.
Status read_interruptible(FileHandle file, void* buffer, uint32_t count, uint32_t* moved,
                          bool* interrupted);
// Writes up to `count` bytes (at least one unless *interrupted); a write that
// has to wait (a pipe whose reader is not reading) returns as
// read_interruptible does.
Status write_interruptible(FileHandle file, const void* buffer, uint32_t count, uint32_t* moved,
                           bool* interrupted);

// From now on an interrupt, a termination or a hang-up calls `on_stop` with
// the signal's number (2, 15, 1) instead of ending the process. It runs in a
// signal handler: it may only do what is safe there (set lock-free atomics).
void catch_stop_signals(void (*on_stop)(int signal_number));

// A write to a pipe whose reader has gone fails (EPIPE) instead of ending
// the process.
void ignore_broken_pipe();

}  // namespace vocabulor
