/*
 * Benchmarks the byte and Unicode word scanners and encoding detection over temporary files of
 * about 64 MiB, each made by repeating one text unit. One unit is English prose, either the
 * licence texts found on the system or generated words; the other is multilingual UTF-8. Each file
 * is written once, on first use, through a function-local static, and deleted when the program
 * ends. The scan benchmarks take one argument that turns all word breaks on or off together. They
 * report throughput in bytes, plus a words-per-second counter.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "scan/source_encoding.h"
#include "scan/source_view.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_scanner.h"
#include "support/path_limit.h"
#include "support/platform_files.h"

namespace {

// 64u << 20 is 64 × 1,048,576 = 67,108,864 bytes.
constexpr std::size_t kSourceBytes = 64u << 20;

// Real English prose: the licence texts that Debian-like systems ship.
std::string licence_texts() {
  std::string text;
  std::error_code error;
  // With the error_code overload, a missing directory yields no entries and throws nothing, so the
  // result is simply empty.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses", error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Each regular file is appended whole, one after another, in directory order.
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text;
}

// Stand-in prose where those texts are missing: words of English-like lengths
// with commas, full stops, apostrophes, hyphens and line ends.
std::string generated_text() {
  static const char* const kWords[] = {
      "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with",
      "be", "by", "on", "not", "he", "this", "are", "or", "his", "from", "at", "which",
      "but", "have", "an", "had", "they", "you", "were", "their", "one", "all", "we",
      "license", "software", "distribution", "conditions", "copyright", "permission",
      "don't", "well-known", "Program", "Elephant", "notwithstanding", "WARRANTY"};
  std::mt19937 random(1996);
  std::string text;
  // Words are added until the text reaches at least 1 MiB; the last word may run past that.
  while (text.size() < (1u << 20)) {
    text += kWords[random() % std::size(kWords)];
    // Of 20 draws, one adds a full stop, one a comma, one a line end, and the other 17 a space.
    const unsigned r = random() % 20;
    text += r == 0 ? ". " : r == 1 ? ", " : r == 2 ? "\n" : " ";
  }
  return text;
}

// Prose in German, Russian, Greek, Japanese and English, in UTF-8: words of
// 2- and 3-byte letters, some with combining marks, curly apostrophes and
// dashes.
std::string multilingual_text() {
  static const char* const kWords[] = {
      "der", "Größe", "über", "Straße", "und", "привет", "мир", "который", "это", "и",
      "αλφάβητο", "και", "το", "日本語", "の", "文章", "です", "l’homme", "well-known", "the",
      "e\u0301te\u0301", "Ελλάδα", "Москва", "Übung", "software", "tēst"};
  std::mt19937 random(2024);
  std::string text;
  while (text.size() < (1u << 20)) {
    text += kWords[random() % std::size(kWords)];
    const unsigned r = random() % 20;
    // r == 3 adds an ideographic full stop with no blank after it, so the next word follows it
    // directly.
    text += r == 0 ? ". " : r == 1 ? ", " : r == 2 ? "\n" : r == 3 ? "。" : " ";
  }
  return text;
}

std::string ascii_prose() {
  std::string unit = licence_texts();
  // Licence text under 4096 bytes, including none at all, is replaced by the generated prose.
  return unit.size() < 4096 ? generated_text() : unit;
}

// A temporary file of about 64 MiB of `unit` repeated, removed when the
// program ends.
class BenchSource {
 public:
  BenchSource(const std::string& unit, const char* name) {
    char dir[vocabulor::kPathBufferSize];
    if (vocabulor::platform_temp_directory(dir, sizeof dir).ok() &&
        snprintf(path_, sizeof path_, "%s%s%d", dir, name, static_cast<int>(getpid())) < static_cast<int>(sizeof path_)) {
      std::ofstream out(path_, std::ios::binary);
      // Whole units are written until at least kSourceBytes have gone out, so the file can run up
      // to one unit longer than 64 MiB.
      for (std::size_t written = 0; written < kSourceBytes; written += unit.size()) {
        out.write(unit.data(), static_cast<std::streamsize>(unit.size()));
      }
    }
  }
  ~BenchSource() {
    if (path_[0] != '\0') (void)vocabulor::platform_delete(path_);  // a leftover file in /tmp is harmless
  }
  const char* path() const { return path_; }

 private:
  // Zero-filled, so a source that was never built reads as an empty path, which the destructor
  // checks before deleting.
  char path_[vocabulor::kPathBufferSize] = {};
};

// Counts the scanner's position reports and shows nothing, so reporting stays within the timing
// without producing output.
class CountingProgress : public vocabulor::ProgressSink {
 public:
  void set_range(uint64_t, uint64_t) override {}
  void set_position(uint64_t) override { ++reports; }
  uint32_t reports = 0;
};

const BenchSource& ascii_source() {
  // Built by the first benchmark that needs it, shared by the later ones, and destroyed at program
  // exit.
  static const BenchSource source(ascii_prose(), "scanbench");
  return source;
}

const BenchSource& multilingual_source() {
  static const BenchSource source(multilingual_text(), "scanbench-utf8-");
  return source;
}

// Scans the whole mapped source per iteration with the run's default table
// (letters, with apostrophes, hyphens, dashes and underscores joining).
void scan_bytes(benchmark::State& state, const BenchSource& source) {
  vocabulor::SourceView view;
  // If the file was not created or cannot be mapped, the benchmark is skipped with an error
  // instead of being timed.
  if (!view.open(source.path())) {
    state.SkipWithError("cannot map the benchmark source");
    return;
  }
  vocabulor::WordScanner scanner;
  scanner.table = vocabulor::DefaultWordChars;
  // One argument sets all three breaks: 0 joins words across apostrophes, hyphens and underscores,
  // and 1 splits at them.
  vocabulor::apply_word_breaks(scanner.table, state.range(0) != 0, state.range(0) != 0,
                               state.range(0) != 0);
  CountingProgress progress;
  uint64_t words = 0;
  for (auto _ : state) {
    // begin restarts at the start of the source, so every iteration scans the whole file.
    scanner.begin(view, &progress);
    // A zero length ends the loop; next_word returns it at the end of the source.
    while (uint32_t length = scanner.next_word()) {
      benchmark::DoNotOptimize(length);
      ++words;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * view.size());
  // kIsRate divides the words found over all iterations by the elapsed time, giving words per
  // second.
  state.counters["words"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

// The same with the Unicode scanner, reading the source as UTF-8.
void scan_utf8(benchmark::State& state, const BenchSource& source) {
  vocabulor::SourceView view;
  if (!view.open(source.path())) {
    state.SkipWithError("cannot map the benchmark source");
    return;
  }
  vocabulor::UnicodeWordScanner scanner;
  const bool breaks = state.range(0) != 0;
  CountingProgress progress;
  uint64_t words = 0;
  for (auto _ : state) {
    scanner.begin(view, vocabulor::TextEncoding::Utf8, &progress);
    scanner.word_roles = vocabulor::unicode_word_roles(breaks, breaks, breaks);
    while (uint32_t length = scanner.next_word()) {
      benchmark::DoNotOptimize(length);
      ++words;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * view.size());
  state.counters["words"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

void BM_ScanWholeSource(benchmark::State& state) { scan_bytes(state, ascii_source()); }
void BM_ScanWholeSourceUtf8(benchmark::State& state) { scan_utf8(state, ascii_source()); }
// Multilingual text under the byte rules: its letters past ASCII separate.
void BM_ScanMultilingualBytes(benchmark::State& state) { scan_bytes(state, multilingual_source()); }
void BM_ScanMultilingualUtf8(benchmark::State& state) { scan_utf8(state, multilingual_source()); }

// Detection reads a whole source that is valid UTF-8 (or pure ASCII) to its end.
void detect(benchmark::State& state, const BenchSource& source) {
  vocabulor::SourceView view;
  vocabulor::MappedView bytes;
  // The whole file is mapped once, outside the timed loop, so only detect_encoding is measured.
  if (!view.open(source.path()) || !view.map(0, view.size(), bytes).ok()) {
    state.SkipWithError("cannot map the benchmark source");
    return;
  }
  for (auto _ : state) {
    // The size is narrowed to 32 bits, which a file of about 64 MiB fits.
    benchmark::DoNotOptimize(vocabulor::detect_encoding(bytes.bytes(), static_cast<uint32_t>(view.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * view.size());
}

void BM_DetectAscii(benchmark::State& state) { detect(state, ascii_source()); }
void BM_DetectMultilingual(benchmark::State& state) { detect(state, multilingual_source()); }

BENCHMARK(BM_DetectAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectMultilingual)->Unit(benchmark::kMillisecond);
// Arg(0) and Arg(1) run each ASCII scan with breaks off and on; the multilingual scans run with
// breaks off only.
BENCHMARK(BM_ScanWholeSource)->ArgName("breaks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanWholeSourceUtf8)->ArgName("breaks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMultilingualBytes)->ArgName("breaks")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMultilingualUtf8)->ArgName("breaks")->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
