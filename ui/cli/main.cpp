// vocabulor-cli: the headless front end of the extraction run.

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/cli/cli_options.h"
#include "ui/cli/cli_view.h"
#include "support/command_line.h"
#include "support/process_streams.h"

using namespace vocabulor;

namespace {

// Set from the signal handler: the run's stop request and the signal that
// asked for it. Both are lock-free atomics, safe to set there.
CancelRequest stop_request;
std::atomic<int> stop_signal{0};

void on_stop_signal(int signal_number) {
  int none = 0;
  stop_signal.compare_exchange_strong(none, signal_number);
  stop_request.request();
}

double mebibytes(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The run's peak of its own memory, and its parts at that moment.
void print_peak_memory(const PeakMemory& peak) {
  fprintf(stderr,
          "peak memory     %.1f MiB (index pages %.1f, known keys %.1f, batches %.1f, chunks %.1f, "
          "stop words %.1f, source windows %.1f)\n",
          mebibytes(peak.bytes()), mebibytes(peak.index_pages), mebibytes(peak.known_keys),
          mebibytes(peak.batches), mebibytes(peak.chunks), mebibytes(peak.stop_words),
          mebibytes(peak.source_windows));
}

void print_stats(const RunStats& stats, double seconds) {
  fprintf(stderr,
          "bytes read      %llu\n"
          "words seen      %llu\n"
          "words kept      %llu\n"
          "distinct words  %llu\n"
          "time            %.3f s\n"
          "cache memory    %.1f MiB\n"
          "encoding        %s\n"
          "invalid sequences %llu\n",
          static_cast<unsigned long long>(stats.bytes_read),
          static_cast<unsigned long long>(stats.words_seen),
          static_cast<unsigned long long>(stats.words_kept),
          static_cast<unsigned long long>(stats.distinct_words), seconds,
          mebibytes(stats.cache_bytes), stats.encoding,
          static_cast<unsigned long long>(stats.invalid_sequences));
  if (stats.dictionary_missing) {
    fprintf(stderr, "dictionary      none (ICU not found): scripts without spaces cut by the default rules\n");
  }
  print_peak_memory(stats.peak_memory);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take the number of a closed
  // standard stream and receive what was meant for it.
  ensure_standard_streams();
  ignore_broken_pipe();
  catch_stop_signals(on_stop_signal);

  // Names travel as UTF-8 from here on, exactly as typed.
  std::vector<std::string> arguments;
  std::string error;
  if (!command_line_utf8(argc, argv, &arguments, &error)) {
    fprintf(stderr, "vocabulor-cli: %s\n", error.c_str());
    return 2;
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  CliOptions options;
  if (!parse_cli_options(static_cast<int>(arguments.size()), pointers.data(), options, error)) {
    write_to_standard_error(("vocabulor-cli: " + error + "\n" + cli_usage()).c_str());
    return 2;
  }
  if (options.show_help || options.show_version) {
    if (options.show_help) {
      fputs(cli_usage(), stdout);
    } else {
      printf("vocabulor-cli %s\n", VOCABULOR_VERSION);
    }
    if (fflush(stdout) == 0 && !ferror(stdout)) return 0;
    fprintf(stderr, "vocabulor-cli: can't write to standard output (%s)\n", strerror(errno));
    return 1;
  }
  RunStats stats;
  CliView view(options.settings, !options.quiet && isatty(STDERR_FILENO));
  Engine engine(&view);
  const auto started = std::chrono::steady_clock::now();
  RunOutcome outcome = engine.run(view, options.limits, &stop_request, &stats);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  if (outcome == RunOutcome::Cancelled) {
    fputs("Interrupted.\n", stderr);
    return 128 + stop_signal.load();
  }
  if (outcome != RunOutcome::Completed) return 1;
  if (options.show_stats) print_stats(stats, elapsed.count());
  return 0;
}
