// vocabulor-cli: the headless front end of the extraction run.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/extraction_run.h"
#include "cli/cli_options.h"
#include "cli/cli_view.h"

using namespace vocabulor;

// Exit status is 2 for a usage error, 0 for help, version or a completed run, and 1 for any other
// run outcome.
int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!parse_cli_options(argc, argv, options, error)) {
    fprintf(stderr, "vocabulor-cli: %s\n%s", error.c_str(), cli_usage());
    return 2;
  }
  if (options.show_help) {
    fputs(cli_usage(), stdout);
    return 0;
  }
  if (options.show_version) {
    printf("vocabulor-cli %s\n", VOCABULOR_VERSION);
    return 0;
  }
  SourceView source_view;
  StopWordTree stop_tree;
  BTreeHandle index;
  WordScanner scanner;
  // The progress bar appears only without --quiet and when standard error is a terminal, so
  // redirected or piped runs show no bar.
  CliView view(options.settings, !options.quiet && isatty(STDERR_FILENO));
  // The stop-word tree reports its insert errors through the same view as the run.
  stop_tree.set_message_sink(&view);
  RunOutcome outcome = run_extraction(RunObjects{source_view, stop_tree, index, scanner}, view,
                                      options.limits);
  return outcome == RunOutcome::Completed ? 0 : 1;
}
