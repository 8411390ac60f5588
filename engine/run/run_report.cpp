/*
 * Turns the step at which a run ended into the outcome it returns and the message the view shows.
 * report_of pairs each step with an outcome and, where it has one, a message; file_of picks the
 * user's file the step concerns. report_run_end first offers the view a full report; when the view
 * takes it nothing else is shown. Otherwise a source failure goes to show_source_failure, and any
 * other step with a message goes to show_error with its cause appended. Steps without a message,
 * such as settings, cancellation or completion, show nothing and only return their outcome.
 */
#include "engine/run/run_report.h"

#include <string>

#include "engine/run_messages.h"

namespace vocabulor {
namespace {

struct StepReport {
  RunOutcome outcome;
  const char* message;  // null: the step shows no message of the run's own
};

StepReport report_of(RunStep step) {
  namespace m = run_messages;
  switch (step) {
    case RunStep::None: return {RunOutcome::Completed, nullptr};
    case RunStep::ReadSettings: return {RunOutcome::InvalidSettings, nullptr};
    case RunStep::OpenSources: return {RunOutcome::SourceFailed, nullptr};
    case RunStep::NameOutput: return {RunOutcome::NoOutputName, m::kNoOutputName};
    case RunStep::ReadStopWords: return {RunOutcome::StopFileFailed, m::kCantReadStopFile};
    case RunStep::CreateOutput: return {RunOutcome::OutputFailed, m::kCantCreateOutput};
    case RunStep::MakeTempFiles: return {RunOutcome::TempFailed, m::kCantMakeTempFile};
    case RunStep::OpenIndex: return {RunOutcome::IndexFailed, m::kCantOpenIndex};
    case RunStep::NoMemory: return {RunOutcome::OutOfMemory, m::kOutOfMemory};
    // A thread that cannot start shares the out-of-memory outcome but keeps its own message.
    case RunStep::StartThread: return {RunOutcome::OutOfMemory, m::kCantStartThread};
    case RunStep::InsertWords: return {RunOutcome::IndexFailed, m::kInsertFailed};
    case RunStep::WriteTempFile: return {RunOutcome::TempWriteFailed, m::kCantWriteTempFile};
    case RunStep::ReadSource: return {RunOutcome::SourceChanged, m::kSourceChanged};
    case RunStep::ReadStream: return {RunOutcome::SourceUnreadable, m::kCantReadSource};
    case RunStep::ReadList: return {RunOutcome::ListFailed, m::kCantMergeList};
    case RunStep::WriteOutput: return {RunOutcome::OutputFailed, m::kCantWriteOutput};
    case RunStep::Cancel: return {RunOutcome::Cancelled, nullptr};
  }
  // Reached only for a value outside the listed steps, which counts as completed.
  return {RunOutcome::Completed, nullptr};
}

// The file a failed step concerns, as the settings name it; "" when it is
// none of the user's files, or one of several sources (whose cause names it).
std::string file_of(RunStep step, const RunSettings& settings) {
  switch (step) {
    case RunStep::OpenSources:
    case RunStep::ReadSource:
      // With one source "a.txt" this gives "a.txt"; with further sources it gives "", because the
      // cause names the file.
      return settings.more_sources.empty() ? settings.source_path : std::string();
    case RunStep::ReadStopWords: return settings.stop_word_file;
    case RunStep::CreateOutput:
    case RunStep::WriteOutput: return settings.output_path;
    default: return std::string();
  }
}

}  // namespace

RunOutcome report_run_end(const RunFailure& failure, const RunSettings& settings, RunView& view) {
  const StepReport step = report_of(failure.step);
  // OpenSources has no message in report_of; it gets one here only for the full report, and falls
  // to show_source_failure when the view declines it.
  const char* message = failure.step == RunStep::OpenSources ? run_messages::kCantOpenSource : step.message;
  if (message != nullptr &&
      view.show_failure(RunFailureReport{step.outcome, message,
                                         failure.subject.empty() ? file_of(failure.step, settings)
                                                                 : failure.subject,
                                         failure.cause.text()})) {
    // The view returning true means it showed the report, so no second message follows.
    return step.outcome;
  }
  if (failure.step == RunStep::OpenSources) {
    // The view words a source's failure itself.
    view.show_source_failure(failure.cause.text());
  } else if (step.message != nullptr) {
    // A stop-word file's cause names the file, a list's its subject.
    std::string cause = failure.cause.text();
    // The stop-word prefix goes on first and a subject goes outermost: subject "list.txt", file
    // "stop.txt" and cause "bad" give "list.txt, stop.txt: bad".
    if (failure.step == RunStep::ReadStopWords) cause = settings.stop_word_file + ": " + cause;
    if (!failure.subject.empty()) cause = failure.subject + ", " + cause;
    view.show_error(run_messages::with_cause(step.message, cause.c_str()).c_str());
  }
  // The outcome is the step's whether or not anything was shown.
  return step.outcome;
}

}  // namespace vocabulor
