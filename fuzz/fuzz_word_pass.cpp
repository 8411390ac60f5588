// The whole run on arbitrary bytes and settings, checked against the
// reference of the run's tests. The run reads sources by the byte rules; the
// Unicode word scanner is fuzzed on its own by fuzz_unicode_scan until the
// run can choose it, and belongs here then, under every encoding.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/extraction_run.h"
#include "recording_view.h"
#include "reference_words.h"
#include "temp_dir.h"

using namespace vocabulor;

namespace {

// First byte: flags; second: the length limits; the rest is the source.
RunSettings settings_from(const uint8_t* data) {
  RunSettings s;
  s.break_apostrophe = data[0] & 1;
  s.break_hyphen = data[0] & 2;
  s.break_underscore = data[0] & 4;
  s.case_insensitive = data[0] & 8;
  s.stop_words = (data[0] & 16) ? 1 : 0;
  s.show_word_size = data[0] & 32;
  s.min_length = 4 + (data[1] & 0x0f) % 7;
  s.max_length = 4 + (data[1] >> 4) % 7;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static testing::TempDir dir;
  static bool tmpdir_set = setenv("TMPDIR", dir.path().c_str(), 1) == 0;
  (void)tmpdir_set;
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  testing::write_file(dir.file("source"), text);

  testing::RecordingView view;
  view.settings = settings_from(data);
  view.settings.source_path = dir.file("source");
  view.settings.output_path = dir.file("output");
  SourceView source_view;
  StopWordTree stop_tree(&view);
  BTreeHandle index;
  WordScanner scanner;
  RunOutcome outcome = run_extraction(RunObjects{source_view, stop_tree, index, scanner}, view);
  if (text.empty()) {
    if (outcome != RunOutcome::SourceFailed) abort();
    return 0;
  }
  if (outcome != RunOutcome::Completed) abort();
  if (testing::read_file(dir.file("output")) != testing::reference_output(text, view.settings)) abort();
  return 0;
}
