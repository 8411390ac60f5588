/*
 * Derives names from a path the user gave by finding its last platform separator with folder_end:
 * folder_of keeps what precedes it, and proposed_output puts "-words.txt" in place of the file
 * name's extension.
 */
#include "ui/dialog/path_proposals.h"

#include "support/platform_files.h"

namespace vocabulor {
namespace {

// Where a path's folder ends: the last separator, or npos.
size_t folder_end(const std::string& path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (platform_is_separator(path[i])) return i;
  }
  return std::string::npos;
}

}  // namespace

std::string folder_of(const std::string& path) {
  const size_t end = folder_end(path);
  if (end == std::string::npos) return std::string();
  // A separator at index 0 is the root, so "/a" gives "/" rather than "".
  return path.substr(0, end == 0 ? 1 : end);
}

std::string proposed_output(const std::string& source) {
  const size_t end = folder_end(source);
  const size_t name = end == std::string::npos ? 0 : end + 1;
  size_t dot = source.rfind('.');
  // A dot at or before the name's start is in a folder or opens the name, so the suffix goes at
  // the end: "dir.v2/notes" gives "dir.v2/notes-words.txt".
  if (dot == std::string::npos || dot <= name) dot = source.size();
  return source.substr(0, dot) + "-words.txt";
}

}  // namespace vocabulor
