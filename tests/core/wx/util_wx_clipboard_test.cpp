// Clipboard round trips on the real clipboard of the test display.
#include "core/wx/util_wx_clipboard.h"
#include "tests/support/test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>

namespace {

TEST(Clipboard, TextRoundTripsAndReachesPlainCode)
{
    // The clipboard is the X server's: tests beside it on a shared display
    // would read and write it too.
    if (kd_test_on_own_display())
        return;
    wxString text = wxString::FromUTF8("Area\t12.5 m\xc2\xb2\nL\xc3\xa4nge\t3");
    util_wx_clipboard_put(text);
    wxTheApp->Yield(true);
    wxString read = "untouched";
    ASSERT_EQ(1, util_wx_clipboard_get(read));
    EXPECT_EQ(text, read);

    char* plain = (char*)1;
    ASSERT_EQ(1, util_wx_clipboard_get_c(&plain));
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("Area\t12.5 m\xc2\xb2\nL\xc3\xa4nge\t3", plain);
    free(plain);
}

TEST(Clipboard, EmptyClipboardGivesNothing)
{
    // The clipboard is the X server's: tests beside it on a shared display
    // would read and write it too.
    if (kd_test_on_own_display())
        return;
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    util_wx_clipboard_put(wxEmptyString);
    char* plain = (char*)1;
    EXPECT_EQ(0, util_wx_clipboard_get_c(&plain));
    EXPECT_EQ(nullptr, plain);
    EXPECT_EQ(0, util_wx_clipboard_get_c(nullptr));
}

} // namespace
