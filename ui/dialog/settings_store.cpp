/*
 * Loads and saves the kept-settings file, leaving its text format to parse_kept_settings and
 * format_kept_settings. Loading returns a default KeptSettings when the file cannot be opened,
 * sized or read. Saving makes the folder, resolves the target, and writes through a
 * FileReplacement that is committed only after the whole text is written.
 */
#include "ui/dialog/settings_store.h"

#include <memory>

#include "support/file_helpers.h"
#include "support/file_replacement.h"
#include "support/platform_files.h"

namespace vocabulor {
namespace {

// More than any settings file the dialog writes; a larger one is no such file.
constexpr uint32_t kLargestSettingsFile = 64 * 1024;

}  // namespace

KeptSettings load_kept_settings(const std::string& file) {
  FileHandle handle = kInvalidFile;
  if (!platform_open(file.c_str(), OpenOptions{}, &handle).ok()) return KeptSettings{};
  UniqueFile settings(handle);
  uint64_t size = 0;
  // The size cap also keeps the uint32_t casts below exact and the allocation within 64 KiB.
  if (!platform_size(settings.get(), &size).ok() || size > kLargestSettingsFile) return KeptSettings{};
  std::string text(static_cast<size_t>(size), '\0');
  // An empty file skips the read and parses an empty text.
  if (size > 0 && !read_exact(settings.get(), text.data(), static_cast<uint32_t>(size)).ok()) {
    return KeptSettings{};
  }
  return parse_kept_settings(text);
}

Status save_kept_settings(const std::string& folder, const std::string& file, const KeptSettings& kept) {
  Status status = make_directory_path(folder.c_str());
  if (!status.ok()) return status;
  std::string target;
  TargetKind kind = TargetKind::Missing;
  // Each step returns at its first error, so commit is reached only when the folder, the target,
  // the replacement and the write have all succeeded.
  status = resolve_target(file.c_str(), &target, &kind);
  if (!status.ok()) return status;
  FileReplacement replacement;
  status = replacement.begin(target);
  if (!status.ok()) return status;
  const std::string text = format_kept_settings(kept);
  status = write_exact(replacement.file(), text.data(), static_cast<uint32_t>(text.size()));
  if (!status.ok()) return status;
  return replacement.commit();
}

}  // namespace vocabulor
