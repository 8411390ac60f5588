/*
 * Opens the run's output after refusing one that is the same file as a source or the stop-word
 * file. Output "-", when dashes mean standard streams, is written straight to standard output. A
 * target that resolves to something other than a regular or missing file is opened in place. Every
 * other target gets a replacement file: commit puts it in place and discard abandons it.
 * replacing_ records that choice, so commit does nothing for an output written in place.
 */
#include "engine/run/run_output.h"

#include <string>

#include "support/process_streams.h"

namespace vocabulor {
namespace {

Status same_file(const std::string& output, const char* role, const std::string& name) {
  const std::string text = output + " is also the " + role + " " + name;
  return Status::failure(StatusCode::InUse, text.c_str());
}

// Refuses an output that reaches a source or the stop-word file, by what
// the names reach and not by how they are spelled.
Status check_not_an_input(const RunSettings& settings, const RunSources& sources, const FileIdentity& output,
                          const std::string& output_name) {
  for (const RunSources::Identity& source : sources.identities()) {
    // Compares file identities, so two spellings of one path still match.
    if (source.file == output) return same_file(output_name, "source", source.name);
  }
  FileIdentity stop_file;
  // An empty name means no stop-word file; one whose identity cannot be read is not compared.
  if (!settings.stop_word_file.empty() && path_identity(settings.stop_word_file.c_str(), &stop_file).ok() &&
      stop_file == output) {
    return same_file(output_name, "stop-word file", settings.stop_word_file);
  }
  return Status();
}

}  // namespace

Status RunOutput::open(const RunSettings& settings, const RunSources& sources) {
  FileIdentity identity;
  if (settings.dash_is_standard_stream && settings.output_path == "-") {
    const FileHandle output = standard_output();
    if (output == kInvalidFile) return Status::failure(StatusCode::Failed, "Standard output is closed");
    // Standard output is compared only when it is a regular file whose identity can be read; a
    // pipe or terminal is not.
    if (is_regular_file(output) && handle_identity(output, &identity).ok()) {
      Status status = check_not_an_input(settings, sources, identity, "standard output");
      if (!status.ok()) return status;
    }
    return stream.attach(output) ? Status() : stream.status();
  }
  std::string target;
  TargetKind kind = TargetKind::Missing;
  Status status = resolve_target(settings.output_path.c_str(), &target, &kind);
  if (!status.ok()) return status;
  // Only a regular file can lose what it holds; a device is written in place.
  if (kind == TargetKind::Regular && path_identity(target.c_str(), &identity).ok()) {
    status = check_not_an_input(settings, sources, identity, settings.output_path);
    if (!status.ok()) return status;
  }
  if (kind == TargetKind::Other) return stream.open(target.c_str()) ? Status() : stream.status();
  status = replacement_.begin(target);
  if (!status.ok()) return status;
  replacing_ = true;
  return stream.attach(replacement_.file()) ? Status() : stream.status();
}

Status RunOutput::commit() {
  if (!replacing_) return Status();
  // Cleared before committing, so a second call returns ok without committing again.
  replacing_ = false;
  return replacement_.commit();
}

void RunOutput::discard() {
  stream.close();
  // The stream is closed first, so nothing more reaches the file being abandoned.
  replacement_.abandon();
  replacing_ = false;
}

}  // namespace vocabulor
