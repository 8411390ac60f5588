/*
 * Creates a run's temporary files, all in the one directory that prepare_temp_directory fills in,
 * and stops at the first that fails.
 */
#include "engine/run/run_temp_files.h"

#include <utility>

#include "support/path_limit.h"
#include "support/temp_file.h"

namespace vocabulor {
namespace {

// A temporary file for the words of a counting run.
Status make_word_spool(const char* directory, std::unique_ptr<WordSpool>* spool) {
  UniqueFile file;
  Status status = make_temp_file(directory, "@WL", &file);
  // The spool is made only when its file was, and it takes that file over.
  if (status.ok()) *spool = std::make_unique<WordSpool>(std::move(file));
  return status;
}

}  // namespace

Status make_temp_files(bool counting, RunTempFiles& files) {
  char directory[kPathBufferSize];
  Status status = prepare_temp_directory(directory);
  if (status.ok()) status = make_temp_file(directory, "@IX", &files.index);
  if (status.ok()) status = make_temp_file(directory, "@DB", &files.second);
  if (status.ok() && counting) status = make_word_spool(directory, &files.spool);
  return status;
}

}  // namespace vocabulor
