// The option dialogs of the document center on the real main frame:
// Project Options from its Options button (stored keys read back from the
// configuration, the toolbar at 48 pixels, the font notice), and File
// Server Options from New Project's Options (a folder made and stored with
// its separator, one that cannot be made reported and stored, Browse), each
// ending back in the document center.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <sys/stat.h>

namespace {

// An absent key leaves the wxString empty, so this cannot tell a missing key from one stored as an
// empty text.
std::string config_text(session_info* s, const char* key)
{
    wxString value;
    s->config->Read(key, &value);
    return std::string(value.utf8_str());
}

// The -99 comes back when the key is absent. Zero would not do as the default, since 0 is a value
// the test expects to find stored for the small font.
long config_number(session_info* s, const char* key)
{
    long value = -99;
    s->config->Read(key, &value);
    return value;
}

// stat fails for a path that does not exist or that runs through a plain file, and both count as
// no folder.
bool is_folder(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST(ProjectOptionsWindow, SaveStoresTheChoicesAndAppliesThemAtOnce)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    // The checks rely on these starting values. A font_sizing of -1 shows as choice 0 of the radio
    // box, so the stored value is one below the choice and picking 1 stores 0. With large_toolbar
    // at 0, one click on its box turns it on.
    s->font_sizing = -1;
    s->large_toolbar = 0;
    window_test_answers answers;
    with_document_center(frame, [&](wxWindow* center) {
        bool saved = false;
        // The dialog's steps run inside the click that opens it, so they have to be registered
        // before that click.
        window_test_when_shown("DLG_ProjectOptions", [&](wxWindow* dialog) {
            auto* font = window_test_control<wxRadioBox>(dialog, "font_sizing");
            ASSERT_NE(nullptr, font);
            EXPECT_EQ(0, font->GetSelection()) << "automatic";
            window_test_choose(dialog, "date_description", 2);
            window_test_choose(dialog, "document_description", 1);
            window_test_choose(dialog, "font_sizing", 1);
            window_test_click(dialog, "lg_toolbar");
            kd_screenshot_window(dialog, "DLG_ProjectOptions.png");
            window_test_click(dialog, "project_options_save");
            // An ASSERT that fails in this lambda returns from the lambda alone. The flag is set
            // last, so the check after the click can tell that the steps were reached to the end.
            saved = true;
        });
        window_test_click(center, "project_options");
        ASSERT_TRUE(saved);
        // Waits for the closed dialog and the captured notice together, so the checks below do not
        // depend on which of them comes first.
        ASSERT_TRUE(window_test_run_until([&] {
            return !window_test_is_open(frame->DLG_ProjectOptions) && !answers.texts.empty();
        }));
        // Document choice 1 is Building, and the title of the center that was already open picks
        // it up without being reopened.
        EXPECT_EQ("Kendavor Document Center - Select Building",
                  control_label(center, "select_project_title"));
        window_test_click(center, "ID_close_projects");
    });
    EXPECT_EQ("Const. Date", config_text(s, "/UserPreferences/Date_Description"));
    EXPECT_EQ("Building", config_text(s, "/UserPreferences/Document_Description"));
    EXPECT_EQ(1, config_number(s, "/UserPreferences/LargeToolbar"));
    EXPECT_EQ(0, config_number(s, "/UserPreferences/Font_Sizing")) << "Small";
    EXPECT_EQ(0, s->font_sizing);
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_EQ("Font Sizing change will apply after\nexiting and starting Kendavor", answers.texts[0]);
    EXPECT_EQ("Kendavor Estimator", answers.captions[0]);
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(nullptr, toolbar);
    const wxToolBarToolBase* tool = toolbar->FindById(wxXmlResource::GetXRCID("ID_Projects"));
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(48, tool->GetNormalBitmap().GetWidth());

    // Back as they were; the same font sizing shows no notice.
    s->date_description = 0;
    s->document_description = 0;
    with_document_center(frame, [&](wxWindow* center) {
        window_test_when_shown("DLG_ProjectOptions", [&](wxWindow* dialog) {
            window_test_choose(dialog, "date_description", 0);
            window_test_choose(dialog, "document_description", 0);
            // The first save left the large toolbar on, so the same click now turns it off. The
            // font choice is left alone, which is what keeps the notice away.
            window_test_click(dialog, "lg_toolbar");
            window_test_click(dialog, "project_options_save");
        });
        window_test_click(center, "project_options");
        window_test_click(center, "ID_close_projects");
    });
    // The answers object is still the one from the first half, so a count of 1 is the earlier
    // notice and the second save added none.
    EXPECT_EQ(1u, answers.texts.size());
    EXPECT_EQ(32, toolbar->FindById(wxXmlResource::GetXRCID("ID_Projects"))
                      ->GetNormalBitmap()
                      .GetWidth());
}

// New Project's Options opens File Server Options; Continue stores the
// folder (made when missing, with its separator), and the document center
// comes back.
TEST(FileServerOptionsWindow, ContinueStoresTheFolderAndReturnsToTheList)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    const std::string base = kd_test_make_dir("file_server_choice");
    // A plain file standing where a parent folder would be needed makes a_file/inside impossible
    // to create, whatever rights the test runs with.
    kd_test_run("echo x > '" + base + "/a_file'");
    // The rows cover a path with a space and a missing parent, one that already ends in a
    // separator and must not get a second, one that cannot be made but is stored all the same, and
    // an empty one, which stays empty instead of becoming "/".
    struct {
        std::string typed;
        std::string stored;
        bool made;
        const char* message;
    } rows[] = {
        {base + "/plan room/jobs", base + "/plan room/jobs/", true, ""},
        {base + "/kept/", base + "/kept/", true, ""},
        {base + "/a_file/inside", base + "/a_file/inside/", false, "Could not create that folder."},
        {"", "", false, ""},
    };
    bool first = true;
    for (const auto& r : rows) {
        window_test_answers answers;
        // The first flag shows that the click on Continue returned, the second that the document
        // center came back and was closed. The row is finished when both are set.
        bool continued = false, back_closed = false;
        with_document_center(frame, [&](wxWindow* center) {
            // The handlers nest as the windows do: each is registered ahead of the click that
            // opens its window.
            window_test_when_shown("DLG_NewProject", [&](wxWindow* dialog) {
                window_test_when_shown("DLG_FileServerOptions", [&](wxWindow* options) {
                    window_test_type(options, "file_server_path", r.typed);
                    if (first) {
                        // Browse: a cancel keeps the text, a choice replaces it.
                        window_test_answer_dir_dialog("");
                        window_test_click(options, "fileserver_browse");
                        EXPECT_EQ(r.typed, std::string(window_test_control<wxTextCtrl>(
                                                           options, "file_server_path")
                                                           ->GetValue()
                                                           .utf8_str()));
                        // The answer is set before the click because the folder dialog asks for it
                        // while the click is still running.
                        window_test_answer_dir_dialog(base);
                        window_test_click(options, "fileserver_browse");
                        EXPECT_EQ(base, std::string(window_test_control<wxTextCtrl>(
                                                        options, "file_server_path")
                                                        ->GetValue()
                                                        .utf8_str()));
                        // Browse has left base in the field. Without typing the row's path again,
                        // Continue would store base instead of the plan room folder.
                        window_test_type(options, "file_server_path", r.typed);
                        kd_screenshot_window(options, "DLG_FileServerOptions.png");
                        first = false;
                    }
                    // Registered before Continue is clicked, since the document center may come
                    // back while that click is still running.
                    close_document_center_when_back(&back_closed);
                    window_test_click(options, "fileserver_options_save");
                    continued = true;
                });
                window_test_click(dialog, "proj_new_options");
            });
            window_test_click(center, "ID_project_new");
        });
        ASSERT_TRUE(window_test_run_until([&] { return continued && back_closed; })) << r.typed;
        EXPECT_EQ(r.stored, std::string(s->file_server_path)) << r.typed;
        // The session field and the stored key are checked separately, because a folder set in
        // just one of them would be lost either now or at the next start.
        EXPECT_EQ(r.stored, config_text(s, "/UserPreferences/File_Server_Path")) << r.typed;
        if (!r.typed.empty())
            EXPECT_EQ(r.made, is_folder(r.typed)) << r.typed;
        // For an empty message the first character is the terminating zero, so such rows take the
        // else branch, where a single notice is a failure.
        if (r.message[0]) {
            ASSERT_EQ(1u, answers.texts.size()) << r.typed;
            EXPECT_EQ(r.message, answers.texts[0]);
        } else {
            EXPECT_TRUE(answers.texts.empty()) << r.typed;
        }
    }
}
