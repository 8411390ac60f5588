#include "engine/merge/list_pass.h"

#include <cassert>
#include <cstring>
#include <memory>

#include "engine/merge/list_line.h"
#include "engine/merge/list_word_rules.h"
#include "engine/pass/batch_settler.h"
#include "key/word_key.h"
#include "scan/scan_progress.h"
#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

// What the guarded loop works with; it ends with the line it stopped at.
struct ListRead {
  WordPass& pass;
  ListWordRules& rules;
  ListProblem problem = ListProblem::None;
  uint64_t line = 0;
};

// Whether a line carries the count and word size that the list's first line
// set, and a count when the merge counts.
ListProblem check_form(const ListLine& line, const ListLine& first, bool counting) {
  if (line.has_count != first.has_count) {
    return first.has_count ? ListProblem::NoCount : ListProblem::UnexpectedCount;
  }
  if (counting && !line.has_count) return ListProblem::NoCount;
  if (line.has_size != first.has_size) return first.has_size ? ListProblem::NoSize : ListProblem::UnexpectedSize;
  return ListProblem::None;
}

// Reads the line at text[0..length), its line end cut off, into `line`.
ListProblem read_line(ListRead& read, const char* text, uint32_t length, ListLine& line,
                      ListLine& first) {
  if (length == 0) return ListProblem::EmptyLine;
  ListProblem problem = parse_list_line(text, length, &line);
  if (problem != ListProblem::None) return problem;
  if (read.line == 1) first = line;
  problem = check_form(line, first, read.pass.settings.list_counts);
  if (problem != ListProblem::None) return problem;
  problem = read.rules.check(line.word, line.length);
  if (problem == ListProblem::None && line.has_size && line.size != read.rules.listed_length()) {
    problem = ListProblem::WrongSize;
  }
  return problem;
}

// Offers one word and its count to the batch, settling the batch when it is
// full. A merge's new words wait in the spool, its counts in the index, as a
// counting run's do. False when the pass must stop.
bool offer(WordPass& pass, const char* text, uint32_t length, uint32_t count) {
  WordKey key;
  word_key_hash(text, static_cast<int32_t>(length), kWordKeySeed, &key);
  ++pass.words_seen;
  ++pass.words_kept;
  return offer_word(pass, key, text, length, count);
}

// Moves the source's window on to `at` when less than a line's room is left
// in it. False at the end of the source or when it could not be read.
bool window_at(SourceBlocks& source, uint64_t at, ScanProgress& progress) {
  const SourceWindow& window = source.window();
  if (window.last || window.offset + window.length - at >= kWindowLookahead) return true;
  if (!source.next_window(at)) return false;
  progress.rebase(source.window().offset, static_cast<uint32_t>(at - source.window().offset));
  return true;
}

// The loop over the lines. Only trivially destructible locals live here: a
// fault in the mapped list returns straight to the guard.
void read_list(ListRead& read) {
  WordPass& pass = read.pass;
  SourceBlocks& source = *pass.source;
  ScanProgress progress;
  progress.begin(&source, source.size(), source.window().offset, 0, pass.progress);
  ListLine line;
  ListLine first;
  pass.batch.clear();
  for (uint64_t at = source.window().offset;;) {
    if (!window_at(source, at, progress)) break;
    const SourceWindow& window = source.window();
    const auto* base = reinterpret_cast<const char*>(window.base);
    const auto from = static_cast<uint32_t>(at - window.offset);
    if (from == window.length) break;
    ++read.line;
    if (pass.cancel != nullptr && pass.cancel->requested()) {
      pass.failure = RunFailure{RunStep::Cancel, Status()};
      return;
    }
    const auto* end = static_cast<const char*>(std::memchr(base + from, '\n', window.length - from));
    if (end == nullptr) {
      // No line a run writes is as long as the lookahead.
      read.problem = window.last ? ListProblem::NoLineEnd : ListProblem::TooLong;
      return;
    }
    const auto next = static_cast<uint32_t>(end - base) + 1;
    uint32_t length = next - 1 - from;
    if (length > 0 && base[from + length - 1] == '\r') --length;
    read.problem = read_line(read, base + from, length, line, first);
    if (read.problem != ListProblem::None) return;
    if (!offer(pass, read.rules.text(), read.rules.text_length(), line.count)) return;
    progress.advance_to(next);
    at = window.offset + next;
  }
  if (source.status().ok()) (void)settle_pass_batch(pass);  // a failure is in pass.failure
}

}  // namespace

RunFailure run_list_pass(WordPass& pass, const std::string& name) {
  assert(pass.spool != nullptr && "a merge's words wait in the spool");
  pass.failure = RunFailure{};
  const RunSettings& settings = pass.settings;
  // Its buffers are too large for the stack of every platform's threads.
  auto rules = std::make_unique<ListWordRules>(settings, pass.rules, pass.stop_tree,
                                               pass.list_is_unicode);
  ListRead read{pass, *rules};
  SourceBlocks& source = *pass.source;
  if (!run_guarding_mapping(source.mapped_range(), [&read] { read_list(read); })) {
    pass.failure = RunFailure{};
    return RunFailure{RunStep::ReadSource, Status()};
  }
  RunFailure failure = take_failure(pass);
  if (!failure.failed() && !source.status().ok()) return RunFailure{RunStep::ReadStream, source.status()};
  pass.list_is_unicode = rules->met_unicode();
  const bool decoded = settings.encoding != SourceEncoding::Auto && settings.encoding != SourceEncoding::Ascii;
  pass.encoding_read = decoded || rules->list_had_unicode() ? TextEncoding::Utf8 : TextEncoding::Ascii;
  if (failure.failed() || read.problem == ListProblem::None) return failure;
  const std::string cause = "line " + std::to_string(read.line) + ": " + describe_list_problem(read.problem, settings);
  return RunFailure{RunStep::ReadList, Status::failure(StatusCode::Failed, cause.c_str()), name};
}

}  // namespace vocabulor
