#pragma once

// The run's own messages. The first two are the tool's classic texts; the
// others report failures that must not pass for a successful run.

#include <string>

namespace vocabulor::run_messages {

inline constexpr char kCantOpenSource[] = "Err: [OnBtnSrc]: Can't open Src file.";
inline constexpr char kNoOutputName[] = "Err: [OnBtnGo]: Gimme Out file name.";
inline constexpr char kCantCreateOutput[] = "Err: [OnBtnGo]: Can't create Out file";
inline constexpr char kCantWriteOutput[] = "Err: [OnBtnGo]: Can't write Out file";
inline constexpr char kCantMakeTempFile[] = "Err: [OnBtnGo]: Can't make temp file";
inline constexpr char kCantOpenIndex[] = "Err: [OnBtnGo]: Can't open index file";
inline constexpr char kInsertFailed[] = "Err: [OnBtnGo]: Can't insert into index file";
inline constexpr char kCantReadStopFile[] = "Err: [OnBtnGo]: Can't read stop-word file";
inline constexpr char kCantWriteTempFile[] = "Err: [OnBtnGo]: Can't write temp file";
inline constexpr char kOutOfMemory[] = "Err: [OnBtnGo]: Out of memory.";
inline constexpr char kCantStartThread[] = "Err: [OnBtnGo]: Can't start a thread";
inline constexpr char kCantMergeList[] = "Err: [OnBtnGo]: Can't merge word list";
inline constexpr char kSourceChanged[] = "Err: [OnBtnGo]: Src file changed while reading";
inline constexpr char kCantReadSource[] = "Err: [OnBtnGo]: Can't read Src file";

// A warning, not a failure: the source's first bytes hold NUL bytes, so it
// is most likely no text; its words are listed all the same.
// "Warning: NAME looks binary (NUL bytes near its start)."
std::string binary_source_warning(const std::string& name);

// One line: the message, its cause in parentheses (when there is one) and a
// final period, e.g. "Err: [OnBtnGo]: Can't create Out file (Permission
// denied)." A message that ends in a period takes the cause before it.
std::string with_cause(const char* message, const char* cause);

}  // namespace vocabulor::run_messages
