#pragma once

// The main dialog's rules as a user meets them, written once and run through
// each implementation of ControlAccess: the fake controls (no toolkit), the
// GTK dialog and the Windows dialog. A toolkit's test supplies a
// DialogUnderTest over a freshly initialised dialog and runs dialog_rules()
// as a TEST_P table (rule_name names its rows).

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/run_outcome.h"
#include "engine/run_settings.h"
#include "ui/dialog/control_access.h"
#include "ui/dialog/control_ids.h"
#include "temp_dir.h"

namespace vocabulor::testing {

struct ShownBox {
  std::string text;
  BoxKind kind;
};

// Which drop target hears a file dropped over a control: the dialog's, or
// the control's own (GTK's path edits have one; on Windows the dialog hears
// every drop).
enum class DropTarget { Dialog, Control };

// One initialised dialog with the message boxes it showed recorded.
class DialogUnderTest {
 public:
  virtual ~DialogUnderTest() = default;
  // The controls as the dialog logic sees them.
  virtual ControlAccess& access() = 0;
  // What the user's click on a button does: a check box or radio button
  // changes state, then the toolkit sends its command to the dialog.
  virtual void click(int id) = 0;
  // Puts `text` into an edit past its typing limit, as a paste or another
  // program can.
  virtual void enter(int id, const std::string& text) = 0;
  virtual bool shown(int id) = 0;
  // Whether the edit's whole text is selected.
  virtual bool all_selected(int id) = 0;
  // The spin button's low..high.
  virtual std::pair<int, int> spin_range(int id) = 0;
  // The settings as a run reads them; the settings as the last exchange left them.
  virtual bool read_settings(RunSettings& out) = 0;
  virtual const RunSettings& current_settings() = 0;
  virtual std::vector<ShownBox> boxes() = 0;
  // Whether the dialog takes the user's input again after a run: no run
  // going on, no wait cursor, the window enabled (as far as each shows).
  virtual bool idle() = 0;
  // What the last press of "&Go !" ended with, where the dialog tells it:
  // the logic behind the fake controls does, a toolkit's dialog does not.
  virtual std::optional<RunOutcome> go_outcome() { return std::nullopt; }
  // A file dropped over control `over`, as the toolkit delivers a drop.
  virtual void drop(const std::string& path, int over, DropTarget target) = 0;
  // Lets the toolkit deliver what is queued (focus changes).
  virtual void settle() {}
};

struct DialogRule {
  std::string name;
  std::function<void(DialogUnderTest&)> check;
  friend void PrintTo(const DialogRule& rule, std::ostream* os) { *os << rule.name; }
};

inline std::string rule_name(const ::testing::TestParamInfo<DialogRule>& info) {
  return info.param.name;
}

namespace rules {

inline constexpr char kRangePrompt[] = "Please enter a number between 1 and 255.";
inline constexpr char kNumberPrompt[] = "Please enter a number.";
inline constexpr char kLengthPrompt[] = "Please enter no more than 260 characters.";

inline constexpr int kCheckBoxes[] = {kIdBreakApostrophe, kIdBreakHyphen, kIdBreakUnderscore,
                                      kIdWordSize,        kIdWordCount,   kIdCaseInsensitive};

// One box shown, a prompt saying `text`, and the focus (once the toolkit
// delivered it) on `focus`, the control to correct.
inline void expect_one_prompt(DialogUnderTest& d, const std::string& text, int focus) {
  d.settle();
  std::vector<ShownBox> boxes = d.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].kind, BoxKind::Prompt);
  EXPECT_EQ(d.access().focused(), focus);
}

// A run's reading with the focus on "&Go !" fails with that one prompt.
inline void reading_fails_with_a_prompt(DialogUnderTest& d, RunSettings& read,
                                        const std::string& text, int focus) {
  d.access().focus(kIdGo);
  d.settle();
  EXPECT_FALSE(d.read_settings(read));
  expect_one_prompt(d, text, focus);
}

inline void starts_with_the_defaults(DialogUnderTest& d) {
  ControlAccess& c = d.access();
  EXPECT_EQ(c.text(kIdMinEdit), "4");
  EXPECT_EQ(c.text(kIdMaxEdit), "10");
  for (int spin : {kIdMinSpin, kIdMaxSpin}) EXPECT_EQ(d.spin_range(spin), std::pair(1, 255));
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) EXPECT_EQ(c.text(id), "") << id;
  // Exactly the first button of each radio group, and no check box.
  for (int id : kCheckBoxes) EXPECT_FALSE(c.checked(id)) << id;
  for (int id : {kIdStopNone, kIdMethodUnconcern, kIdEncodingAuto}) EXPECT_TRUE(c.checked(id)) << id;
  for (int id : {kIdStopInternal, kIdStopExternal, kIdMethodStrong, kIdMethodRigorously, kIdEncodingUtf8,
                 kIdEncodingUtf16, kIdEncodingWindows1252, kIdEncodingAscii}) {
    EXPECT_FALSE(c.checked(id)) << id;
  }
  for (int id : {kIdMethodStrong, kIdMethodRigorously, kIdStopListPath, kIdStopListBrowse}) {
    EXPECT_FALSE(c.enabled(id)) << id;
  }
  for (int id : {kIdSourcePath, kIdOutputPath, kIdMinEdit, kIdMaxEdit, kIdGo, kIdStopInternal,
                 kIdStopExternal, kIdWordCount}) {
    EXPECT_TRUE(c.enabled(id)) << id;
  }
  EXPECT_TRUE(d.shown(kIdStatusLine));
  EXPECT_FALSE(d.shown(kIdProgress));
  EXPECT_FALSE(d.shown(kIdOpenList));
  EXPECT_TRUE(d.boxes().empty());

  // What a run would read now: the defaults, and no prompt.
  RunSettings read;
  ASSERT_TRUE(d.read_settings(read));
  const RunSettings defaults;
  EXPECT_EQ(read.min_length, defaults.min_length);
  EXPECT_EQ(read.max_length, defaults.max_length);
  EXPECT_EQ(read.method, defaults.method);
  EXPECT_EQ(read.stop_words, defaults.stop_words);
  EXPECT_EQ(read.encoding, SourceEncoding::Auto);
  EXPECT_TRUE(d.boxes().empty());
}

// Each encoding radio is the run's encoding, and only one is checked.
inline void encoding_radios_choose_the_encoding(DialogUnderTest& d) {
  ControlAccess& c = d.access();
  const std::pair<int, SourceEncoding> choices[] = {
      {kIdEncodingUtf8, SourceEncoding::Utf8},         {kIdEncodingUtf16, SourceEncoding::Utf16},
      {kIdEncodingWindows1252, SourceEncoding::Windows1252}, {kIdEncodingAscii, SourceEncoding::Ascii},
      {kIdEncodingAuto, SourceEncoding::Auto},
  };
  for (const auto& [radio, encoding] : choices) {
    d.click(radio);
    for (const auto& [other, unused] : choices) EXPECT_EQ(c.checked(other), other == radio) << other;
    RunSettings read;
    ASSERT_TRUE(d.read_settings(read));
    EXPECT_EQ(read.encoding, encoding) << radio;
  }
  EXPECT_TRUE(d.boxes().empty());
}

inline void paths_of_260_characters_pass(DialogUnderTest& d) {
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    d.enter(id, std::string(260, 'p'));
  }
  RunSettings read;
  EXPECT_TRUE(d.read_settings(read));
  EXPECT_EQ(read.source_path, std::string(260, 'p'));
  EXPECT_TRUE(d.boxes().empty());
}

inline void unconcern_keeps_word_count(DialogUnderTest& d) {
  ControlAccess& c = d.access();
  d.click(kIdWordCount);
  d.click(kIdMethodUnconcern);
  EXPECT_TRUE(c.checked(kIdMethodUnconcern));
  EXPECT_TRUE(c.checked(kIdWordCount));
  EXPECT_TRUE(c.enabled(kIdWordCount));
  EXPECT_TRUE(d.current_settings().word_count);
  RunSettings read;
  ASSERT_TRUE(d.read_settings(read));
  EXPECT_TRUE(read.list_counts);  // the run writes the counts
}

// The stop-list path and its button follow "&External file": enabled with
// it, disabled with the other two.
inline void stop_list_follows_external_file(DialogUnderTest& d) {
  ControlAccess& c = d.access();
  for (int radio : {kIdStopExternal, kIdStopInternal, kIdStopExternal, kIdStopNone}) {
    d.click(radio);
    const bool external = radio == kIdStopExternal;
    EXPECT_TRUE(c.checked(radio)) << radio;
    EXPECT_EQ(c.enabled(kIdStopListPath), external) << radio;
    EXPECT_EQ(c.enabled(kIdStopListBrowse), external) << radio;
    EXPECT_EQ(d.current_settings().stop_words,
              external ? 2 : radio == kIdStopInternal ? 1 : 0) << radio;
  }
  EXPECT_TRUE(d.boxes().empty());
}

// A run with "&External file" reads the stop list's file; without a name it
// does not start: a prompt, and the focus in the stop-list path.
inline void external_file_needs_a_stop_list(DialogUnderTest& d) {
  d.click(kIdStopExternal);
  RunSettings read;
  ASSERT_NO_FATAL_FAILURE(
      reading_fails_with_a_prompt(d, read, "Please enter the stop list's file name.", kIdStopListPath));

  d.enter(kIdStopListPath, "stop.txt");
  ASSERT_TRUE(d.read_settings(read));
  EXPECT_EQ(read.stop_word_file, "stop.txt");
  d.click(kIdStopNone);
  ASSERT_TRUE(d.read_settings(read));
  EXPECT_EQ(read.stop_word_file, "");  // kept in its edit, not read
}

// Min above Max is refused as an out-of-range Min is, with the range that
// Max leaves for it; Min equal to Max passes.
inline void min_above_max_is_refused(DialogUnderTest& d) {
  d.enter(kIdMaxEdit, "5");
  d.enter(kIdMinEdit, "8");
  RunSettings read;
  ASSERT_NO_FATAL_FAILURE(
      reading_fails_with_a_prompt(d, read, "Please enter a number between 1 and 5.", kIdMinEdit));
  EXPECT_TRUE(d.all_selected(kIdMinEdit));

  d.enter(kIdMinEdit, "5");
  EXPECT_TRUE(d.read_settings(read));
  EXPECT_EQ(read.min_length, 5u);
  EXPECT_EQ(read.max_length, 5u);
}

struct BadValue {
  const char* name;
  int id;
  std::string text;
  const char* prompt;
  bool min_read;     // Min (first in the exchange) holds its new value
  bool source_read;  // the source path (after the numbers) holds its new value
};

// Reading stops at the first bad value: one prompt, the focus and the
// selection on it, the settings before it read and none after it.
inline void reading_stops_at_the_first_bad_value(DialogUnderTest& d, const BadValue& bad) {
  ControlAccess& c = d.access();
  // The stop-list path waits disabled for a stop-list radio; enabled here, so
  // that it can take the focus on every toolkit.
  c.enable(bad.id, true);
  c.set_text(kIdMinEdit, "5");
  d.enter(kIdSourcePath, "in.txt");
  d.enter(bad.id, bad.text);
  c.set_checked(kIdBreakUnderscore, true);  // exchanged after every edit

  RunSettings read;
  ASSERT_NO_FATAL_FAILURE(reading_fails_with_a_prompt(d, read, bad.prompt, bad.id));
  EXPECT_TRUE(d.all_selected(bad.id));
  EXPECT_EQ(read.min_length == 5, bad.min_read);
  EXPECT_EQ(read.source_path == "in.txt", bad.source_read);
  EXPECT_FALSE(read.break_underscore);
}

struct BadValueOnGo {
  const char* name;
  int id;
  const char* text;
};

// "&Go !" with a bad value and a source to read: the value's prompt, the
// focus and the selection on it once the controls are enabled again,
// nothing written, and the dialog idle.
inline void go_with_a_bad_value_writes_nothing(DialogUnderTest& d, const BadValueOnGo& bad) {
  ControlAccess& c = d.access();
  TempDir dir;
  write_file(dir.file("source.txt"), "The cat saw the Elephant and the elephant saw the cat.");
  const std::string output = dir.file("out.txt");
  d.enter(kIdSourcePath, dir.file("source.txt"));
  d.enter(kIdOutputPath, output);
  d.enter(bad.id, bad.text);
  c.focus(kIdGo);
  d.settle();

  d.click(kIdGo);

  ASSERT_NO_FATAL_FAILURE(expect_one_prompt(d, kRangePrompt, bad.id));
  EXPECT_TRUE(d.all_selected(bad.id));
  if (const std::optional<RunOutcome> outcome = d.go_outcome()) {
    EXPECT_EQ(*outcome, RunOutcome::InvalidSettings);
  }
  EXPECT_FALSE(std::filesystem::exists(utf8_path(output)));
  EXPECT_TRUE(d.idle());
  EXPECT_TRUE(c.enabled(kIdGo));
  EXPECT_TRUE(c.enabled(bad.id));
  EXPECT_TRUE(d.shown(kIdStatusLine));
}

struct DroppedFile {
  const char* name;
  int over;  // the control the file is dropped over
  DropTarget target;
  std::string path;
  std::string output_before;
  std::string source_after;
  std::string output_after;
};

// A file dropped on Output goes there; anywhere else it is the source, and
// an empty Output gets the proposed name beside it.
inline void dropped_file_fills_source_or_output(DialogUnderTest& d, const DroppedFile& f) {
  ControlAccess& c = d.access();
  d.enter(kIdOutputPath, f.output_before);
  d.drop(f.path, f.over, f.target);
  EXPECT_EQ(c.text(kIdSourcePath), f.source_after);
  EXPECT_EQ(c.text(kIdOutputPath), f.output_after);
  EXPECT_TRUE(d.boxes().empty());
}

struct RadioAfterBadValue {
  const char* name;
  int radio;
  int bad_id;
  std::string bad_text;
  bool max_written_back;  // Max comes before the bad value
};

// A radio rule reads and writes back the settings. After a failed reading
// it writes back only what the reading got to: what the user typed in the
// bad control and after it stays as typed.
inline void radio_after_a_bad_value_keeps_what_was_typed(DialogUnderTest& d,
                                                          const RadioAfterBadValue& r) {
  ControlAccess& c = d.access();
  d.enter(kIdMaxEdit, " 8 ");
  d.enter(r.bad_id, r.bad_text);
  d.enter(kIdSourcePath, "typed/source.txt");
  d.enter(kIdStopListPath, "typed/stop.txt");
  c.set_checked(kIdCaseInsensitive, true);

  d.click(r.radio);

  std::vector<ShownBox> boxes = d.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  d.settle();
  EXPECT_EQ(c.focused(), r.bad_id);
  EXPECT_EQ(c.text(r.bad_id), r.bad_text);
  EXPECT_EQ(c.text(kIdSourcePath), "typed/source.txt");
  EXPECT_EQ(c.text(kIdStopListPath), "typed/stop.txt");
  EXPECT_TRUE(c.checked(kIdCaseInsensitive));
  EXPECT_TRUE(c.checked(r.radio));
  EXPECT_EQ(c.text(kIdMaxEdit), r.max_written_back ? "8" : " 8 ");
  EXPECT_TRUE(c.enabled(kIdWordCount));
  EXPECT_FALSE(c.enabled(kIdStopListPath));
}

}  // namespace rules

// A rule a row of `rows`, named `prefix` and the row's name.
template <typename Row, std::size_t N>
void add_rows(std::vector<DialogRule>& rules, const char* prefix, const Row (&rows)[N],
              void (*check)(DialogUnderTest&, const Row&)) {
  for (const Row& row : rows) {
    rules.push_back({prefix + std::string(row.name),
                     [row, check](DialogUnderTest& d) { check(d, row); }});
  }
}

// Every rule, each table row a rule of its own.
inline std::vector<DialogRule> dialog_rules() {
  using namespace rules;
  std::vector<DialogRule> rules = {
      {"StartsWithTheDefaults", starts_with_the_defaults},
      {"PathsOf260CharactersPass", paths_of_260_characters_pass},
      {"UnconcernKeepsWordCount", unconcern_keeps_word_count},
      {"StopListFollowsExternalFile", stop_list_follows_external_file},
      {"ExternalFileNeedsAStopList", external_file_needs_a_stop_list},
      {"MinAboveMaxIsRefused", min_above_max_is_refused},
      {"EncodingRadiosChooseTheEncoding", encoding_radios_choose_the_encoding},
  };
  const BadValue bad_values[] = {
      {"MinBelowRange", kIdMinEdit, "0", kRangePrompt, false, false},
      {"MinEmpty", kIdMinEdit, "", kNumberPrompt, false, false},
      {"MinLetters", kIdMinEdit, "4x", kNumberPrompt, false, false},
      {"MaxAboveRange", kIdMaxEdit, "256", kRangePrompt, true, false},
      {"MaxBeyond32Bits", kIdMaxEdit, "4294967296", kNumberPrompt, true, false},
      {"SourceTooLong", kIdSourcePath, std::string(261, 's'), kLengthPrompt, true, false},
      {"OutputTooLong", kIdOutputPath, "/tmp/" + std::string(256, 'o'), kLengthPrompt, true,
       true},
      {"StopListTooLong", kIdStopListPath, std::string(261, 'x'), kLengthPrompt, true, true},
  };
  add_rows(rules, "BadValue", bad_values, reading_stops_at_the_first_bad_value);
  const BadValueOnGo bad_values_on_go[] = {
      {"MinBelowRange", kIdMinEdit, "0"},
      {"MaxBelowRange", kIdMaxEdit, "0"},
      {"MaxAboveRange", kIdMaxEdit, "256"},
  };
  add_rows(rules, "GoWithABadValue", bad_values_on_go, go_with_a_bad_value_writes_nothing);
  // Names with either separator, and one past ASCII, which a drop carries as
  // UTF-16 on Windows.
  const DroppedFile drops[] = {
      {"OnOutput", kIdOutputPath, DropTarget::Dialog, "/texts/list.txt", "", "",
       "/texts/list.txt"},
      {"OnOutputWindowsName", kIdOutputPath, DropTarget::Dialog, "C:\\lists\\list.txt", "", "",
       "C:\\lists\\list.txt"},
      {"OnTheOutputEditItself", kIdOutputPath, DropTarget::Control, "/lists/other.txt",
       "/texts/book-words.txt", "", "/lists/other.txt"},
      {"Elsewhere", kIdGo, DropTarget::Dialog, "/texts/book.txt", "", "/texts/book.txt",
       "/texts/book-words.txt"},
      {"ElsewhereWindowsName", kIdGo, DropTarget::Dialog, "C:\\texts\\b\u00f6ok.txt", "",
       "C:\\texts\\b\u00f6ok.txt", "C:\\texts\\b\u00f6ok-words.txt"},
  };
  add_rows(rules, "DroppedFile", drops, dropped_file_fills_source_or_output);
  const RadioAfterBadValue radios[] = {
      {"InternalListMinEmpty", kIdStopInternal, kIdMinEdit, "", false},
      {"NoneMinTooSmall", kIdStopNone, kIdMinEdit, "0", false},
      {"UnconcernMinEmpty", kIdMethodUnconcern, kIdMinEdit, "", false},
      {"InternalListOutputTooLong", kIdStopInternal, kIdOutputPath, std::string(261, 'o'), true},
  };
  add_rows(rules, "RadioAfter", radios, radio_after_a_bad_value_keeps_what_was_typed);
  return rules;
}

}  // namespace vocabulor::testing
