// The Edit Volume and Delete Specs dialogs on the real main frame, reached
// from Select Sheet's Edit Vol: renaming with the number prefix, refusing a
// blank name, deleting one volume or two of three specification documents
// of a real local project folder, and nothing else lost.
#include "tests/windows/volume_projects.h"

#include "tests/support/screen_capture.h"

#include "core/util_file.h"
#include "tests/windows/window_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using names = std::vector<std::string>;

// Inside Select Sheet: chooses volume row `row`, presses Edit Vol and runs
// `act` inside Edit Volume; waits until Edit Volume has closed.
void in_edit_volume(KendavorFrame* frame, wxWindow* select, int row,
                    std::function<void(wxWindow*)> act)
{
    // Edit Vol acts on the selected volume, so the row is chosen before the button is pressed.
    window_test_select_row(select, "ID_volumes_list", row);
    // Both this flag and act are captured by reference, so the function has to stay until the
    // handler has run. A failed ASSERT inside act leaves act alone: the flag is still set
    // afterwards, and the wait below then judges whether the dialog closed.
    bool ran = false;
    // The handler is registered before the click that opens the dialog, so it is already in place
    // when Edit Volume appears.
    window_test_when_shown("DLG_EditVolume", [&](wxWindow* d) {
        act(d);
        ran = true;
    });
    window_test_click(select, "ID_edit_volume");
    // Not being open is also true before the dialog has appeared, so the wait needs the flag as
    // well. An act that leaves Edit Volume open fails here.
    EXPECT_TRUE(window_test_run_until(
        [&] { return ran && !window_test_is_open(frame->DLG_EditVolume); }));
    window_test_pump(100);
}

// `n` characters of four bytes each in UTF-8.
std::string clefs(int n)
{
    // Built from whole characters, the byte length is always 4 * n, so a cut inside a character
    // would show up as a mismatch.
    std::string text;
    for (int i = 0; i < n; i++)
        text += "\xF0\x9D\x84\x9E";
    return text;
}

} // namespace

// Runs four visits to Edit Volume on one project, each starting from the names the previous one
// left. Row 0 is Plans, which the project has besides the two volumes listed here, so Civil is row
// 1 and Electrical row 2.
TEST(EditVolumeWindow, RenamesWithTheNumberPrefixAndRefusesABlankName)
{
    std::string folder;
    KendavorFrame* frame =
        open_volume_project({{"02 - Civil"}, {"03 - Electrical"}}, &folder);
    ASSERT_TRUE(frame);
    session_info* s = &frame->session_info;
    // With both options on, the stored name is the two-digit row number counted from 1, a dash,
    // then the typed name: row 2 gives "03 - ".
    s->auto_number_volumes = 1;
    s->auto_insert_dash = 1;
    // Kept as raw text, so that a Save without a change can be compared byte for byte.
    const std::string xml_before = kd_test_read_file(folder + "/project.xml");
    window_test_answers answers;
    wxImage before;
    ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
        // Opens with the name proper; Save without a change renames nothing.
        in_edit_volume(frame, select, 2, [&](wxWindow* d) {
            // The stored name is "03 - Electrical"; the field leaves the prefix out, so saving
            // cannot add it a second time.
            EXPECT_EQ("Electrical", control_value(d, "ID_volume_name"));
            EXPECT_EQ("Delete Volume", control_label(d, "ID_EditVolumeDelete"));
            EXPECT_FALSE(control_shown(d, "ID_EditVolumeDeleteSpecs"));
            kd_screenshot_window(d, "DLG_EditVolume.png", &before);
            window_test_click(d, "ID_EditVolumeSave");
        });
        EXPECT_EQ(xml_before, kd_test_read_file(folder + "/project.xml"));

        // Blanks are refused and the dialog stays; a real name is stored
        // with its prefix, in the store and the row.
        in_edit_volume(frame, select, 2, [&](wxWindow* d) {
            window_test_type(d, "ID_volume_name", "   ");
            window_test_click(d, "ID_EditVolumeSave");
            EXPECT_TRUE(window_test_is_open(d));
            // This count and the dialog still being open belong together: the refusal gives one
            // message and leaves the field ready for another try.
            ASSERT_EQ(1u, answers.texts.size());
            EXPECT_EQ("Volume Name can not be blank", answers.texts[0]);
            // The blanks around the word are trimmed before the prefix goes on, giving "03 -
            // Lighting".
            window_test_type(d, "ID_volume_name", "  Lighting ");
            window_test_click(d, "ID_EditVolumeSave");
        });
        // Plans still has no prefix: a rename numbers the edited volume, not its neighbours.
        EXPECT_EQ((names{"Plans", "02 - Civil", "03 - Lighting"}), stored_volume_names(folder));
        // A position of 0 means the row text begins with the name; whatever follows it in the cell
        // is not checked.
        EXPECT_EQ(0u, volume_list_column(select, "ID_volumes_list", 1)[2].find("03 - Lighting"));
        EXPECT_NE(std::string::npos,
                  kd_test_read_file(std::string(s->local_projects_path) + "recent_volumes.txt")
                      .find("Lighting"));

        // The field takes 100 characters; 400 bytes of them are cut to 300
        // bytes, at a character's end, before the prefix.
        in_edit_volume(frame, select, 0, [&](wxWindow* d) {
            window_test_type(d, "ID_volume_name", clefs(100));
            window_test_click(d, "ID_EditVolumeSave");
        });
        // 300 bytes / 4 bytes per character = 75 characters. The five bytes of "01 - " come on top
        // of the limit, so the stored name is 305 bytes long.
        EXPECT_EQ("01 - " + clefs(75), stored_volume_names(folder)[0]);

        // The close button discards what was typed.
        in_edit_volume(frame, select, 1, [&](wxWindow* d) {
            EXPECT_EQ("Civil", control_value(d, "ID_volume_name"));
            window_test_type(d, "ID_volume_name", "Nothing");
            window_test_click(d, "ID_close_edit_vol");
        });
        window_test_click(select, "ID_close_sheets");
    }));
    EXPECT_EQ((names{"01 - " + clefs(75), "02 - Civil", "03 - Lighting"}),
              stored_volume_names(folder));
    // Still the one message from the blank name: neither the cut nor the discarded text raised
    // another.
    EXPECT_EQ(1u, answers.texts.size());
    s->auto_number_volumes = 0;
    s->auto_insert_dash = 0;
}

TEST(EditVolumeWindow, DeleteVolumeRemovesOnlyThatVolume)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project({{"Civil"}, {"Electrical"}}, &folder);
    ASSERT_TRUE(frame);
    // Both cases use the same project, so the order matters: the declined one has to leave Civil
    // in place for the accepted one to delete.
    struct {
        int answer;
        names left;
    } cases[] = {
        {wxID_NO, {"Plans", "Civil", "Electrical"}},  // declined: nothing goes
        {wxID_YES, {"Plans", "Electrical"}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case makes texts[0] the question asked in this pass.
        window_test_answers answers;
        answers.answer = [&](const std::string&) { return c.answer; };
        ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
            in_edit_volume(frame, select, 1, [&](wxWindow* d) {
                window_test_click(d, "ID_EditVolumeDelete");
            });
            // The helper returns once Edit Volume has closed, which does not by itself show that
            // the question was asked, so that is waited for separately.
            ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
            window_test_pump(200);
            EXPECT_EQ("Are you sure you want to delete the selected volume?", answers.texts[0]);
            if (c.answer == wxID_YES) {
                const names rows = volume_list_column(select, "ID_volumes_list", 1);
                ASSERT_EQ(2u, rows.size());
                EXPECT_EQ(0u, rows[0].find("Plans"));
                EXPECT_EQ(0u, rows[1].find("Electrical"));
                // After the deletion no neighbouring row takes over the selection, so the sheet
                // list is empty and the buttons that need a volume are disabled.
                EXPECT_TRUE(volume_list_selected(select, "ID_volumes_list").empty());
                EXPECT_EQ(0, window_test_control<wxGenericListCtrl>(select, "ID_sheets_list")
                                 ->GetItemCount());
                EXPECT_FALSE(volume_control_enabled(select, "ID_import_more_documents"));
                EXPECT_FALSE(volume_control_enabled(select, "ID_edit_volume"));
            }
            window_test_click(select, "ID_close_sheets");
        }));
        EXPECT_EQ(c.left, stored_volume_names(folder));
        // The plan sheets of the volume left alone are all still there.
        EXPECT_TRUE(path_exists(folder + "/1_plans_0001.tif"));
        EXPECT_TRUE(path_exists(folder + "/1_plans_0002.tif"));
    }
}

TEST(DeleteSpecsWindow, DeletesTheTwoChosenOfThreeDocuments)
{
    std::string folder;
    KendavorFrame* frame = open_volume_project(
        {{"Spec A", true}, {"Spec B", true}, {"Civil"}, {"Spec C", true}}, &folder);
    ASSERT_TRUE(frame);
    // Index 0 is Plans, so the specifications are at 1, 2 and 4, with Civil at 3. The paths are
    // copied into strings now, because the deletion changes the volume list they are read from.
    const volume_record* volumes = frame->session_info.local_volumes;
    const std::string a = folder + "/" + volumes[1].file_base,
                      b = folder + "/" + volumes[2].file_base,
                      c = folder + "/" + volumes[4].file_base;
    window_test_answers answers;
    wxImage before;
    ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
        // Registered ahead of the Edit Volume visit, since it is a click inside that visit that
        // leads to this dialog.
        window_test_when_shown("DLG_DeleteSpecs", [&](wxWindow* d) {
            // Plans and Civil are left out, so rows here differ from those in Select Sheet: Spec B
            // is row 2 there and row 1 here, and Spec C is row 4 there and row 2 here.
            EXPECT_EQ((names{"Spec A", "Spec B", "Spec C"}),
                      volume_list_column(d, "ID_delete_specs_list", 1));
            // The document chosen in Select Sheet comes preselected.
            EXPECT_EQ((std::vector<long>{1}), volume_list_selected(d, "ID_delete_specs_list"));
            EXPECT_TRUE(volume_control_enabled(d, "ID_delete_specs_now"));
            // Choosing a second row adds to the selection instead of replacing it.
            window_test_select_row(d, "ID_delete_specs_list", 2);
            window_test_pump(50);
            kd_screenshot_window(d, "DLG_DeleteSpecs.png", &before);
            EXPECT_EQ((std::vector<long>{1, 2}), volume_list_selected(d, "ID_delete_specs_list"));
            window_test_click(d, "ID_delete_specs_now");
        });
        in_edit_volume(frame, select, 2, [&](wxWindow* d) {
            EXPECT_EQ("Delete Spec PDF", control_label(d, "ID_EditVolumeDelete"));
            EXPECT_TRUE(control_shown(d, "ID_EditVolumeDeleteSpecs"));
            window_test_click(d, "ID_EditVolumeDeleteSpecs");
        });
        ASSERT_TRUE(window_test_run_until([&] { return !answers.texts.empty(); }));
        window_test_pump(300);
        window_test_click(select, "ID_close_sheets");
    }));
    // One question covers both documents. No answer function is set here, and the deletion still
    // goes ahead on the recorder's default reply.
    ASSERT_EQ(1u, answers.texts.size()) << ::testing::PrintToString(answers.texts);
    EXPECT_EQ("Are you sure you want to delete\nthe 2 selected pdf files?", answers.texts[0]);
    EXPECT_EQ((names{"Plans", "Spec A", "Civil"}), stored_volume_names(folder));
    // Checks the files on disk as well as the stored names: the unselected document keeps its
    // file, the two deleted ones lose theirs.
    EXPECT_TRUE(path_exists(a));
    EXPECT_FALSE(path_exists(b));
    EXPECT_FALSE(path_exists(c));
    EXPECT_TRUE(path_exists(folder + "/1_plans_0001.tif"));
}

// The delete button follows the selection: disabled with no row chosen, enabled again once all
// are. The dialog is then closed without deleting.
TEST(DeleteSpecsWindow, SelectAllAndDeselectDriveTheDeleteButton)
{
    std::string folder;
    KendavorFrame* frame =
        open_volume_project({{"Spec A", true}, {"Spec B", true}}, &folder);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(volumes_in_select_sheet(frame, [&](wxWindow* select) {
        window_test_when_shown("DLG_DeleteSpecs", [&](wxWindow* d) {
            auto* list = window_test_control<wxGenericListCtrl>(d, "ID_delete_specs_list");
            // The second argument is the new state and the third the mask, so 0 under the selected
            // mask clears just that flag. Row 0 is Spec A, preselected because row 1 was chosen in
            // Select Sheet.
            list->SetItemState(0, 0, wxLIST_STATE_SELECTED);  // the user deselects the row
            window_test_pump(20);
            EXPECT_FALSE(volume_control_enabled(d, "ID_delete_specs_now"));
            window_test_click(d, "select_all_specs");
            EXPECT_EQ((std::vector<long>{0, 1}), volume_list_selected(d, "ID_delete_specs_list"));
            EXPECT_TRUE(volume_control_enabled(d, "ID_delete_specs_now"));
            window_test_click(d, "ID_close_delete_specs");
        });
        in_edit_volume(frame, select, 1, [&](wxWindow* d) {
            window_test_click(d, "ID_EditVolumeDeleteSpecs");
        });
        ASSERT_TRUE(window_test_run_until([&] { return !window_test_is_open(frame->DLG_DeleteSpecs); }));
        window_test_pump(100);
        window_test_click(select, "ID_close_sheets");
    }));
    // Closing deletes nothing.
    EXPECT_EQ((names{"Plans", "Spec A", "Spec B"}), stored_volume_names(folder));
}
