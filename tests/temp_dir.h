#pragma once

// A private temporary directory for one test, removed with everything in it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace vocabulor::testing {

// Names in the tests are UTF-8 on every platform, as they are in the program;
// these carry one to and from the library's own path type.
inline std::filesystem::path utf8_path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}
inline std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

class TempDir {
 public:
  // A new directory of a random name; creating it fails when the name is
  // taken, so it is never shared with anything else.
  TempDir() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::filesystem::path candidate = base / ("vocabulor-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, error)) path_ = utf8_name(candidate);
    }
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(utf8_path(path_), ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const {
    return utf8_name(utf8_path(path_) / utf8_path(name));
  }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(utf8_path(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(utf8_path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vocabulor::testing
