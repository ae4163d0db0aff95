// The PDF Password dialog on the real main frame: a PDF encrypted by qpdf
// at test time, opened as a user opens a document; a wrong password brings
// the dialog back with the same path and attempt, and the right one opens
// the document.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/textctrl.h>

namespace {

// A one-page PDF locked with the user password "pw".
std::string locked_pdf()
{
    const std::string folder = kd_test_make_dir("locked");
    sample_page page;
    page.width_pt = 288;
    page.height_pt = 216;
    page.content = sample_text(20, 100, 14, "Locked Sheet");
    EXPECT_TRUE(sample_pdf_write(folder + "/open.pdf", {page}));
    int code = -1;
    kd_test_run("qpdf --encrypt pw pw 256 -- '" + folder + "/open.pdf' '" + folder +
                    "/locked.pdf' 2>&1",
                &code);
    EXPECT_EQ(0, code);
    return folder + "/locked.pdf";
}

std::string password_field(wxWindow* w)
{
    return window_test_control<wxTextCtrl>(w, "pdf_password")->GetValue().utf8_string();
}

} // namespace

TEST(PDFPasswordWindow, WrongThenRightPasswordOpensTheDocument)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    const std::string path = locked_pdf();
    frame->session_info.pdf_password[0] = 0;
    window_test_answers answers;
    int shown = 0;
    window_test_when_shown("DLG_PDFPassword", [&](wxWindow* w) {
        shown++;
        EXPECT_EQ(path, control_label(w, "display_path"));
        EXPECT_EQ("", password_field(w));
        // The field is masked: nothing typed shows on the screen.
        EXPECT_TRUE(window_test_find_control(w, "pdf_password")->HasFlag(wxTE_PASSWORD));
        window_test_type(w, "pdf_password", "nope");
        kd_screenshot_window(w, "DLG_PDFPassword.png");
        window_test_when_shown("DLG_PDFPassword", [&](wxWindow* again) {
            shown++;
            // The same file, the attempt kept to be corrected.
            EXPECT_EQ(path, control_label(again, "display_path"));
            EXPECT_EQ("nope", password_field(again));
            window_test_type(again, "pdf_password", "pw");
            window_test_click(again, "pdf_password_apply");
        });
        window_test_click(w, "pdf_password_apply");
    });
    frame->CallAfter([frame, path] { frame->m_open_file_or_link(wxString::FromUTF8(path)); });
    EXPECT_TRUE(window_test_run_until([&] {
        return shown == 2 && !window_test_is_open(frame->DLG_PDFPassword) &&
               frame->session_info.project_kind == 6;
    }));
    window_test_pump(200);
    EXPECT_EQ((std::vector<std::string>{"That password did not work."}), answers.texts);
    EXPECT_STREQ("pw", frame->session_info.pdf_password);
    EXPECT_EQ(6, frame->session_info.project_kind);
    frame->session_info.pdf_password[0] = 0;
    window_test_close_project(frame);
}

TEST(PDFPasswordWindow, ClosingItOpensNothing)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    const std::string path = locked_pdf();
    frame->session_info.pdf_password[0] = 0;
    window_test_answers answers;
    int shown = 0;
    window_test_when_shown("DLG_PDFPassword", [&](wxWindow* w) {
        shown++;
        window_test_type(w, "pdf_password", "typed then abandoned");
        // The caption's close box, as the window manager sends it.
        w->Close();
    });
    frame->CallAfter([frame, path] { frame->m_open_file_or_link(wxString::FromUTF8(path)); });
    EXPECT_TRUE(window_test_run_until(
        [&] { return shown == 1 && !window_test_is_open(frame->DLG_PDFPassword); }));
    window_test_pump(500);
    EXPECT_EQ(1, shown);
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(0, frame->session_info.project_kind);
    EXPECT_STREQ("", frame->session_info.pdf_password);
}
