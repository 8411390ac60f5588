#pragma once

// Runs the extraction engine in a private temporary directory (the system's
// temporary directory points into it), so that tests can check that no
// temporary file is left behind.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/run/extraction_run.h"
#include "recording_view.h"
#include "support/testing/test_host.h"
#include "temp_dir.h"

namespace vocabulor::testing {

class RunFixture {
 public:
  RunFixture() : tmp_(dir_.file("tmp")) {
    std::filesystem::create_directory(tmp_);
    temp_directory_ = std::make_unique<ScopedTempDirectory>(tmp_);
    stop_tree.set_message_sink(&view);
  }

  std::string source() const { return dir_.file("source.txt"); }
  std::string output() const { return dir_.file("output.txt"); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // The plain configuration: seven cached pages, no known keys, and each word
  // offered to the index on its own, so that small tests reach every path of
  // the index in source order.
  void use_plain_index() {
    limits = RunLimits{.max_index_cache_slots = 7, .max_known_keys = 0, .max_batch_words = 1};
  }

  // Runs with `settings`, source and output paths filled in unless set.
  RunOutcome run(const std::string& text, RunSettings settings = {}) {
    write_file(source(), text);
    return run_settings(settings);
  }
  RunOutcome run_settings(RunSettings settings) {
    if (settings.source_path.empty()) settings.source_path = source();
    if (settings.output_path.empty()) settings.output_path = output();
    view.settings = settings;
    StopWordTree& kept = kept_stop_tree != nullptr ? *kept_stop_tree : stop_tree;
    return run_extraction(RunObjects{source_view, kept, index, scanner, &cancel}, view, limits);
  }
  std::string output_text() const { return read_file(output()); }

  // Files left in the temporary directory.
  size_t temp_files_left() const {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp_)) {
      (void)entry;
      ++count;
    }
    return count;
  }

  // New files of the output's that a run left beside it.
  size_t new_files_left() const {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().rfind(".vocabulor-", 0) == 0) ++count;
    }
    return count;
  }

  RecordingView view;
  RunLimits limits;
  CancelRequest cancel;
  SourceView source_view;
  StopWordTree stop_tree;
  // The tree the built-in stop words are kept in between runs, when not
  // stop_tree.
  StopWordTree* kept_stop_tree = nullptr;
  BTreeHandle index;
  WordScanner scanner;

 private:
  TempDir dir_;
  std::string tmp_;
  std::unique_ptr<ScopedTempDirectory> temp_directory_;
};

}  // namespace vocabulor::testing
