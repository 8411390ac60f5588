// Writes pictures of the dialog for a person to look at: idle
// (VOCABULOR_SCREENSHOT_PATH) and after a run, with its summary and "&Open"
// (the same name ending in -after-run.png); checks that each was drawn.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <set>
#include <string>

#include "tests/temp_dir.h"
#include "ui/dialog/control_ids.h"

#include "gtk/dialog_fixture.h"

namespace vocabulor::gui_testing {
namespace {

// Saves the dialog's client area as a PNG; false when it looks blank.
bool save_picture(wxDialog& dialog, const std::string& path) {
  wxSize size = dialog.GetClientSize();
  wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0));
  wxBitmap picture(size);
  {
    wxMemoryDC memory(picture);
    wxScreenDC screen;
    if (!memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y)) return false;
  }
  wxImage image = picture.ConvertToImage();
  if (!image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return false;
  // A drawn dialog (labels, edits, frames, antialiased text) has many
  // colours; a blank capture has one or two.
  std::set<unsigned long> colours;
  const unsigned char* rgb = image.GetData();
  for (int i = 0; i < size.x * size.y; ++i, rgb += 3) {
    colours.insert((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
  }
  return colours.size() > 16;
}

TEST_F(DialogTest, ScreenshotOfTheIdleDialog) {
  dialog.Show();
  dialog.Raise();
  settle();
  EXPECT_TRUE(save_picture(dialog, VOCABULOR_SCREENSHOT_PATH));
}

TEST_F(DialogTest, ScreenshotAfterARun) {
  vocabulor::testing::TempDir dir;
  vocabulor::testing::write_file(dir.file("source.txt"),
                                 "The cat saw the Elephant and the elephant saw the cat.");
  dialog.Show();
  dialog.Raise();
  settle();
  edit(kIdSourcePath)->ChangeValue(dir.file("source.txt"));
  edit(kIdOutputPath)->ChangeValue(dir.file("out.txt"));
  click(kIdWordCount);
  click(kIdGo);
  // Painting comes in more than one turn of the loop.
  dialog.Raise();
  dialog.Refresh();
  for (int i = 0; i < 10; ++i) settle();
  std::string path = VOCABULOR_SCREENSHOT_PATH;
  path.replace(path.rfind(".png"), 4, "-after-run.png");
  EXPECT_TRUE(save_picture(dialog, path));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(control(kIdOpenList)->IsShown());
}

}  // namespace
}  // namespace vocabulor::gui_testing
