// The Edit Sheet, Add to Document Volume, Arrange Sheets and Append
// Descriptions dialogs on the real main frame, reached from the Select
// Sheet dialog as a user reaches them, over a local folder project whose
// stored names and order are read back from the store and project.xml.
#include "tests/support/test_env.h"
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"

#include "app/bridge_session.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "projects/local_volumes.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/vector_saved_access.h"
#include "tests/measure/model/store_fixture.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "volume/volume_tweak.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

namespace {

using lines = std::vector<std::string>;

std::vector<window_test_sheet> named_sheets(const lines& names)
{
    std::vector<window_test_sheet> sheets;
    for (const std::string& name : names) {
        window_test_sheet sheet;
        sheet.width = 600;
        sheet.height = 400;
        sheet.description = name;
        sheets.push_back(sheet);
    }
    return sheets;
}

KendavorFrame* open_project(const lines& names, std::string* folder = nullptr)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    EXPECT_TRUE(window_test_open_project(frame, named_sheets(names), folder));
    frame->session_info.config->Write("/UserPreferences/First/Measurement", true);
    frame->session_info.config->Write("/UserPreferences/First/ExplicitNewGroup", true);
    frame->session_info.auto_separate_sheets = 0;
    return frame;
}

// Opens Select Sheet by its toolbar tool and runs `act` inside it.
void open_select_sheet(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    window_test_when_shown("DLG_SelectSheet", std::move(act));
    frame->CallAfter([frame] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Select"));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
}

bool no_dialog_open(KendavorFrame* frame)
{
    for (wxWindow* w : {(wxWindow*)frame->DLG_SelectSheet, (wxWindow*)frame->DLG_EditSheets,
                        (wxWindow*)frame->DLG_ArrangeSheets, (wxWindow*)frame->DLG_AddToVolume,
                        (wxWindow*)frame->DLG_AppendDescs})
        if (window_test_is_open(w))
            return false;
    return true;
}

// The names of the local store's first volume, in stored order, with the
// sheet ids (the key of every sheet's measurements).
lines stored_names(KendavorFrame* frame, std::vector<int>* ids = nullptr)
{
    lines names;
    const session_info& s = frame->session_info;
    if (s.local_volume_count < 1)
        return names;
    const volume_record& volume = s.local_volumes[0];
    for (int i = 0; volume.sheets && i < volume.sheet_count; i++) {
        names.push_back(volume.sheets[i].description);
        if (ids)
            ids->push_back(volume.sheets[i].sheet_id);
    }
    return names;
}

lines list_column(wxWindow* w, const char* name, int column)
{
    lines out;
    auto* list = window_test_control<wxGenericListCtrl>(w, name);
    for (long k = 0; list && k < list->GetItemCount(); k++)
        out.push_back(list->GetItemText(k, column).utf8_string());
    return out;
}

std::vector<long> selected_rows(wxWindow* w, const char* name)
{
    std::vector<long> rows;
    auto* list = window_test_control<wxGenericListCtrl>(w, name);
    for (long k = 0; list && k < list->GetItemCount(); k++)
        if (list->GetItemState(k, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
            rows.push_back(k);
    return rows;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Select Sheet with row `sheet` chosen (of volume row `volume`, when
// given), then Edit Sheet over it; `act` runs inside Edit Sheet.
void open_edit_sheet(KendavorFrame* frame, long sheet, std::function<void(wxWindow*)> act,
                     long volume = -1)
{
    open_select_sheet(frame, [sheet, act, volume](wxWindow* w) {
        if (volume >= 0)
            window_test_select_row(w, "ID_volumes_list", volume);
        window_test_select_row(w, "ID_sheets_list", sheet);
        window_test_when_shown("DLG_EditSheets", act);
        window_test_click(w, "ID_edit_sheets");
    });
}

// Reaches Arrange Sheets as a user does: Edit Sheet's "Arrange or Delete"
// over the Select Sheet dialog (volume row `volume` chosen there, when given).
void open_arrange_sheets(KendavorFrame* frame, std::function<void(wxWindow*)> act,
                         long volume = -1)
{
    open_edit_sheet(
        frame, 0,
        [act](wxWindow* w) {
            window_test_when_shown("DLG_ArrangeSheets", act);
            window_test_click(w, "ID_EditSheetArrange");
        },
        volume);
}

// How often a Select Sheet dialog that came back was closed: a test waits
// for it, so that none is left to the next test.
int select_sheet_closings = 0;

// Closes the Select Sheet dialog when it comes back.
void close_select_sheet_when_back()
{
    window_test_when_shown("DLG_SelectSheet", [](wxWindow* w) {
        window_test_click(w, "ID_close_sheets");
        select_sheet_closings++;
    });
}

// Runs the loop until `done` holds, every dialog is closed, and the Select
// Sheet dialogs expected back (since `closings_before`) have been closed.
bool settled(KendavorFrame* frame, int closings_before, int expected_back,
             const std::function<bool()>& done, int ms = 20000)
{
    return window_test_run_until(
        [&] {
            return done() && select_sheet_closings - closings_before >= expected_back &&
                   no_dialog_open(frame);
        },
        ms);
}

} // namespace

TEST(EditSheetWindow, SaveStoresTheTrimmedNameAndRefusesBlanks)
{
    std::string folder;
    KendavorFrame* frame = open_project({"A-101", "A-102", "A-103"}, &folder);
    // A user whose locale is plain C: the typed name still reaches the
    // store as the same characters.
    const std::string old_locale = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    window_test_answers answers;
    bool edited = false, back = false;
    open_edit_sheet(frame, 1, [&](wxWindow* w) {
        EXPECT_EQ("A-102", window_test_control<wxTextCtrl>(w, "ID_sheet_name")->GetValue());
        EXPECT_FALSE(window_test_find_control(w, "replace_photo")->IsShown());  // no tour
        kd_screenshot_window(w, "DLG_EditSheets.png");
        window_test_type(w, "ID_sheet_name", "   ");
        window_test_click(w, "ID_EditSheetSave");
        window_test_pump(200);
        EXPECT_TRUE(window_test_is_open(w));  // refused: the dialog stays
        window_test_type(w, "ID_sheet_name", "  K\xC3\xBC" "che  ");
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* chooser) {
            // Back in the refreshed chooser, the renamed row still chosen.
            EXPECT_EQ((lines{"A-101", "K\xC3\xBC" "che", "A-103"}),
                      list_column(chooser, "ID_sheets_list", 1));
            EXPECT_EQ((std::vector<long>{1}), selected_rows(chooser, "ID_sheets_list"));
            back = true;
            window_test_click(chooser, "ID_close_sheets");
        });
        window_test_click(w, "ID_EditSheetSave");
        edited = true;
    });
    EXPECT_TRUE(window_test_run_until([&] { return edited && back && no_dialog_open(frame); }));
    setlocale(LC_ALL, old_locale.c_str());
    EXPECT_EQ((lines{"Sheet Name can not be blank"}), answers.texts);
    EXPECT_EQ((lines{"A-101", "K\xC3\xBC" "che", "A-103"}), stored_names(frame));
    EXPECT_NE(std::string::npos, file_text(folder + "/project.xml").find("K\xC3\xBC" "che"));
}

TEST(EditSheetWindow, ReplacePhotoTakesAPhotoOfTheSameSizeOnly)
{
    const std::string images = kd_test_make_dir("photos");
    auto photo = [&](const char* name, const char* size, const char* type) {
        const std::string path = images + "/" + name;
        kd_test_run(std::string("convert -size ") + size + " xc:skyblue -fill navy -draw 'circle 200,200 "
                    "260,260' -density 72 -units PixelsPerInch " + type + ":'" + path + "'");
        return path;
    };
    // The site photograph on A-101 is a colour image of no plan resolution;
    // A-102 is a drawing.
    window_test_sheet site, drawing;
    site.file = photo("site.tif", "800x600", "tiff");
    site.description = "A-101";
    drawing.description = "A-102";
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    std::string folder;
    ASSERT_TRUE(window_test_open_project(frame, {site, drawing}, &folder));
    frame->session_info.tour_mode = 1;  // the button shows on tours only
    struct row {
        long sheet;
        std::string chosen;     // empty: no file dialog is expected
        int answer;             // to the drawing question
        lines texts;
        bool replaced;
    };
    const row rows[] = {
        {1, "", wxID_NO,
         {"The existing image appears to be a drawing, not a photo.\nContinue?"}, false},
        {0, photo("wide.jpg", "900x600", "jpeg"), wxID_YES,
         {"The new image does not match the size of the old photo."}, false},
        {0, photo("retaken.jpg", "810x600", "jpeg"), wxID_YES, {"Image replaced successfully."}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.texts.front());
        window_test_answers answers;
        answers.answer = [&](const std::string&) { return r.answer; };
        bool clicked = false, back = false;
        open_edit_sheet(frame, r.sheet, [&](wxWindow* w) {
            EXPECT_TRUE(window_test_find_control(w, "replace_photo")->IsShown());
            if (!r.chosen.empty())
                window_test_answer_file_dialog(r.chosen);
            window_test_click(w, "replace_photo");
            window_test_pump(300);
            window_test_when_shown("DLG_SelectSheet", [&](wxWindow* chooser) {
                back = true;
                window_test_click(chooser, "ID_close_sheets");
            });
            window_test_click(w, "ID_close_edit_sheets");
            clicked = true;
        });
        EXPECT_TRUE(window_test_run_until([&] { return clicked && back && no_dialog_open(frame); }));
        EXPECT_EQ(r.texts, answers.texts);
        const std::string stored = frame->session_info.local_volumes[0].sheets[0].file_name;
        EXPECT_EQ(r.replaced, stored == "1_plans_0001.jpg") << stored;
    }
    // The sheet's file is the retaken photograph, and the project says so.
    EXPECT_EQ(file_text(images + "/retaken.jpg"), file_text(folder + "/1_plans_0001.jpg"));
    EXPECT_NE(std::string::npos, file_text(folder + "/project.xml").find("1_plans_0001.jpg"));
    frame->session_info.tour_mode = 0;
}

TEST(EditSheetWindow, TurboAndArrangeKeepTheStoredNameOfAnEmptyField)
{
    const int closings = select_sheet_closings;
    KendavorFrame* frame = open_project({"A-101", "A-102"});
    window_test_answers answers;
    bool arranged = false;
    open_edit_sheet(frame, 0, [&](wxWindow* w) {
        window_test_type(w, "ID_sheet_name", "");
        window_test_when_shown("DLG_ArrangeSheets", [&](wxWindow* a) {
            arranged = true;
            close_select_sheet_when_back();
            window_test_click(a, "ID_arrangesheets_continue");
        });
        window_test_click(w, "ID_EditSheetArrange");
    });
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return arranged; }));
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ((lines{"A-101", "A-102"}), stored_names(frame));
}

TEST(AddToVolumeWindow, CloseReturnsToSelectSheetAndColourIsRemembered)
{
    const int closings = select_sheet_closings;
    KendavorFrame* frame = open_project({"A-101"});
    frame->session_info.config->Write("/UserPreferences/ImportColor", 0L);
    bool shown = false;
    open_select_sheet(frame, [&](wxWindow* w) {
        window_test_when_shown("DLG_AddToVolume", [&](wxWindow* d) {
            shown = true;
            EXPECT_EQ(0, window_test_control<wxRadioBox>(d, "add_mono")->GetSelection());
            EXPECT_NE("unset", window_test_find_control(d, "add_label")->GetLabel());
            kd_screenshot_window(d, "DLG_AddToVolume.png");
            window_test_choose(d, "add_mono", 1);
            // Picking documents: the file chooser is cancelled here.
            window_test_answer_file_dialog("");
            close_select_sheet_when_back();
            window_test_click(d, "ID_add_documents");
        });
        window_test_click(w, "ID_import_more_documents");
    });
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return shown; }));
    EXPECT_EQ(1, frame->session_info.config->ReadLong("/UserPreferences/ImportColor", 0));
    EXPECT_EQ((lines{"A-101"}), stored_names(frame));

    // Next time Color is chosen already; the close button imports nothing.
    shown = false;
    open_select_sheet(frame, [&](wxWindow* w) {
        window_test_when_shown("DLG_AddToVolume", [&](wxWindow* d) {
            shown = true;
            EXPECT_EQ(1, window_test_control<wxRadioBox>(d, "add_mono")->GetSelection());
            close_select_sheet_when_back();
            window_test_click(d, "ID_close_addvol");
        });
        window_test_click(w, "ID_import_more_documents");
    });
    EXPECT_TRUE(settled(frame, closings, 2, [&] { return shown; }));

    // Arrange Sheets' Import starts in black and white whatever was saved.
    shown = false;
    open_arrange_sheets(frame, [&](wxWindow* a) {
        window_test_when_shown("DLG_AddToVolume", [&](wxWindow* d) {
            shown = true;
            EXPECT_EQ(0, window_test_control<wxRadioBox>(d, "add_mono")->GetSelection());
            close_select_sheet_when_back();
            window_test_click(d, "ID_close_addvol");
        });
        window_test_click(a, "ID_arrangesheets_import");
    });
    EXPECT_TRUE(settled(frame, closings, 3, [&] { return shown; }));
    EXPECT_EQ(1, frame->session_info.config->ReadLong("/UserPreferences/ImportColor", 0));
}

TEST(ArrangeSheetsWindow, BlockMovesKeepEachSheetWithItsId)
{
    const int closings = select_sheet_closings;
    std::string folder;
    KendavorFrame* frame = open_project({"A101", "A102", "S101", "A103"}, &folder);
    std::vector<int> ids;
    const lines before = stored_names(frame, &ids);
    auto id_of = [&](const std::string& name) {
        for (size_t k = 0; k < before.size(); k++)
            if (before[k] == name)
                return ids[k];
        return -1;
    };
    bool done = false;
    open_arrange_sheets(frame, [&](wxWindow* a) {
        EXPECT_EQ((lines{"A101", "A102", "S101", "A103"}),
                  list_column(a, "ID_arrangesheets_list", 1));
        EXPECT_EQ("Separate / Copy", window_test_find_control(a, "ID_arrangesheets_separate")->GetLabel());
        // The sheet chosen in Select Sheet (row 0) is selected: no upward moves.
        EXPECT_FALSE(control_enabled(a, "ID_sh_move_top"));
        EXPECT_TRUE(control_enabled(a, "ID_sh_move_bottom"));
        // Rows 1 and 2, then Top: they go first, in their order.
        window_test_click(a, "unselect_sheets");
        EXPECT_FALSE(control_enabled(a, "ID_arrangesheets_delete"));
        window_test_select_row(a, "ID_arrangesheets_list", 1);
        window_test_select_row(a, "ID_arrangesheets_list", 2);
        window_test_click(a, "ID_sh_move_top");
        EXPECT_EQ((lines{"A102", "S101", "A101", "A103"}),
                  list_column(a, "ID_arrangesheets_list", 1));
        EXPECT_EQ((std::vector<long>{0, 1}), selected_rows(a, "ID_arrangesheets_list"));
        // Down one, then to the bottom.
        window_test_click(a, "ID_sh_move_down");
        EXPECT_EQ((lines{"A101", "A102", "S101", "A103"}),
                  list_column(a, "ID_arrangesheets_list", 1));
        window_test_click(a, "ID_sh_move_bottom");
        EXPECT_EQ((lines{"A101", "A103", "A102", "S101"}),
                  list_column(a, "ID_arrangesheets_list", 1));
        EXPECT_EQ((std::vector<long>{2, 3}), selected_rows(a, "ID_arrangesheets_list"));
        EXPECT_FALSE(control_enabled(a, "ID_sh_move_bottom"));
        EXPECT_TRUE(control_enabled(a, "ID_sh_move_up"));
        kd_screenshot_window(a, "DLG_ArrangeSheets.png");
        done = true;
        close_select_sheet_when_back();
        window_test_click(a, "ID_close_arrangesheets");
    });
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return done; }));
    std::vector<int> after_ids;
    const lines after = stored_names(frame, &after_ids);
    ASSERT_EQ((lines{"A101", "A103", "A102", "S101"}), after);
    for (size_t k = 0; k < after.size(); k++)
        EXPECT_EQ(id_of(after[k]), after_ids[k]) << after[k];
    // The order is on disk: a reload reads the same.
    const std::string xml = file_text(folder + "/project.xml");
    EXPECT_LT(xml.find("A103"), xml.find("A102"));
    EXPECT_LT(xml.find("A102"), xml.find("S101"));
}

TEST(ArrangeSheetsWindow, AutoSelectsTheLeadingRunAndSeparateHandsItsPrefix)
{
    const int closings = select_sheet_closings;
    KendavorFrame* frame = open_project({"A101", "A102", "S101", "A103"});
    frame->session_info.config->Write("/UserPreferences/AutoSeparateSheets", false);
    bool named = false, back = false;
    open_arrange_sheets(frame, [&](wxWindow* a) {
        window_test_click(a, "auto_separate");  // ticks the box
        EXPECT_EQ(1, frame->session_info.auto_separate_sheets);
        EXPECT_EQ((std::vector<long>{0, 1}), selected_rows(a, "ID_arrangesheets_list"));
        EXPECT_TRUE(control_enabled(a, "ID_arrangesheets_separate"));
        window_test_when_shown("DLG_NewVolumeName", [&](wxWindow* n) {
            named = true;
            EXPECT_STREQ("A", frame->session_info.separate_key);
            EXPECT_TRUE(window_test_find_control(n, "set_default")->IsShown());
            EXPECT_EQ("", window_test_control<wxTextCtrl>(n, "new_volume_name")->GetValue());
            EXPECT_FALSE(control_enabled(n, "ID_new_name_continue"));
            auto* sheets = window_test_control<wxListBox>(n, "selected_sheets");
            EXPECT_EQ(2u, sheets->GetCount());
            // One volume: nothing to move into.
            EXPECT_FALSE(window_test_control<wxRadioBox>(n, "copy_move_option")->IsItemEnabled(5));
            window_test_type(n, "new_volume_name", "Architectural");
            EXPECT_TRUE(control_enabled(n, "ID_new_name_continue"));
            kd_screenshot_window(n, "DLG_NewVolumeName.png");
            // Closing comes back to Arrange Sheets.
            window_test_when_shown("DLG_ArrangeSheets", [&](wxWindow* again) {
                back = true;
                close_select_sheet_when_back();
                window_test_click(again, "ID_close_arrangesheets");
            });
            window_test_click(n, "ID_close_newvolname");
        });
        window_test_click(a, "ID_arrangesheets_separate");
    });
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return named && back; }));
    EXPECT_TRUE(frame->session_info.config->ReadBool("/UserPreferences/AutoSeparateSheets", false));
    EXPECT_EQ((lines{"A101", "A102", "S101", "A103"}), stored_names(frame));
    frame->session_info.auto_separate_sheets = 0;
}

// Save as Default with the name emptied asks before it erases the stored
// default, under the program's title for the edition: No keeps it, Yes
// erases it.
TEST(ArrangeSheetsWindow, SaveAsDefaultAsksBeforeErasingTheStoredName)
{
    const struct {
        int organizer;
        int answer;
        const char* caption;
        const char* kept;
    } rows[] = {
        {0, wxID_NO, "Kendavor Estimator", "Architectural"},
        {1, wxID_YES, "Kendavor Organizer", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption);
        const int closings = select_sheet_closings;
        KendavorFrame* frame = open_project({"A101", "A102", "S101", "A103"});
        session_info* s = &frame->session_info;
        s->config->Write("/UserPreferences/AutoSeparateSheets", false);
        window_test_answers answers;
        answers.answer = [&](const std::string&) {
            screenshot_message_box(std::string("erase_default_") +
                                   (r.organizer ? "organizer" : "estimator") + ".png");
            return r.answer;
        };
        bool named = false;
        open_arrange_sheets(frame, [&](wxWindow* a) {
            window_test_click(a, "auto_separate");
            window_test_when_shown("DLG_NewVolumeName", [&](wxWindow* n) {
                window_test_type(n, "new_volume_name", "Architectural");
                window_test_click(n, "set_default");
                EXPECT_TRUE(answers.texts.empty());
                window_test_type(n, "new_volume_name", "");
                s->organizer_mode = r.organizer;
                window_test_click(n, "set_default");
                s->organizer_mode = 0;
                named = true;
                window_test_when_shown("DLG_ArrangeSheets", [&](wxWindow* again) {
                    close_select_sheet_when_back();
                    window_test_click(again, "ID_close_arrangesheets");
                });
                window_test_click(n, "ID_close_newvolname");
            });
            window_test_click(a, "ID_arrangesheets_separate");
        });
        EXPECT_TRUE(settled(frame, closings, 1, [&] { return named; }));
        EXPECT_EQ(std::vector<std::string>{"Do you want to erase the current\ndefault for \"A\" "
                                           "which is:\nArchitectural?"},
                  answers.texts);
        EXPECT_EQ(std::vector<std::string>{r.caption}, answers.captions);
        char stored[501] = "";
        volume_tweak__load_def_vol_name(s, "A", stored, sizeof stored);
        EXPECT_STREQ(r.kept, stored);
        s->auto_separate_sheets = 0;
    }
}

TEST(ArrangeSheetsWindow, ItsSheetListStaysWithTheProject)
{
    const int closings = select_sheet_closings;
    KendavorFrame* frame = open_project({"A101", "A102", "S101", "A103"});
    bool arranged = false;
    open_arrange_sheets(frame, [&](wxWindow* a) {
        arranged = true;
        close_select_sheet_when_back();
        window_test_click(a, "ID_close_arrangesheets");
    });
    ASSERT_TRUE(settled(frame, closings, 1, [&] { return arranged; }));
    // Checked in as the Document Center does before it checks another out:
    // the next project shows its own sheets, not the arranged ones.
    project_checkin(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, 0,
                    frame);
    open_project({"B-201", "B-202"});
    ASSERT_EQ(2, frame->frame_info.sheet_ct);
    EXPECT_STREQ("B-201", frame->frame_info.sheets[0].description);
    EXPECT_STREQ("B-202", frame->frame_info.sheets[1].description);
}

namespace {

// Adds the volume "Plans B" (its row in *second) holding copies of the
// first volume's sheets from row `first` to its last, named B-201, B-202
// and so on, their sheet ids raised by 100. True when stored.
bool add_copied_volume(KendavorFrame* frame, int first, int* second)
{
    ::session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    if (volume_aux__new_local_volume(s, second, "Plans B") <= 0)
        return false;
    f->pending_sheets = s->local_volumes[0].sheets;
    f->pending_sheet_ct = s->local_volumes[0].sheet_count;
    const int last = f->pending_sheet_ct - 1;
    const int copied = volume_aux__move_local_sheets(s, f, last, first, *second, 100);
    f->pending_sheets = nullptr;
    f->pending_sheet_ct = 0;
    if (copied != 1)
        return false;
    for (int k = 0; k <= last - first; k++)
        util_strncpy(s->local_volumes[*second].sheets[k].description,
                     ("B-20" + std::to_string(k + 1)).c_str(), 204);
    return volume_aux__edit_end(s) == 1;
}

// A project whose plan volume holds four sheets and whose second volume,
// "Plans B", copies of the last two named B-201 and B-202 (its row in
// *second); Arrange Sheets opened on the first volume and closed, which
// leaves its list of that volume's four sheets pending. Null on failure.
KendavorFrame* arranged_beside_a_second_volume(int* second)
{
    const int closings = select_sheet_closings;
    KendavorFrame* frame = open_project({"A101", "A102", "S101", "A103"});
    frame_info* f = &frame->frame_info;
    if (!add_copied_volume(frame, 2, second))
        return nullptr;

    bool arranged = false;
    open_arrange_sheets(
        frame,
        [&](wxWindow* a) {
            arranged = true;
            EXPECT_EQ(4, f->pending_sheet_ct);
            close_select_sheet_when_back();
            window_test_click(a, "ID_close_arrangesheets");
        },
        0);
    if (!settled(frame, closings, 1, [&] { return arranged; }))
        return nullptr;
    return frame;
}

} // namespace

TEST(ArrangeSheetsWindow, ItsSheetListStaysWithTheArrangedVolume)
{
    int second = -1;
    KendavorFrame* frame = arranged_beside_a_second_volume(&second);
    ASSERT_NE(nullptr, frame);
    frame_info* f = &frame->frame_info;
    // The second volume chosen and viewed in Select Sheet shows its own
    // sheets, not the list Arrange Sheets left behind.
    const int closings = select_sheet_closings;
    bool chosen = false;
    open_select_sheet(frame, [&](wxWindow* w) {
        window_test_select_row(w, "ID_volumes_list", second);
        window_test_select_row(w, "ID_sheets_list", 0);
        chosen = true;
        window_test_click(w, "ID_open_sheet");
    });
    ASSERT_TRUE(settled(frame, closings, 0, [&] { return chosen; }));
    EXPECT_STREQ("Plans B", f->volume_name);
    ASSERT_EQ(2, f->sheet_ct);
    EXPECT_STREQ("B-201", f->sheets[0].description);
    EXPECT_STREQ("B-202", f->sheets[1].description);
}

TEST(ArrangeSheetsWindow, ItsSheetListStaysWithTheArrangedVolumeInPeek)
{
    int second = -1;
    KendavorFrame* frame = arranged_beside_a_second_volume(&second);
    ASSERT_NE(nullptr, frame);
    window_driver_new_peek();
    PeekFrame* peek = frame->peek_frame;
    ASSERT_NE(nullptr, peek);
    // Select Sheet's Peek on the second volume: the Peek window shows that
    // volume's sheets, and the main window keeps the arranged one.
    const int closings = select_sheet_closings;
    bool peeked = false;
    open_select_sheet(frame, [&](wxWindow* w) {
        window_test_select_row(w, "ID_volumes_list", second);
        window_test_select_row(w, "ID_sheets_list", 1);
        peeked = true;
        window_test_click(w, "ID_peek");
    });
    ASSERT_TRUE(settled(frame, closings, 0, [&] { return peeked && peek->IsShown(); }));
    EXPECT_STREQ("Plans B", peek->frame_info.volume_name);
    ASSERT_EQ(2, peek->frame_info.sheet_ct);
    EXPECT_STREQ("B-201", peek->frame_info.sheets[0].description);
    EXPECT_STREQ("B-202", peek->frame_info.sheets[1].description);
    EXPECT_STREQ("B-202", peek->view.sheet_desc);
    EXPECT_EQ(4, frame->frame_info.sheet_ct);
}

namespace {

// Loads the volume at `row` into the main window and shows its first sheet.
bool load_volume(KendavorFrame* frame, int row)
{
    ::session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    return volume__set(s, f, &frame->view, &frame->vector, row, 0, frame, frame) == 1 &&
           volume_sheet__set(s, 0, f, &frame->view, &frame->vector, 0, 0, nullptr) >= 0;
}

// Puts a group with one rectangle on each of `sheet_ids` of the volume at
// `row` and writes the volume's measurement file (the volume is unloaded).
bool measure_volume(KendavorFrame* frame, int row, const std::vector<int>& sheet_ids)
{
    if (!load_volume(frame, row))
        return false;
    vector_saved* store = meas_modify__current_store(&frame->vector);
    for (int id : sheet_ids) {
        fixture_add_scale(store, id, 150, 1.0);
        const int group = store->last_group_id + 1;
        fixture_add_group(store, group, id);
        fixture_add_measure(store, group, MEASURE_TOOL_RECTANGLE, 1.0, {{10, 10}, {200, 300}});
    }
    store->modified = 1;
    volume_aux__unload_volume(&frame->session_info, &frame->frame_info, &frame->view,
                              &frame->vector, 0);
    return true;
}

// The groups on `sheet_id` in the measurement file (phase 0) of the volume
// `volume_id`, read from disk as the program reads it; -1 without a file.
int groups_stored(KendavorFrame* frame, int volume_id, int sheet_id)
{
    vector_saved* store = meas_write__load_phase_store(&frame->session_info, 0, volume_id,
                                                         &frame->frame_info);
    if (!store)
        return -1;
    int groups = 0, items = 0, measures = 0, annotations = 0;
    vector_saved__sheet_counts(store, sheet_id, &groups, &items, &measures, &annotations);
    vector_saved__free(store);
    return groups;
}

// Arrange Sheets over volume row `volume` with the list rows `rows` chosen,
// then Delete, every question answered Yes; the questions asked.
lines delete_in_arrange_sheets(KendavorFrame* frame, long volume, const std::vector<long>& rows)
{
    const int closings = select_sheet_closings;
    window_test_answers answers;
    bool pressed = false;
    open_arrange_sheets(
        frame,
        [&](wxWindow* a) {
            window_test_click(a, "unselect_sheets");
            for (long row : rows)
                window_test_select_row(a, "ID_arrangesheets_list", row);
            EXPECT_EQ(rows, selected_rows(a, "ID_arrangesheets_list"));
            pressed = true;
            close_select_sheet_when_back();
            window_test_click(a, "ID_arrangesheets_delete");
        },
        volume);
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return pressed; }));
    return answers.texts;
}

} // namespace

// Delete deletes the rows of the volume Arrange Sheets lists, with their
// take-off, whichever volume the main window has loaded (or none); the
// loaded volume's sheets, files and measurements stay.
TEST(ArrangeSheetsWindow, DeleteTakesTheListedVolumesSheetsWhateverIsLoaded)
{
    std::string folder;
    KendavorFrame* frame = open_project({"A101", "A102", "S101", "A103"}, &folder);
    ::session_info* s = &frame->session_info;
    int second = -1;
    ASSERT_TRUE(add_copied_volume(frame, 1, &second));   // B-201, B-202, B-203
    const int plans_id = s->local_volumes[0].volume_id;
    lines plans_files;
    for (int k = 0; k < s->local_volumes[0].sheet_count; k++)
        plans_files.push_back(s->local_volumes[0].sheets[k].file_name);
    const int b_id = s->local_volumes[second].volume_id;
    std::vector<int> a_ids, b_ids;
    stored_names(frame, &a_ids);
    for (int k = 0; k < 3; k++)
        b_ids.push_back(s->local_volumes[second].sheets[k].sheet_id);
    ASSERT_TRUE(measure_volume(frame, second, b_ids));
    ASSERT_TRUE(measure_volume(frame, 0, a_ids));
    auto plans_untouched = [&] {
        EXPECT_EQ((lines{"A101", "A102", "S101", "A103"}), stored_names(frame));
        for (size_t k = 0; k < a_ids.size(); k++) {
            EXPECT_EQ(1, groups_stored(frame, plans_id, a_ids[k])) << a_ids[k];
            EXPECT_TRUE(path_exists(folder + "/" + plans_files[k])) << plans_files[k];
        }
    };
    auto b_names = [&] {
        lines names;
        const volume_record& b = s->local_volumes[second];
        for (int k = 0; s->local_volume_count > second && k < b.sheet_count; k++)
            names.push_back(b.sheets[k].description);
        return names;
    };
    const std::string sheet_question =
        "Are you sure you want to delete the selected sheet?\n\n(with 1 GROUPS, 0 ITEMS, 1 "
        "MEASUREMENTS\nand 0 ANNOTATIONS)";

    // The first volume loaded in the main window, the second arranged.
    ASSERT_TRUE(load_volume(frame, 0));
    EXPECT_EQ((lines{sheet_question}), delete_in_arrange_sheets(frame, second, {0}));
    EXPECT_EQ((lines{"B-202", "B-203"}), b_names());
    EXPECT_EQ(0, groups_stored(frame, b_id, b_ids[0]));
    EXPECT_EQ(1, groups_stored(frame, b_id, b_ids[1]));
    plans_untouched();
    // Shown afterwards, the volume has what is left.
    ASSERT_TRUE(load_volume(frame, second));
    ASSERT_EQ(2, frame->frame_info.sheet_ct);
    EXPECT_STREQ("B-202", frame->frame_info.sheets[0].description);
    EXPECT_STREQ("B-203", frame->frame_info.sheets[1].description);

    // Nothing loaded.
    volume_aux__unload_volume(s, &frame->frame_info, &frame->view, &frame->vector, 0);
    EXPECT_EQ((lines{sheet_question}), delete_in_arrange_sheets(frame, second, {0}));
    EXPECT_EQ((lines{"B-203"}), b_names());
    EXPECT_EQ(0, groups_stored(frame, b_id, b_ids[1]));
    EXPECT_EQ(1, groups_stored(frame, b_id, b_ids[2]));
    plans_untouched();

    // Every row of the arranged volume: that volume goes, not the loaded one.
    ASSERT_TRUE(load_volume(frame, 0));
    const lines asked = delete_in_arrange_sheets(frame, second, {0});
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(0u, asked[0].find("Are you sure you want to delete the selected volume?")) << asked[0];
    EXPECT_EQ(1, s->local_volume_count);
    EXPECT_EQ(-1, groups_stored(frame, b_id, b_ids[2]));
    plans_untouched();
    const std::string xml = file_text(folder + "/project.xml");
    EXPECT_EQ(std::string::npos, xml.find("Plans B"));
    EXPECT_NE(std::string::npos, xml.find("A101"));
}

TEST(ArrangeSheetsWindow, ClicksOnTwoRowsSelectTheBlockBetween)
{
    const int closings = select_sheet_closings;
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = open_project({"A-101", "A-102", "A-103", "A-104", "A-105"});
    bool done = false;
    open_arrange_sheets(frame, [&](wxWindow* a) {
        auto* list = window_test_control<KendavorGenericList>(a, "ID_arrangesheets_list");
        window_test_click(a, "unselect_sheets");
        window_test_pump(100);
        wxUIActionSimulator mouse;
        for (long row : {1L, 3L}) {
            wxRect rect;
            list->GetItemRect(row, rect);
            // The rectangle is relative to the list control (below its header).
            const wxPoint at = list->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2));
            mouse.MouseMove(at);
            window_test_pump(50);
            mouse.MouseClick();
            window_test_pump(150);
        }
        EXPECT_EQ((std::vector<long>{1, 2, 3}), selected_rows(a, "ID_arrangesheets_list"));
        EXPECT_TRUE(control_enabled(a, "arr_append_descs"));
        EXPECT_TRUE(control_enabled(a, "ID_sh_move_top"));
        EXPECT_TRUE(control_enabled(a, "ID_sh_move_bottom"));
        done = true;
        close_select_sheet_when_back();
        window_test_click(a, "ID_arrangesheets_continue");
    });
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return done; }));
}

TEST(AppendDescsWindow, SelectedRowsGetTheTextAfterOneBlank)
{
    const int closings = select_sheet_closings;
    KendavorFrame* frame = open_project({"A101 Plan", "A102 Plan", "A103 Plan"});
    bool done = false;
    open_arrange_sheets(frame, [&](wxWindow* a) {
        window_test_click(a, "unselect_sheets");
        window_test_select_row(a, "ID_arrangesheets_list", 1);
        window_test_select_row(a, "ID_arrangesheets_list", 2);
        window_test_when_shown("DLG_AppendDescs", [&](wxWindow* d) {
            EXPECT_FALSE(control_enabled(d, "append_descs_save"));
            window_test_type(d, "append_descs_txt", "x");
            EXPECT_TRUE(control_enabled(d, "append_descs_save"));
            window_test_type(d, "append_descs_txt", "");
            EXPECT_FALSE(control_enabled(d, "append_descs_save"));
            window_test_type(d, "append_descs_txt", "2nd Floor");
            kd_screenshot_window(d, "DLG_AppendDescs.png");
            window_test_click(d, "append_descs_save");
        });
        window_test_click(a, "arr_append_descs");
        EXPECT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_AppendDescs); }));
        window_test_pump(100);
        EXPECT_EQ((lines{"A101 Plan", "A102 Plan 2nd Floor", "A103 Plan 2nd Floor"}),
                  list_column(a, "ID_arrangesheets_list", 1));
        EXPECT_TRUE(selected_rows(a, "ID_arrangesheets_list").empty());
        EXPECT_FALSE(control_enabled(a, "arr_append_descs"));
        EXPECT_FALSE(control_enabled(a, "ID_sh_move_up"));
        done = true;
        close_select_sheet_when_back();
        window_test_click(a, "ID_arrangesheets_continue");
    });
    EXPECT_TRUE(settled(frame, closings, 1, [&] { return done; }));
    EXPECT_EQ((lines{"A101 Plan", "A102 Plan 2nd Floor", "A103 Plan 2nd Floor"}),
              stored_names(frame));
}

namespace {

// Separates the arranged block rows first..last of a project of one
// volume "Plans" by action 0 into a new volume named `name`; `after` runs
// in the dialog `back_in` (Arrange Sheets or Select Sheet) that comes back,
// before it is closed.
void separate_rows(KendavorFrame* frame, long first, long last, const std::string& name,
                   const char* back_in, std::function<void(wxWindow*)> after)
{
    const int closings = select_sheet_closings;
    bool done = false;
    const bool to_arrange = std::string(back_in) == "DLG_ArrangeSheets";
    open_arrange_sheets(frame, [&](wxWindow* a) {
        window_test_click(a, "unselect_sheets");
        for (long row = first; row <= last; row++)
            window_test_select_row(a, "ID_arrangesheets_list", row);
        window_test_when_shown("DLG_NewVolumeName", [&](wxWindow* n) {
            window_test_type(n, "new_volume_name", name);
            window_test_when_shown(back_in, [&](wxWindow* w) {
                after(w);
                done = true;
                if (to_arrange) {
                    close_select_sheet_when_back();
                    window_test_click(w, "ID_close_arrangesheets");
                } else {
                    window_test_click(w, "ID_close_sheets");
                }
            });
            window_test_click(n, "ID_new_name_continue");
        });
        window_test_click(a, "ID_arrangesheets_separate");
    });
    EXPECT_TRUE(settled(frame, closings, to_arrange ? 1 : 0, [&] { return done; }, 30000));
}

// The names of every local volume with its sheets, "Plans: A101, A102".
lines volumes_with_sheets(KendavorFrame* frame)
{
    lines out;
    const session_info& s = frame->session_info;
    for (int v = 0; v < s.local_volume_count; v++) {
        std::string line = std::string(s.local_volumes[v].name) + ":";
        for (int i = 0; s.local_volumes[v].sheets && i < s.local_volumes[v].sheet_count; i++)
            line += std::string(i ? ", " : " ") + s.local_volumes[v].sheets[i].description;
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(NewVolumeNameWindow, MovedSheetsFormTheNewVolumeInTheirOrder)
{
    KendavorFrame* frame = open_project({"A101", "A102", "S101"});
    // Arrange Sheets comes back with what is left of its volume.
    separate_rows(frame, 0, 1, "Architectural\nForged 2020-01-01", "DLG_ArrangeSheets",
                  [&](wxWindow* w) {
                      EXPECT_EQ((lines{"S101"}), list_column(w, "ID_arrangesheets_list", 1));
                  });
    // The typed line break never reaches the name.
    EXPECT_EQ((lines{"Plans: S101", "Architectural Forged 2020-01-01: A101, A102"}),
              volumes_with_sheets(frame));
    const std::string recent =
        file_text(std::string(frame->session_info.local_projects_path) + "recent_volumes.txt");
    EXPECT_NE(std::string::npos, recent.find("Architectural Forged 2020-01-01"));
    EXPECT_EQ(std::string::npos, recent.find("\nForged"));
}

TEST(NewVolumeNameWindow, MovingEverySheetDeletesTheEmptiedVolume)
{
    KendavorFrame* frame = open_project({"A101", "A102"});
    // The volume is gone: Select Sheet comes back instead of Arrange Sheets.
    separate_rows(frame, 0, 1, "Second Floor", "DLG_SelectSheet", [](wxWindow*) {});
    EXPECT_EQ((lines{"Second Floor: A101, A102"}), volumes_with_sheets(frame));
}

TEST(NewVolumeNameWindow, ANameOfAnotherCaseAsksAndNoKeepsEverything)
{
    KendavorFrame* frame = open_project({"A101", "A102"});
    window_test_answers answers;
    answers.answer = [](const std::string&) { return wxID_NO; };
    separate_rows(frame, 0, 0, "PLANS", "DLG_ArrangeSheets", [](wxWindow*) {});
    EXPECT_EQ((lines{"There is already a volume with this name.\nContinue?"}), answers.texts);
    EXPECT_EQ((lines{"Plans: A101, A102"}), volumes_with_sheets(frame));
}
