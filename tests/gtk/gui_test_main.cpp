// The dialog tests' own main: starts wxWidgets on the (virtual) display,
// runs the tests, and shuts the toolkit down again.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

namespace {

class TestApp : public wxApp {
 public:
  // The command line belongs to GoogleTest.
  bool OnInit() override { return true; }
};

// A failed wxWidgets assertion fails the test that ran into it instead of
// opening a dialog nobody can answer.
void fail_on_assert(const wxString& file, int line, const wxString& function,
                    const wxString& condition, const wxString& message) {
  std::string where = file.utf8_string();
  ADD_FAILURE_AT(where.c_str(), line) << "wxWidgets assertion in " << function << ": "
                                       << condition << " " << message;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("NO_AT_BRIDGE", "1", 0);  // no accessibility bus on a virtual display
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    fprintf(stderr, "wxWidgets could not start (is there a display?)\n");
    return 2;
  }
  wxSetAssertHandler(fail_on_assert);
  wxImage::AddHandler(new wxPNGHandler);
  int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
