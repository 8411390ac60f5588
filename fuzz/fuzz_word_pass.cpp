// The whole run on arbitrary bytes and settings. Read by the byte rules, the
// list must equal the reference of the run's tests; left to the run's own
// choice of encoding, a source it decodes must give a complete list of valid
// UTF-8 (the Unicode scanner's words are checked in detail by
// fuzz_unicode_scan). A source that opens with the gzip magic bytes is read
// as gzip: almost always damaged data, which must fail the run cleanly.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/run/extraction_run.h"
#include "recording_view.h"
#include "scan/source_encoding.h"
#include "scan/unicode_text.h"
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
  s.encoding = (data[0] & 64) ? SourceEncoding::Auto : SourceEncoding::Ascii;
  return s;
}

bool is_valid_utf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const DecodedCodePoint c = decode_utf8(bytes + i, text.size() - i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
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
  // The last flag: three threads, parts of a few bytes, chunks of a few words.
  RunLimits limits;
  view.settings.threads = (data[0] & 128) ? 3 : 1;
  limits.part_bytes = 1 + data[1] % 13;
  limits.chunk_words = 1 + data[1] % 5;
  SourceView source_view;
  StopWordTree stop_tree(&view);
  BTreeHandle index;
  WordScanner scanner;
  RunOutcome outcome = run_extraction(RunObjects{source_view, stop_tree, index, scanner}, view, limits);
  if (text.empty()) {
    if (outcome != RunOutcome::SourceFailed) abort();
    return 0;
  }
  if (text.size() >= 2 && text[0] == '\x1f' && text[1] == '\x8b') {
    if (outcome != RunOutcome::Completed && outcome != RunOutcome::SourceUnreadable) abort();
    return 0;
  }
  if (outcome != RunOutcome::Completed) abort();
  const std::string output = testing::read_file(dir.file("output"));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const bool byte_rules = resolve_encoding(view.settings.encoding, bytes, static_cast<uint32_t>(text.size())) ==
                          TextEncoding::Ascii;
  if (byte_rules ? output != testing::reference_output(text, view.settings) : !is_valid_utf8(output)) abort();
  return 0;
}
