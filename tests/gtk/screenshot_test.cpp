// Writes a picture of the idle dialog (VOCABULOR_SCREENSHOT_PATH) for a
// person to look at, and checks that the dialog was drawn.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <set>

#include "gtk/dialog_fixture.h"

namespace vocabulor::gui_testing {
namespace {

TEST_F(DialogTest, ScreenshotOfTheIdleDialog) {
  dialog.Show();
  dialog.Raise();
  settle();

  wxSize size = dialog.GetClientSize();
  wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0));
  wxBitmap picture(size);
  {
    wxMemoryDC memory(picture);
    wxScreenDC screen;
    ASSERT_TRUE(memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y));
  }
  wxImage image = picture.ConvertToImage();
  ASSERT_TRUE(image.SaveFile(VOCABULOR_SCREENSHOT_PATH, wxBITMAP_TYPE_PNG));

  // A drawn dialog (labels, edits, frames, antialiased text) has many
  // colours; a blank capture has one or two.
  std::set<unsigned long> colours;
  const unsigned char* rgb = image.GetData();
  for (int i = 0; i < size.x * size.y; ++i, rgb += 3) {
    colours.insert((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
  }
  EXPECT_GT(colours.size(), 16u);
}

}  // namespace
}  // namespace vocabulor::gui_testing
