// The annotation link dialogs on the real main frame, over a local project
// of three sheets: the sheet a new link suggests, what Save stores in the
// measurement store, the single-address check, the filter, and the list
// dialog's editing; the hand-overs between the two dialogs run from the
// main loop, never inside the ending dialog's loop.
#include "core/util_string.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/vector_saved_access.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "ui/measure/annot_link_dialog.h"
#include "core/records/volume_records.h"
#include "ui/measure/sheet_choice_lists.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

std::vector<window_test_sheet> sheets(int count)
{
    std::vector<window_test_sheet> list;
    for (int i = 0; i < count; i++) {
        window_test_sheet sheet;
        sheet.width = 1200;
        sheet.height = 800;
        list.push_back(sheet);
    }
    return list;
}

// A rectangle drawn on the sheet on view and saved: the annotation in
// progress, as the annotation window hands it to the link dialog.
int draw_rectangle(measuring_sheet& sheet, int x)
{
    vector* v = sheet.v();
    vector_saved__free_annot(&v->annot);
    memset(&v->annot, 0, sizeof v->annot);
    annot& a = v->annot;
    a.type = ANNOT_RECT;
    a.sheet_id = sheet.frame->view.sheet_id;
    a.annot_id = -1;
    a.caret = -1;
    a.points = (geom_point*)malloc(2 * sizeof(geom_point));
    a.points[0] = {x, 100};
    a.points[1] = {x + 200, 300};
    a.point_count = 2;
    a.line_thickness = 3;
    a.color = {200, 0, 0};
    EXPECT_TRUE(meas_modify__save_annot(v, &a, true, nullptr, 1));
    v->annot_edit_index = -1;
    sheet.frame->session_info.annotation_window_open = 1;
    return a.annot_id;
}

// The newest record of annotation `id`.
annot stored(measuring_sheet& sheet, int id)
{
    annot out;
    memset(&out, 0, sizeof out);
    for (int n = 0; n < vector_saved__annot_count(sheet.store()); n++) {
        annot a;
        memset(&a, 0, sizeof a);
        if (vector_saved__get_annot(sheet.store(), n, &a) && a.annot_id == id && a.last) {
            vector_saved__free_annot(&out);
            out = a;
        } else {
            vector_saved__free_annot(&a);
        }
    }
    return out;
}

long selected_sheet(wxWindow* dialog)
{
    auto* list = window_test_control<wxListCtrl>(dialog, "link_sheets");
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

std::string row_name(wxWindow* dialog, const char* list_name, long row)
{
    auto* list = window_test_control<wxListCtrl>(dialog, list_name);
    return std::string(list->GetItemText(row, 1).utf8_str());
}

// The preview's centre pixel: grey (94) for no sheet, white paper otherwise.
int preview_centre(wxWindow* dialog)
{
    auto* bitmap = window_test_control<wxStaticBitmap>(dialog, "link_preview");
    wxImage image = bitmap->GetBitmap().ConvertToImage();
    return image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2);
}

// Leaves the annotation window closed, as the test found it.
struct annotation_window_closed {
    KendavorFrame* frame;
    ~annotation_window_closed()
    {
        frame->session_info.annotation_window_open = 0;
        annot_link_volumes_forget(); // as the annotation window's next opening does
        if (wxWindow* window = window_test_window("WIN_Annotation"))
            window->Hide();
    }
};

bool in_link_dialog(KendavorFrame* frame, int option, const std::function<void(wxWindow*)>& act)
{
    return in_dialog("DLG_AnnotLink", [&] { m_run_annot_link_dlg(frame, option); }, act);
}

} // namespace

TEST(AnnotLinkWindow, ANewLinkSuggestsTheFirstUnlinkedLaterSheetAndStoresIt)
{
    measuring_sheet sheet(sheets(3));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    annotation_window_closed closing{frame};
    const int first = draw_rectangle(sheet, 100);
    const wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        EXPECT_EQ(1, window_test_control<wxRadioBox>(dialog, "link_option")->GetSelection());
        EXPECT_EQ(3, window_test_control<wxListCtrl>(dialog, "link_sheets")->GetItemCount());
        EXPECT_EQ(1, selected_sheet(dialog));
        EXPECT_EQ("A-101  \xE2\x87\xA6 Current Sheet", row_name(dialog, "link_sheets", 0));
        EXPECT_EQ(255, preview_centre(dialog));
        EXPECT_TRUE(control_enabled(dialog, "link_save"));
        EXPECT_FALSE(control_enabled(dialog, "link_url"));
        kd_screenshot_window(dialog, "DLG_AnnotLink.png", &before);
        window_test_click(dialog, "link_save");
    }));
    annot a = stored(sheet, first);
    EXPECT_EQ(-3, a.ref_volume_id);
    EXPECT_EQ(sheet_choice_state().sheets[1].sheet_id, a.ref_sheet_id);
    EXPECT_EQ(1, a.ref_preview);
    vector_saved__free_annot(&a);

    // A-102 is linked now: the next new link suggests A-103; selecting
    // the sheet on view greys the preview and disables Save.
    draw_rectangle(sheet, 500);
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        EXPECT_EQ(2, selected_sheet(dialog));
        window_test_select_row(dialog, "link_sheets", 0);
        EXPECT_EQ(94, preview_centre(dialog));
        EXPECT_FALSE(control_enabled(dialog, "link_save"));
        window_test_click(dialog, "ID_close_annot_link");
    }));
}

TEST(AnnotLinkWindow, SaveStoresEachOptionAndRefusesWhatItMust)
{
    measuring_sheet sheet(sheets(3));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    annotation_window_closed closing{frame};
    window_test_answers answers;
    struct Case {
        const char* name;
        int option;
        const char* url;
        bool refused;       // the address is refused: a message, the dialog stays
        int volume, sheet_id, urls;
    } cases[] = {
        {"jump back", 4, nullptr, false, -2, -2, 0},
        {"one web address, any case", 2, "HTTPS://X.ORG", false, 0, 0, 1},
        {"a blank", 2, " ", true, 0, 0, 0},
        {"a script", 2, "javascript:alert(document.cookie)", true, 0, 0, 0},
        {"a local file", 2, "file:///etc/passwd", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = draw_rectangle(sheet, 100);
        answers.texts.clear();
        ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
            window_test_choose(dialog, "link_option", c.option);
            if (c.url) {
                EXPECT_TRUE(control_enabled(dialog, "link_url"));
                EXPECT_FALSE(control_enabled(dialog, "link_sheets"));
                EXPECT_FALSE(control_enabled(dialog, "link_save")); // an empty address
                window_test_type(dialog, "link_url", c.url);
            }
            EXPECT_TRUE(control_enabled(dialog, "link_save"));
            window_test_click(dialog, "link_save");
            EXPECT_EQ(c.refused, window_test_is_open(dialog));
            if (c.refused)
                window_test_click(dialog, "ID_close_annot_link");
        }));
        EXPECT_EQ(c.refused ? 1u : 0u, answers.texts.size());
        annot a = stored(sheet, id);
        EXPECT_EQ(c.volume, a.ref_volume_id);
        EXPECT_EQ(c.sheet_id, a.ref_sheet_id);
        EXPECT_EQ(0, a.ref_preview);
        ASSERT_EQ(c.urls, a.ref_url_count);
        if (c.urls)
            EXPECT_STREQ(c.url, a.ref_urls[0].url);
        vector_saved__free_annot(&a);
    }
    EXPECT_EQ(std::string(link_url_refused_text), answers.texts.empty() ? "" : answers.texts[0]);

    // "No Link" keeps Save off for a new annotation; for an edited one with
    // a link it removes the link.
    const int id = draw_rectangle(sheet, 900);
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        window_test_choose(dialog, "link_option", 0);
        EXPECT_FALSE(control_enabled(dialog, "link_save"));
        window_test_choose(dialog, "link_option", 4);
        window_test_click(dialog, "link_save");
    }));
    sheet.v()->annot_edit_index = vector_saved__annot_count(sheet.store()) - 1;
    sheet.v()->annot_edit_rev = -1;
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        EXPECT_EQ(4, window_test_control<wxRadioBox>(dialog, "link_option")->GetSelection());
        window_test_choose(dialog, "link_option", 0);
        EXPECT_TRUE(control_enabled(dialog, "link_save"));
        window_test_click(dialog, "link_save");
    }));
    annot a = stored(sheet, id);
    EXPECT_EQ(0, a.ref_volume_id);
    EXPECT_EQ(0, a.ref_sheet_id);
    EXPECT_EQ(1, a.rev); // the edit is a new revision
    vector_saved__free_annot(&a);
}

TEST(AnnotLinkWindow, TheSameSheetAndARefusedSaveKeepTheDialog)
{
    measuring_sheet sheet(sheets(1));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    annotation_window_closed closing{frame};
    window_test_answers answers;
    draw_rectangle(sheet, 100);
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        // One sheet: it is suggested, grey, and Save is on.
        EXPECT_EQ(0, selected_sheet(dialog));
        EXPECT_EQ(94, preview_centre(dialog));
        EXPECT_TRUE(control_enabled(dialog, "link_save"));
        window_test_click(dialog, "link_save");
    }));
    // Opened again from the main loop, with Link to Sheet.
    bool reopened = false;
    window_test_when_shown("DLG_AnnotLink", [&](wxWindow* again) {
        reopened = true;
        EXPECT_EQ(1, window_test_control<wxRadioBox>(again, "link_option")->GetSelection());
        window_test_click(again, "ID_close_annot_link");
    });
    ASSERT_TRUE(window_test_run_until([&] { return reopened && !modal_stack__innermost(); }));
    EXPECT_EQ((std::vector<std::string>{"You can't link to the same sheet."}), answers.texts);

    // The store refuses the save (the edited record is gone): it says so
    // and the dialog opens again instead of closing as if linked.
    answers.texts.clear();
    sheet.v()->annot.annot_id = 999;
    sheet.v()->annot_edit_index = 5;
    sheet.v()->annot_edit_rev = -1;
    ASSERT_TRUE(in_link_dialog(frame, 4, [&](wxWindow* dialog) {
        window_test_click(dialog, "link_save");
    }));
    bool again_shown = false;
    window_test_when_shown("DLG_AnnotLink", [&](wxWindow* again) {
        again_shown = true;
        window_test_click(again, "ID_close_annot_link");
    });
    ASSERT_TRUE(window_test_run_until([&] { return again_shown && !modal_stack__innermost(); }));
    EXPECT_EQ((std::vector<std::string>{"The link could not be saved."}), answers.texts);
}

TEST(AnnotLinkWindow, TheFilterIgnoresCaseAndKeepsWholeLetters)
{
    std::vector<window_test_sheet> list = sheets(3);
    list[0].description = "A-101 PLAN";
    list[1].description = "A-102 ROOF";
    list[2].description = "S-201 FRAMING";
    measuring_sheet sheet(list);
    ASSERT_TRUE(sheet.ready);
    annotation_window_closed closing{sheet.frame};
    draw_rectangle(sheet, 100);
    ASSERT_TRUE(in_link_dialog(sheet.frame, -1, [&](wxWindow* dialog) {
        auto* rows = window_test_control<wxListCtrl>(dialog, "link_sheets");
        window_test_type(dialog, "link_filter", "roof");
        EXPECT_EQ(1, rows->GetItemCount());
        EXPECT_EQ("A-102 ROOF", row_name(dialog, "link_sheets", 0));
        EXPECT_FALSE(control_enabled(dialog, "link_save"));
        window_test_type(dialog, "link_filter", std::string(39, 'x') + "\xC3\xA9");
        EXPECT_EQ(std::string(39, 'x'), sheet_choice_state().filter);
        EXPECT_EQ(0, rows->GetItemCount());
        window_test_click(dialog, "ID_close_annot_link");
    }));
}

// Resting on a sheet link for half a second shows the linked sheet small,
// framed, beside the pointer, with its title in the status bar; a move of
// more than 18 pixels ends it for this visit, and leaving the link takes
// the text away.
TEST(AnnotLinkWindow, RestingOnASheetLinkPreviewsTheLinkedSheet)
{
    measuring_sheet sheet(sheets(3));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info& s = frame->session_info;
    const int id = draw_rectangle(sheet, 100);
    s.annotation_window_open = 0;
    annot a = stored(sheet, id);
    a.ref_volume_id = -3;
    a.ref_sheet_id = frame->frame_info.sheets[1].sheet_id;
    a.ref_preview = 1;
    ASSERT_TRUE(meas_modify__save_annot(sheet.v(), &a, false, nullptr, 1));
    vector_saved__free_annot(&a);
    window_test_move_on_sheet(frame, {600, 600}); // off the link first
    window_test_pump(100);
    const wxImage before = kd_capture_window(frame);

    window_test_move_on_sheet(frame, {200, 200});
    ASSERT_TRUE(window_test_run_until([&] { return s.link_preview_image != nullptr; }, 5000));
    window_test_pump(100);
    const std::string title = frame->GetStatusBar()->GetStatusText().utf8_string();
    EXPECT_NE(std::string::npos, title.find(" - A-102")) << title;
    const wxImage& shown = *s.link_preview_image;
    // 1200 x 800 fitted into 400 x 300, in a bevelled frame over white paper.
    EXPECT_EQ(400, s.link_preview_w);
    EXPECT_NEAR(267, s.link_preview_h, 1);
    EXPECT_EQ(0, shown.GetRed(0, 0));
    EXPECT_EQ(175, shown.GetRed(5, 1));
    EXPECT_EQ(120, shown.GetRed(5, shown.GetHeight() - 2));
    EXPECT_EQ(255, shown.GetRed(shown.GetWidth() / 2, shown.GetHeight() / 2));
    const wxPoint pointer = window_test_sheet_to_canvas(frame, {200, 200});
    EXPECT_LE(s.link_preview_x, pointer.x);
    EXPECT_GE(s.link_preview_x + s.link_preview_w, pointer.x);
    kd_screenshot_window(frame, "annot_link_preview.png", &before);

    // Further than 18 pixels, still on the link: gone, and not back while
    // the pointer stays on it.
    const geom_point far = {260, 260};
    window_test_move_on_sheet(frame, far);
    EXPECT_EQ(nullptr, s.link_preview_image);
    window_test_pump(800);
    EXPECT_EQ(nullptr, s.link_preview_image);

    window_test_move_on_sheet(frame, {600, 600});
    EXPECT_EQ("", frame->GetStatusBar()->GetStatusText().utf8_string());
    EXPECT_EQ(-1, s.link_preview_pending);
}

TEST(AnnotLinkWindow, TheListDialogEditsDescribedAddresses)
{
    measuring_sheet sheet(sheets(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    annotation_window_closed closing{frame};
    window_test_answers answers;
    const int id = draw_rectangle(sheet, 100);
    bool multi = false;
    const wxImage before = kd_capture_screen();
    window_test_when_shown("DLG_AnnotMultiLink", [&](wxWindow* dialog) {
        multi = true;
        // Handed over from the main loop: the link dialog has ended.
        EXPECT_FALSE(window_test_is_open(window_test_window("DLG_AnnotLink")));
        auto* rows = window_test_control<wxListCtrl>(dialog, "link_list");
        EXPECT_FALSE(control_enabled(dialog, "link_save_multi"));
        window_test_click(dialog, "link_new");
        EXPECT_EQ("<New URL>", std::string(rows->GetItemText(0).utf8_str()));
        EXPECT_FALSE(control_enabled(dialog, "link_save_multi")); // only the pending row
        EXPECT_FALSE(control_enabled(dialog, "link_new"));
        window_test_type(dialog, "link_description_multi", "Specs");
        window_test_type(dialog, "link_url_multi", "javascript:alert(1)");
        window_test_click(dialog, "link_multi_apply");
        EXPECT_EQ(1u, answers.texts.size());
        window_test_type(dialog, "link_url_multi", " https://x.org/specs.pdf ");
        window_test_click(dialog, "link_multi_apply");
        EXPECT_EQ("Specs", std::string(rows->GetItemText(0).utf8_str()));
        EXPECT_TRUE(control_enabled(dialog, "link_save_multi"));
        // A new row never applied goes when another row is chosen.
        window_test_click(dialog, "link_new");
        EXPECT_EQ(2, rows->GetItemCount());
        window_test_select_row(dialog, "link_list", 0);
        EXPECT_EQ(1, rows->GetItemCount());
        window_test_click(dialog, "link_new");
        window_test_type(dialog, "link_url_multi", "http://x.org/addendum");
        window_test_click(dialog, "link_multi_apply");
        EXPECT_TRUE(control_enabled(dialog, "link_up"));
        EXPECT_FALSE(control_enabled(dialog, "link_down"));
        window_test_click(dialog, "link_up");
        EXPECT_EQ("http://x.org/addendum", std::string(rows->GetItemText(0).utf8_str()));
        window_test_type(dialog, "link_list_description", "Bid documents");
        kd_screenshot_window(dialog, "DLG_AnnotMultiLink.png", &before);
        // Unapplied edits: Cancel keeps the dialog, No saves without them.
        window_test_type(dialog, "link_description_multi", "Addendum 1");
        answers.answer = [](const std::string&) { return wxID_CANCEL; };
        window_test_click(dialog, "link_save_multi");
        EXPECT_TRUE(window_test_is_open(dialog));
        answers.answer = [](const std::string&) { return wxID_NO; };
        window_test_click(dialog, "link_save_multi");
    });
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        window_test_choose(dialog, "link_option", 3);
    }));
    ASSERT_TRUE(window_test_run_until([&] { return multi && !modal_stack__innermost(); }));
    EXPECT_EQ("Would you like to apply changes to the link?", answers.texts.back());
    annot a = stored(sheet, id);
    ASSERT_EQ(2, a.ref_url_count);
    EXPECT_STREQ("http://x.org/addendum", a.ref_urls[0].url);
    EXPECT_STREQ("", a.ref_urls[0].desc);
    EXPECT_STREQ("https://x.org/specs.pdf", a.ref_urls[1].url);
    EXPECT_STREQ("Specs", a.ref_urls[1].desc);
    EXPECT_STREQ("Bid documents", a.ref_url_desc);
    vector_saved__free_annot(&a);

    // Edit Link: several addresses open the list dialog, with the list.
    sheet.v()->annot_edit_index = vector_saved__annot_count(sheet.store()) - 1;
    sheet.v()->annot_edit_rev = -1; // as opening an annotation to edit sets it
    vector_saved__free_annot(&sheet.v()->annot);
    ASSERT_TRUE(vector_saved__get_annot(sheet.store(), sheet.v()->annot_edit_index, &sheet.v()->annot));
    bool single = false;
    ASSERT_TRUE(in_dialog("DLG_AnnotMultiLink", [&] { annot_edit_link_open(frame); },
                          [&](wxWindow* dialog) {
                              EXPECT_EQ(2, window_test_control<wxListCtrl>(dialog, "link_list")
                                               ->GetItemCount());
                              // Back to the link dialog with Link to URL: one address kept.
                              window_test_when_shown("DLG_AnnotLink", [&](wxWindow* link) {
                                  single = true;
                                  EXPECT_EQ(2, window_test_control<wxRadioBox>(link, "link_option")
                                                   ->GetSelection());
                                  window_test_type(link, "link_url", "https://x.org/only");
                                  window_test_click(link, "link_save");
                              });
                              window_test_choose(dialog, "link_option_multi", 2);
                          }));
    ASSERT_TRUE(window_test_run_until([&] { return single && !modal_stack__innermost(); }));
    a = stored(sheet, id);
    ASSERT_EQ(1, a.ref_url_count);
    EXPECT_STREQ("https://x.org/only", a.ref_urls[0].url);
    EXPECT_STREQ("", a.ref_url_desc);
    // One plain address: Edit Link opens the link dialog with it filled in.
    vector_saved__free_annot(&sheet.v()->annot);
    sheet.v()->annot = a;
    ASSERT_TRUE(in_dialog("DLG_AnnotLink", [&] { annot_edit_link_open(frame); },
                          [&](wxWindow* dialog) {
                              EXPECT_EQ("https://x.org/only",
                                        window_test_control<wxTextCtrl>(dialog, "link_url")
                                            ->GetValue());
                              window_test_click(dialog, "ID_close_annot_link");
                          }));
}
