#pragma once

// The one seam between Vocabulor and the operating system's files. Every file
// operation of the system (index, source view, run, file helpers) goes through
// these functions, so a test can make any of them fail (see file_faults.h).
//
// On failure each function returns its failure value and leaves the cause in
// errno; on success errno is set to 0.

#include <cstddef>
#include <cstdint>

namespace vocabulor {

using FileHandle = int;
inline constexpr FileHandle kInvalidFile = -1;

enum class FileAccess { Read, ReadWrite, Write };

// OpenExisting fails when the file is missing; CreateAlways creates the file or
// empties an existing one (only after the share check has passed).
enum class Disposition { OpenExisting, CreateAlways };

// Every open through this layer shares the file for reading only: while the
// handle is held, no other open through this layer (in this process or
// another) may write, truncate or replace the file, and an open for reading
// fails while another holder writes. Enforced with open-file-description
// locks; a refused open fails with errno = EBUSY.
struct OpenOptions {
  FileAccess access = FileAccess::Read;
  Disposition disposition = Disposition::OpenExisting;
  bool follow_links = true;  // false: refuse a symbolic link as the last component
};

FileHandle platform_open(const char* path, const OpenOptions& options);
// Closes the handle; false (and errno) when the system reports a failure.
bool platform_close(FileHandle file);
// Reads or writes up to count bytes at the current position in one call (a
// retry on EINTR aside). Returns the number moved, or -1 on failure.
int64_t platform_read(FileHandle file, void* buffer, uint32_t count);
int64_t platform_write(FileHandle file, const void* buffer, uint32_t count);
// Moves the position; origin 0 start, 1 current, 2 end. Returns the new
// position, or -1 on failure.
int64_t platform_seek(FileHandle file, int64_t distance, int origin);
// The file's size in bytes, or -1 on failure.
int64_t platform_size(FileHandle file);
// Removes a file by name; false (and errno) on failure.
bool platform_delete(const char* path);

// Maps the first `size` bytes of an open file read-only; null on failure.
const uint8_t* platform_map_read(FileHandle file, uint64_t size);
bool platform_unmap(const uint8_t* base, uint64_t size);
// Hints for a mapping: the bytes will be read once, front to back; the given
// range has been read and may leave memory. Failures are ignored.
void platform_advise_sequential(const uint8_t* base, uint64_t size);
void platform_release_range(const uint8_t* base, uint64_t offset, uint64_t length);

// True when something (file, directory, anything) exists at the path.
bool platform_path_exists(const char* path);
// True when a directory exists at the path.
bool platform_is_directory(const char* path);
// Creates one directory; false (and errno) on failure.
bool platform_make_directory(const char* path);

// The temporary directory (TMPDIR when set and non-empty, else /tmp) with a
// trailing '/', NUL-terminated, into buffer. Returns its length, or 0 when it
// does not fit in capacity - 1 bytes.
uint32_t platform_temp_directory(char* buffer, uint32_t capacity);
// Creates a new, empty, owner-only file whose name is `directory` followed by
// `prefix` and a unique suffix (never following a link; exclusive creation),
// closes it and puts its full name into name_out. False when none could be
// made or the name would not fit in capacity - 1 bytes.
bool platform_make_temp_file(const char* directory, const char* prefix,
                             char* name_out, uint32_t capacity);

}  // namespace vocabulor
