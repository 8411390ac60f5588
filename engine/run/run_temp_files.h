#pragma once

// The temporary files of a run. None keeps a name once the run is over:
// closing one removes it.

#include <memory>

#include "engine/pass/word_spool.h"
#include "support/file_helpers.h"
#include "support/status.h"

namespace vocabulor {

struct RunTempFiles {
  UniqueFile index;
  UniqueFile second;
  std::unique_ptr<WordSpool> spool;  // counting runs only
};

// Makes the index's files, and the spool when `counting`, in the temporary
// directory; fails with the cause of the first that could not be made.
[[nodiscard]] Status make_temp_files(bool counting, RunTempFiles& files);

}  // namespace vocabulor
