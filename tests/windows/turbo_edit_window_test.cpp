// The Zizar Avir window on the real main frame over a local folder
// project: reached from the sheet menu and from Edit Sheet, names typed
// and saved with Enter and Tab (read back from the local store), the
// prior name repeated with Ctrl+R, rotations copied to following sheets,
// and a name the server refuses kept out of the loaded list.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/turbo_windows.h"

#include "app/kendavor_dialog.h"
#include "app/bridge_session.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "tools/server/kdserver.h"
#include "ui/sheets/turbo_names.h"
#include "measure/engine/vector_select.h"
#include "volume/volume_auto.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

namespace {

using lines = turbo_lines;

// Opens a project of `count` sheets whose names come from the pattern with the sheet's 1-based
// number: a count of 4 gives A-101 to A-104. Most tests here start from it, so the names they
// expect follow from the count alone.
KendavorFrame* turbo_sheets(int count)
{
    KendavorFrame* frame = turbo_open_named(turbo_numbered(count, "A-10%d"));
    return frame;
}

// Opens the window as the sheet menu's Turbo-Edit command does.
wxWindow* open_turbo(KendavorFrame* frame)
{
    wxCommandEvent event(wxEVT_MENU, -31959);
    event.SetEventObject(frame);
    // ProcessEvent runs the menu handler before it returns, so the wait below has only the showing
    // of the window left to cover.
    frame->GetEventHandler()->ProcessEvent(event);
    wxWindow* w = frame->WIN_TurboEdit;
    EXPECT_TRUE(window_test_run_until([w] { return w->IsShown(); }, 5000));
    window_test_wait_mapped(w);
    return w;
}

// Returned as UTF-8, so that tests can compare it with plain string literals.
std::string name_field(wxWindow* w)
{
    return window_test_control<wxTextCtrl>(w, "ID_turbo_sheet_name")->GetValue().utf8_string();
}

// The label counts sheets from 1 while view.sheet_index counts from 0: "Sheet 2 of 3" goes with
// index 1.
std::string sheet_display(wxWindow* w)
{
    return window_test_control<wxStaticText>(w, "ID_sheet_display")->GetLabel().utf8_string();
}

// Types `keys` into the name field with the real keyboard: the field is
// focused, its text chosen, then each key pressed.
void type_keys(wxWindow* w, const std::string& text, int last_key)
{
    auto* f = window_test_control<wxTextCtrl>(w, "ID_turbo_sheet_name");
    // The simulator sends keys to whatever holds the keyboard focus, so the window is raised and
    // the field focused before any key is pressed.
    w->Raise();
    f->SetFocus();
    // With the whole text selected, the first typed character replaces the old name instead of
    // adding to it.
    f->SelectAll();
    window_test_pump(100);
    wxUIActionSimulator keys;
    // With an empty `text` and a `last_key` of 0 no key is pressed at all: the field is only left
    // focused with its text selected, ready for a shortcut.
    if (!text.empty())
        keys.Text(text.c_str());
    if (last_key)
        keys.Char(last_key);
    // Simulated keys come back as ordinary window events, so they must be pumped through before a
    // caller reads the field or the store.
    window_test_pump(300);
}

} // namespace

TEST(TurboEditWindow, OpensFromTheSheetMenuOnTheShownSheet)
{
    KendavorFrame* frame = turbo_sheets(4);
    // Captured before the window opens, so the image holds the screen without it; the screenshot
    // call below takes it for comparison.
    const wxImage before = kd_capture_screen();
    wxWindow* w = open_turbo(frame);
    EXPECT_TRUE(frame->session_info.turbo_edit_open);
    EXPECT_EQ("Sheet 1 of 4", sheet_display(w));
    EXPECT_EQ("A-101", name_field(w));
    // The first sheet has none before it, so there is nothing to step back to and no prior name to
    // repeat.
    EXPECT_FALSE(control_enabled(w, "ID_TurboPrior"));
    EXPECT_FALSE(control_enabled(w, "ID_repeat"));
    EXPECT_TRUE(control_enabled(w, "ID_TurboNext"));
    EXPECT_TRUE(control_enabled(w, "ID_SaveRotation_alt"));
    // The manifest's size is a floor; the controls are never cut.
    EXPECT_GE(w->GetSize().x, w->ConvertDialogToPixels(wxSize(370, 108)).x);
    EXPECT_GE(w->GetSize().x, w->GetBestSize().x);
    kd_screenshot_window(w, "WIN_TurboEdit.png", &before);
    window_test_click(w, "ID_close_turbo_edit");
    // Closing hides the window but does not destroy it: the same pointer can still be asked, and
    // the session flag must fall together with it.
    EXPECT_FALSE(w->IsShown());
    EXPECT_FALSE(frame->session_info.turbo_edit_open);
}

// The same frame shows its window three times. Layout done again at each opening must not add up,
// so the button sizes of every opening are compared with those of the first.
TEST(TurboEditWindow, OpenedAgainAndAgainItKeepsItsButtonsAndHoldsItsControls)
{
    KendavorFrame* frame = turbo_sheets(2);
    using size = std::pair<int, int>;
    auto size_of = [](wxWindow* w, const char* name) {
        const wxSize at = window_test_find_control(w, name)->GetSize();
        return size(at.x, at.y);
    };
    std::vector<size> prior, next;
    for (int opening = 0; opening < 3; opening++) {
        SCOPED_TRACE(opening);
        wxWindow* w = open_turbo(frame);
        prior.push_back(size_of(w, "ID_TurboPrior"));
        next.push_back(size_of(w, "ID_TurboNext"));
        EXPECT_GE(w->GetSize().x, w->GetBestSize().x);
        EXPECT_GE(w->GetSize().y, w->GetBestSize().y);
        window_test_click(w, "ID_close_turbo_edit");
    }
    // A vector of three copies of the first size equals the recorded one only if no opening
    // differed, and a failure prints all three sizes.
    EXPECT_EQ(std::vector<size>(3, prior[0]), prior);
    EXPECT_EQ(std::vector<size>(3, next[0]), next);
}

TEST(TurboEditWindow, EnterAndTabSaveAndAdvanceButNotOnTheLastSheet)
{
    KendavorFrame* frame = turbo_sheets(3);
    wxWindow* w = open_turbo(frame);
    // Enter: saved, the next sheet shown.
    type_keys(w, "  B-201 Floor Plan", WXK_RETURN);
    // Enter both stores and advances, so the index, the label and the field must all have moved to
    // the second sheet. The two leading blanks typed above are trimmed on the way to the store, as
    // the stored names checked below show.
    EXPECT_EQ(1, frame->view.sheet_index);
    EXPECT_EQ("Sheet 2 of 3", sheet_display(w));
    EXPECT_EQ("A-102", name_field(w));
    // Blanks and Tab: the old name kept, and on to the next sheet.
    type_keys(w, "   ", WXK_TAB);
    EXPECT_EQ(2, frame->view.sheet_index);
    // Read from the local store and not from the window. The blanks typed on the second sheet did
    // not overwrite A-102, yet Tab still moved on to index 2, the last sheet.
    EXPECT_EQ((lines{"B-201 Floor Plan", "A-102", "A-103"}), turbo_stored_names(frame));
    // No sheet follows index 2 of 3, so there is nowhere to go next and nothing to copy a rotation
    // to.
    EXPECT_FALSE(control_enabled(w, "ID_TurboNext"));
    EXPECT_FALSE(control_enabled(w, "ID_SaveRotation"));
    // The last sheet: Enter cleans the field, nothing is stored yet.
    type_keys(w, "Z-9", WXK_RETURN);
    EXPECT_EQ(2, frame->view.sheet_index);
    EXPECT_EQ("Z-9", name_field(w));
    EXPECT_EQ("A-103", turbo_stored_names(frame)[2]);
    // Closing the window stores it.
    frame->m_modeless_close_all(false, false);
    EXPECT_EQ("Z-9", turbo_stored_names(frame)[2]);
    EXPECT_STREQ("Z-9", frame->view.sheet_desc);
}

TEST(TurboEditWindow, PriorSavesAndCtrlRRepeatsThePriorName)
{
    KendavorFrame* frame = turbo_sheets(3);
    wxWindow* w = open_turbo(frame);
    // Moves off the first sheet, where repeating is disabled for want of a prior name.
    window_test_click(w, "ID_TurboNext");
    ASSERT_EQ(1, frame->view.sheet_index);
    // Presses nothing; it only gives the name field the focus, so that Ctrl+R below reaches it.
    type_keys(w, "", 0);
    wxUIActionSimulator keys;
    keys.Char('r', wxMOD_CONTROL);
    window_test_pump(300);
    EXPECT_EQ("A-101", name_field(w));   // nothing stored until the user moves on
    EXPECT_EQ("A-102", turbo_stored_names(frame)[1]);
    // Moving back saves just as moving forward does: the repeated A-101 is stored for the second
    // sheet before the first is shown.
    window_test_click(w, "ID_TurboPrior");
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ((lines{"A-101", "A-101", "A-103"}), turbo_stored_names(frame));
    window_test_click(w, "ID_close_turbo_edit");
}

TEST(TurboEditWindow, SaveRotationEveryOtherReachesEverySecondFollowingSheet)
{
    KendavorFrame* frame = turbo_sheets(10);
    session_info* s = &frame->session_info;
    // Shows index 3 before the window opens, so that there are sheets both before and after the
    // one whose rotation is copied.
    ASSERT_EQ(1, volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector, 3, -1,
                                   nullptr));
    wxWindow* w = open_turbo(frame);
    EXPECT_EQ("Sheet 4 of 10", sheet_display(w));
    window_test_click(w, "ID_turbo_rot_right");
    EXPECT_EQ(1, frame->view.xform.rotation);
    {
        // Must be in place before the click, since it answers the message box the click raises and
        // keeps its text.
        window_test_answers answers;
        window_test_click(w, "ID_SaveRotation_alt");
        EXPECT_EQ((lines{"Rotation saved successfully."}), answers.texts);
    }
    std::vector<int> rotations;
    for (int i = 0; i < s->local_volumes[0].sheet_count; i++)
        rotations.push_back(s->local_volumes[0].sheets[i].rotation);
    // From index 3 in steps of two: 3, 5, 7 and 9 take rotation 1. The sheets before it and the
    // ones skipped keep 0.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0, 1, 0, 1, 0, 1}), rotations);
    window_test_click(w, "ID_turbo_rot_left");
    // No save button was clicked this time: turning the shown sheet updates its own record at
    // once, and the save buttons are for the sheets after it.
    EXPECT_EQ(0, s->local_volumes[0].sheets[3].rotation);
    window_test_click(w, "ID_close_turbo_edit");
}

TEST(TurboEditWindow, RemembersItsPlaceAndSelectText)
{
    KendavorFrame* frame = turbo_sheets(2);
    wxConfigBase* config = frame->session_info.config;
    // Written before the window opens, because the stored place is applied on opening. Only the
    // top is checked, as the left given here is -1.
    config->Write("/UserPreferences/TurboWindow/Left", -1);
    config->Write("/UserPreferences/TurboWindow/Top", 250);
    wxWindow* w = open_turbo(frame);
    EXPECT_EQ(250, w->GetPosition().y);
    window_test_click(w, "ID_select_text");
    EXPECT_TRUE(frame->session_info.turbo_select_text);
    // The default is false, so a setting that was never written fails the check.
    EXPECT_TRUE(config->ReadBool("/UserPreferences/TurboSelectText", false));
    long from = 0, to = 0;
    window_test_control<wxTextCtrl>(w, "ID_turbo_sheet_name")->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    // A-101 has five characters, so a selection from 0 to 5 is the whole name.
    EXPECT_EQ(5, to);
    w->Move(140, 300);
    window_test_pump(300);
    // Compared with where the window really is, not with 140 and 300, because a window manager may
    // adjust a requested position.
    EXPECT_EQ(w->GetPosition().x, config->ReadLong("/UserPreferences/TurboWindow/Left", -1));
    EXPECT_EQ(w->GetPosition().y, config->ReadLong("/UserPreferences/TurboWindow/Top", -1));
    // A second click turns the option off again, since it is kept in the settings and would
    // outlast this window.
    window_test_click(w, "ID_select_text");
    window_test_click(w, "ID_close_turbo_edit");
}

TEST(TurboEditWindow, ReviewAndAutoTypeCloseItAndHandOver)
{
    KendavorFrame* frame = turbo_sheets(2);
    wxWindow* w = open_turbo(frame);
    window_test_type(w, "ID_turbo_sheet_name", "Q-1");
    window_test_click(w, "ID_AutoType");
    EXPECT_FALSE(w->IsShown());
    // Nothing but Auto-Type was clicked after typing, so the name was stored by the handover
    // itself.
    EXPECT_EQ("Q-1", turbo_stored_names(frame)[0]);
    // Auto-Type begins by asking for the number rectangle on the sheet.
    EXPECT_EQ(1, frame->session_info.autotype_stage);
    // Ends the selection that Auto-Type began and drops its rectangles, so the frame is not left
    // waiting for clicks on the sheet.
    vector_select__end(&frame->vector, true);
    volume_auto__clear_rects(&frame->session_info, &frame->frame_info, &frame->vector);
}

// Opens its project by hand instead of through turbo_sheets because it needs the folder's path to
// search the saved files.
TEST(TurboEditWindow, CheckInClosesItAndKeepsTheTypedName)
{
    std::vector<window_test_sheet> sheets(2);
    KendavorFrame* frame = window_test_frame();
    // Comes before the project is closed, because closing the window may still store a typed name.
    frame->m_modeless_close_all(false, false);
    window_test_close_project(frame);
    std::string folder;
    ASSERT_TRUE(window_test_open_project(frame, sheets, &folder));
    wxWindow* w = open_turbo(frame);
    window_test_type(w, "ID_turbo_sheet_name", "Q-CHECKIN-9");
    project_checkin(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, 0,
                    frame);
    EXPECT_FALSE(w->IsShown());
    EXPECT_FALSE(frame->session_info.turbo_edit_open);
    int exit_code = -1;
    // The search is recursive and reads binary files as text. grep exits with 0 only when it finds
    // the name, which is unusual enough not to turn up by chance.
    kd_test_run("grep -rqa Q-CHECKIN-9 '" + folder + "'", &exit_code);
    EXPECT_EQ(0, exit_code) << "the typed name was not saved with the project";
}

TEST(TurboEditWindow, EditSheetHandsOverToIt)
{
    KendavorFrame* frame = turbo_sheets(2);
    // Each handler is registered before the click that opens its dialog, the inner one from within
    // the outer, because a modal dialog does not return to the code that opened it until it ends.
    window_test_when_shown("DLG_SelectSheet", [](wxWindow* chooser) {
        window_test_select_row(chooser, "ID_sheets_list", 1);
        window_test_when_shown("DLG_EditSheets", [](wxWindow* edit) {
            window_test_click(edit, "ID_TurboEdit");
        });
        window_test_click(chooser, "ID_edit_sheets");
    });
    // Posted rather than sent, so that the chooser opens from inside the waiting loop below and
    // the test's time limit covers it.
    frame->CallAfter([frame] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Select"));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
    // The Select Sheet dialog ends through the main timer and opens Zizar
    // Avir on the chosen sheet.
    EXPECT_TRUE(window_test_run_until([frame] { return frame->WIN_TurboEdit->IsShown(); }, 20000));
    // The row chosen above is 1, counted from 0, so the second sheet and its name A-102 are
    // expected.
    EXPECT_EQ(1, frame->view.sheet_index);
    EXPECT_EQ("A-102", name_field(frame->WIN_TurboEdit));
    window_test_click(frame->WIN_TurboEdit, "ID_close_turbo_edit");
}

namespace {

// The count covers the server's whole request log, so callers take it before and after a step and
// compare.
int description_requests(kdserver* server)
{
    int n = 0;
    for (const kdserver_request& r : kdserver_requests(server))
        n += r.param("write") == "sheet_description";
    return n;
}

} // namespace

TEST(TurboNames, AServerRefusalKeepsTheOldNameAndEqualNamesSendNothing)
{
    KendavorFrame* frame = window_test_frame();
    frame->m_modeless_close_all(false, false);
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_sign_in(frame));
    kdserver* server = window_test_server();
    kdserver_volume volume;
    volume.project_id = 7401;
    volume.name = "Names";
    volume.sort = 1;
    const int volume_id = kdserver_add_volume(server, volume);
    for (int i = 1; i <= 2; i++) {
        kdserver_sheet sheet;
        sheet.volume_id = volume_id;
        sheet.sheet_id = i;
        sheet.file_id = 950 + i;
        sheet.sort = i;
        sheet.description = "S-" + std::to_string(i);
        sheet.mime_type = "image/tiff";
        sheet.upload_status = "done";
        ASSERT_EQ(1, kdserver_put_sheet(server, sheet));
    }
    session_info* s = &frame->session_info;
    // Set before the volume list is loaded; the id is the one given to the volume above.
    s->project_kind = 1;
    s->project.project_id = 7401;
    ASSERT_EQ(1, volume_aux__load_volume_list(s, &frame->frame_info, &frame->view, &frame->vector,
                                              frame));
    ASSERT_EQ(1, volume__set(s, &frame->frame_info, &frame->view, &frame->vector, 0, 0, frame,
                             frame));
    // Confirms that both sheets are loaded, as the saves below address index 1.
    ASSERT_EQ(2, frame->frame_info.sheet_ct);
    const int before = description_requests(server);
    // Trimmed, this equals the loaded name S-2, so the save succeeds without a request.
    wxString same = "  S-2 ";
    EXPECT_TRUE(turbo_save_sheet(s, &frame->frame_info, &frame->view, 1, same, frame));
    EXPECT_EQ(before, description_requests(server));
    kdserver_set_fault(server, "sheet_description", server_refusal());
    {
        // Answers any message the refusal raises, so that the test cannot hang on it.
        window_test_answers answers;
        wxString refused = "M-2 Refused";
        EXPECT_FALSE(turbo_save_sheet(s, &frame->frame_info, &frame->view, 1, refused, frame));
    }
    // The loaded list changes only once the server has accepted the name; otherwise the screen
    // would show a name the server does not hold.
    EXPECT_STREQ("S-2", frame->frame_info.sheets[1].description);
    kdserver_clear_faults(server);
    wxString taken = "M-2 Taken";
    EXPECT_TRUE(turbo_save_sheet(s, &frame->frame_info, &frame->view, 1, taken, frame));
    EXPECT_STREQ("M-2 Taken", frame->frame_info.sheets[1].description);
    std::vector<kdserver_sheet> stored;
    kdserver_get_sheets(server, volume_id, &stored);
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ("M-2 Taken", stored[1].description);
    // Unloads the volume while the session still names its project, then resets the session so
    // that no server project is left in it.
    volume_aux__unload_volume(s, &frame->frame_info, &frame->view, &frame->vector, 0);
    s->project_kind = 0;
    s->project.project_id = 0;
}
