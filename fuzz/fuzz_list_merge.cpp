// Merges on arbitrary bytes and settings. A list that a run writes always
// merges back into itself; any bytes either fail the merge with a line's
// problem or give a list that merges back into itself too. Bytes that open
// with the gzip magic are read as gzip, and may fail as damaged data.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/run/extraction_run.h"
#include "recording_view.h"
#include "temp_dir.h"

using namespace vocabulor;

namespace {

// First byte: flags; second: the length limits; the rest is the text.
RunSettings settings_from(const uint8_t* data) {
  RunSettings s;
  s.break_apostrophe = data[0] & 1;
  s.break_hyphen = data[0] & 2;
  s.case_insensitive = data[0] & 4;
  s.stop_words = (data[0] & 8) ? 1 : 0;
  s.show_word_size = data[0] & 16;
  s.list_counts = data[0] & 32;
  s.lf_line_ends = data[0] & 64;
  s.encoding = (data[0] & 128) ? SourceEncoding::Ascii : SourceEncoding::Auto;
  s.min_length = 4 + (data[1] & 0x0f) % 7;
  s.max_length = 4 + (data[1] >> 4) % 7;
  s.empty_source_adds_nothing = true;
  return s;
}

// Runs `s` on `source` into `output`.
RunOutcome run(RunSettings s, const std::string& source, const std::string& output) {
  testing::RecordingView view;
  s.source_path = source;
  s.output_path = output;
  view.settings = s;
  SourceView source_view;
  StopWordTree stop_tree(&view);
  BTreeHandle index;
  WordScanner scanner;
  return run_extraction(RunObjects{source_view, stop_tree, index, scanner}, view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static testing::TempDir dir;
  static bool tmpdir_set = setenv("TMPDIR", dir.path().c_str(), 1) == 0;
  (void)tmpdir_set;
  const std::string text = dir.file("text");
  const std::string list = dir.file("list");
  const std::string merged = dir.file("merged");
  testing::write_file(text, std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  RunSettings s = settings_from(data);
  const bool gzip = size >= 4 && data[2] == 0x1f && data[3] == 0x8b;
  const RunOutcome listed = run(s, text, list);
  if (gzip && listed == RunOutcome::SourceUnreadable) return 0;
  if (listed != RunOutcome::Completed) abort();
  RunSettings merge = s;
  merge.merge_lists = true;
  if (run(merge, list, merged) != RunOutcome::Completed) abort();
  if (testing::read_file(merged) != testing::read_file(list)) abort();

  // The bytes themselves as a list; counting takes lists with counts only.
  merge.list_counts = false;
  const RunOutcome outcome = run(merge, text, list);
  if (outcome == RunOutcome::ListFailed || (gzip && outcome == RunOutcome::SourceUnreadable)) return 0;
  if (outcome != RunOutcome::Completed) abort();
  if (run(merge, list, merged) != RunOutcome::Completed) abort();
  if (testing::read_file(merged) != testing::read_file(list)) abort();
  return 0;
}
