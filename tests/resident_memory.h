#pragma once

// How much of a mapping is in memory, for tests of scans that must let the
// source they have passed go.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace vocabulor::testing {

// Resident bytes of the mapping that holds `address`, from /proc/self/smaps;
// -1 when the system does not say.
inline int64_t resident_bytes_of_mapping(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long long low = 0;
    unsigned long long high = 0;
    if (sscanf(line.c_str(), "%llx-%llx ", &low, &high) == 2 && line.find(' ') > line.find('-')) {
      inside = low <= at && at < high;
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      return std::stoll(line.substr(4)) * 1024;
    }
  }
  return -1;
}

// Resident bytes of every mapping of the file at `path` (an absolute path),
// from /proc/self/smaps; -1 when the system does not say.
inline int64_t resident_bytes_of_file(const std::string& path) {
  std::ifstream smaps("/proc/self/smaps");
  if (!smaps) return -1;
  bool inside = false;
  int64_t resident = 0;
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long long low = 0;
    unsigned long long high = 0;
    if (sscanf(line.c_str(), "%llx-%llx ", &low, &high) == 2 && line.find(' ') > line.find('-')) {
      inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      resident += std::stoll(line.substr(4)) * 1024;
    }
  }
  return resident;
}

}  // namespace vocabulor::testing
