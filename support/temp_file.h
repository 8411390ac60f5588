#pragma once

// The run's temporary files: each a new, empty, owner-only file in the
// temporary directory whose name, if it ever had one, is gone before the run
// sees it. Nothing of such a file outlives its one handle, so a run leaves
// none behind on any path, even when it is killed.

#include "support/file_helpers.h"
#include "support/path_limit.h"

namespace vocabulor {

// Fills `directory` with the temporary directory (trailing separator included)
// when it is an existing directory; none is ever made.
Status prepare_temp_directory(char (&directory)[kPathBufferSize]);

// Makes a temporary file in `directory` (from prepare_temp_directory) whose
// name, where one is made, begins with `prefix`; *file holds its handle.
Status make_temp_file(const char* directory, const char* prefix, UniqueFile* file);

}  // namespace vocabulor
