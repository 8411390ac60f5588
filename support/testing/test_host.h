#pragma once

// What the tests need from the host system beyond the platform layer: the
// environment, child processes, pages that fault, a mapped file made
// unreadable. POSIX and Windows implementations; linked into tests only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vocabulor::testing {

// Sets `name` to `value` for this process and the programs it starts; a null
// value removes the variable.
void set_environment(const char* name, const char* value);

// Points the temporary directory that the platform layer reports (and that
// child processes see) at `directory` for the life of the object.
class ScopedTempDirectory {
 public:
  explicit ScopedTempDirectory(const std::string& directory);
  ~ScopedTempDirectory();
  ScopedTempDirectory(const ScopedTempDirectory&) = delete;
  ScopedTempDirectory& operator=(const ScopedTempDirectory&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;  // name, value ("\1" = unset)
};

// Runs command[0] with the other elements as its arguments (UTF-8, as are
// the paths), standard input from the null device, standard output and error
// into the named files. Returns the exit status, or -1 when the program could
// not be run or did not exit normally.
int run_program(const std::vector<std::string>& command, const std::string& out_path,
                const std::string& err_path);

// Readable, writable pages followed by one page that faults on any access.
class GuardedPages {
 public:
  GuardedPages();
  ~GuardedPages();
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;

  bool valid() const { return base_ != nullptr; }
  // The first byte of the readable page and its size; base() + page_size()
  // is the first byte that faults.
  uint8_t* base() const { return base_; }
  size_t page_size() const { return page_size_; }

 private:
  uint8_t* base_ = nullptr;
  size_t page_size_ = 0;
};

// Makes the bytes of the file at `path`, mapped at `mapped`, unreadable to the
// mapping, the way a file that shrinks under a reader or a network file that
// goes away does: POSIX truncates the file (the next read of a lost page
// faults), and so does Wine, through a program of its host; Windows, where
// the reader's share mode refuses every writer, raises the in-page error of
// such a read at `mapped` at once.
void break_mapped_file(const std::string& path, const uint8_t* mapped);

}  // namespace vocabulor::testing
