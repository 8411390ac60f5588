/*
 * Moves each setting between a dialog member and its control, in the exchange's direction. Once a
 * read has failed, every later step does nothing. Reading parses and range-checks as it goes. fail
 * prompts and focuses the last control looked up, so each check must directly follow the step that
 * fetched its control.
 */
#include "app/gui/data_exchange.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cassert>
#include <limits>
#include <utility>

namespace vocabulor {
namespace {

// Digits with optional spaces around them; false for anything else, an empty
// text, or a value beyond 32 bits.
bool parse_number(const wxString& text, uint32_t& value) {
  wxString digits = text;
  digits.Trim(true).Trim(false);
  if (digits.empty()) return false;
  uint64_t parsed = 0;
  for (wxUniChar c : digits) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + static_cast<uint64_t>(c.GetValue() - '0');
    // Checked after every digit, so the 64-bit accumulator never exceeds 4294967295 before the
    // next multiply; "4294967296" fails on its last digit.
    if (parsed > std::numeric_limits<uint32_t>::max()) return false;
  }
  value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

DataExchange::DataExchange(wxWindow& dialog, Direction direction, PromptFunction prompt)
    : dialog_(dialog), direction_(direction), prompt_(std::move(prompt)) {}

wxWindow* DataExchange::control(int id) {
  // Kept so that fail, min_max and max_chars act on the control of the step just taken.
  last_control_ = dialog_.FindWindow(id);
  assert(last_control_ != nullptr);
  return last_control_;
}

void DataExchange::fail(const wxString& text) {
  failed_ = true;
  if (prompt_) prompt_(text, &dialog_);
  last_control_->SetFocus();
  if (auto* edit = dynamic_cast<wxTextCtrl*>(last_control_)) edit->SelectAll();
}

void DataExchange::number(int id, uint32_t& value) {
  if (failed_) return;
  auto* edit = dynamic_cast<wxTextCtrl*>(control(id));
  assert(edit != nullptr);
  if (!reading()) {
    // Writing never fails; it only shows the value in decimal.
    edit->ChangeValue(wxString::Format("%u", value));
    return;
  }
  if (!parse_number(edit->GetValue(), value)) fail("Please enter a number.");
}

void DataExchange::min_max(uint32_t value, uint32_t low, uint32_t high) {
  if (failed_ || !reading()) return;
  // Checks the value that the preceding number step read, and prompts with the bounds.
  if (value < low || value > high) {
    fail(wxString::Format("Please enter a number between %u and %u.", low, high));
  }
}

void DataExchange::check(int id, bool& value) {
  if (failed_) return;
  auto* box = dynamic_cast<wxCheckBox*>(control(id));
  assert(box != nullptr);
  if (reading()) {
    value = box->GetValue();
  } else {
    box->SetValue(value);
  }
}

void DataExchange::radio(int first_id, int32_t& index) {
  if (failed_) return;
  wxWindow* first = control(first_id);
  const wxWindowList& siblings = dialog_.GetChildren();
  auto it = siblings.Find(first);
  assert(it != nullptr);
  int32_t position = 0;
  int32_t selected = -1;
  // Walks the dialog's children from the first button onward; non-radio children are skipped
  // without counting, and the group ends at the next radio button that carries wxRB_GROUP.
  for (; it != nullptr; it = it->GetNext()) {
    auto* button = dynamic_cast<wxRadioButton*>(it->GetData());
    if (button == nullptr) continue;
    if (button != first && button->HasFlag(wxRB_GROUP)) break;
    if (reading()) {
      // Only the first checked button counts; if none is checked, index becomes -1.
      if (selected < 0 && button->GetValue()) selected = position;
    } else if (position == index) {
      button->SetValue(true);
    }
    ++position;
  }
  if (reading()) index = selected;
}

void DataExchange::text(int id, std::string& value) {
  if (failed_) return;
  auto* edit = dynamic_cast<wxTextCtrl*>(control(id));
  assert(edit != nullptr);
  if (reading()) {
    value = edit->GetValue().utf8_string();
  } else {
    edit->ChangeValue(wxString::FromUTF8(value));
  }
}

void DataExchange::max_chars(const std::string& value, size_t limit) {
  if (failed_) return;
  // Applies to the edit fetched by the preceding text step.
  auto* edit = dynamic_cast<wxTextCtrl*>(last_control_);
  assert(edit != nullptr);
  if (!reading()) {
    edit->SetMaxLength(static_cast<unsigned long>(limit));
    return;
  }
  // size() counts UTF-8 bytes, so an accented letter can use two of the limit.
  if (value.size() > limit) {
    fail(wxString::Format("Please enter no more than %zu characters.", limit));
  }
}

}  // namespace vocabulor
