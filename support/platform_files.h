#pragma once

// The one seam between Vocabulor and the operating system's files. Every file
// operation of the system (index, source view, run, file helpers) goes through
// these functions, so a test can make any of them fail (see file_faults.h).
//
// Each operation that can fail returns a Status made where the failure
// happened; results travel through out-parameters, which are left alone on a
// failure unless stated otherwise.

#include <cstddef>
#include <cstdint>

#include "support/status.h"

namespace vocabulor {

using FileHandle = int;
inline constexpr FileHandle kInvalidFile = -1;

enum class FileAccess { Read, ReadWrite, Write };

// OpenExisting fails when the file is missing; CreateAlways creates the file or
// empties an existing one (only after the share check has passed).
enum class Disposition { OpenExisting, CreateAlways };

enum class SeekOrigin { Start, Current, End };

// Every open through this layer shares the file for reading only: while the
// handle is held, no other open through this layer (in this process or
// another) may write, truncate or replace the file, and an open for reading
// fails while another holder writes. A refused open fails with InUse.
struct OpenOptions {
  FileAccess access = FileAccess::Read;
  Disposition disposition = Disposition::OpenExisting;
  bool follow_links = true;  // false: refuse a symbolic link as the last component
};

Status platform_open(const char* path, const OpenOptions& options, FileHandle* file);
// Closes the handle. The handle is gone even when a failure is reported.
Status platform_close(FileHandle file);
// Reads or writes up to count bytes at the current position in one call (a
// retry on an interrupted call aside); *moved is the number of bytes moved,
// also on a failure. A read at the end of the file moves fewer bytes and is ok.
Status platform_read(FileHandle file, void* buffer, uint32_t count, uint32_t* moved);
Status platform_write(FileHandle file, const void* buffer, uint32_t count, uint32_t* moved);
// As platform_read and platform_write, at `offset` from the start of the file
// instead of the current position, which is left alone on POSIX and moved
// past the bytes on Windows: callers of these never rely on it. The fault
// hook sees them as reads and writes.
Status platform_read_at(FileHandle file, void* buffer, uint32_t count, uint64_t offset, uint32_t* moved);
Status platform_write_at(FileHandle file, const void* buffer, uint32_t count, uint64_t offset, uint32_t* moved);
// Moves the position; *position is the new one.
Status platform_seek(FileHandle file, int64_t distance, SeekOrigin origin, uint64_t* position);
// The file's size in bytes.
Status platform_size(FileHandle file, uint64_t* size);
// Removes a file by name.
Status platform_delete(const char* path);

// A read-only mapping of an open file, from which views are mapped: on
// Windows a file-mapping object held until platform_close_mapping; on POSIX
// the file's own descriptor, which nothing more holds.
using MappingHandle = int;
Status platform_open_mapping(FileHandle file, MappingHandle* mapping);
Status platform_close_mapping(MappingHandle mapping);
// What a view's offset in the file is a multiple of: the page size on POSIX,
// the allocation granularity on Windows.
uint64_t platform_view_alignment();
// Maps `length` (at least 1) bytes of the file from `offset` (a multiple of
// platform_view_alignment) read-only into *base.
Status platform_map_view(MappingHandle mapping, uint64_t offset, uint64_t length, const uint8_t** base);
// Unmaps a view mapped by platform_map_view, of `size` bytes.
Status platform_unmap(const uint8_t* base, uint64_t size);
// True for a character that separates the directories of a path: '/' on
// POSIX; '\\' and '/' on Windows.
bool platform_is_separator(char c);
// True when something (file, directory, anything) exists at the path.
bool platform_path_exists(const char* path);
// True when a directory exists at the path.
bool platform_is_directory(const char* path);
// Creates one directory.
Status platform_make_directory(const char* path);

// The temporary directory (TMPDIR when set and non-empty, else /tmp on POSIX)
// with a trailing separator, NUL-terminated, into buffer. TooLarge when it
// does not fit in capacity - 1 bytes; NotFound, naming the variable, when it
// is no directory (it is never made).
Status platform_temp_directory(char* buffer, uint32_t capacity);
// Makes a new, empty, owner-only file in `directory` (which ends in a
// separator), open for reading and writing and held like any other open, and
// hands over its one handle in *file. The file is made exclusively (never
// through a link, never an existing file), and no name of it is left by the
// time this returns where the system allows that, or once the handle closes
// (however the process ends) where it does not: the file lives exactly as
// long as the handle. Where a name is made, it begins with `prefix`.
Status platform_make_temp_file(const char* directory, const char* prefix, FileHandle* file);

// The kind and the text of the system's failure code (errno, or the last
// error of the system's file calls). The text is one line without a final
// period, cut to fit capacity - 1 bytes, NUL-terminated.
StatusCode platform_error_kind(uint32_t system_code);
void platform_error_text(uint32_t system_code, char* buffer, uint32_t capacity);

}  // namespace vocabulor
