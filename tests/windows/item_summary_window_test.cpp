// The Item Summary and Generate Item Numbers windows on the real main
// frame: reached from the toolbar and the key 5, their lists, options,
// copy and save, the way back to a row's group, numbering items and the
// hand-off to the pricing page. The project has three sheets and two
// phases; its groups and items are put into the phases' stores through the
// measurement model.
#include "tests/core/launch_recorder.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "core/records/summary_row.h"
#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "core/wx/util_wx_clipboard.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/group_create.h"
#include "measure/model/group_items.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "tools/server/kdserver.h"
#include "ui/items/items_rows.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "volume/kds_account.h"
#include "volume/volume_sheet_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace {

using lines = std::vector<std::string>;

vector_saved* store_of(KendavorFrame* frame, int phase)
{
    return meas_modify__phase_store(&frame->vector, phase);
}

// A kept group on sheet `sheet` (index in the volume) of `phase`; its index.
int add_group(KendavorFrame* frame, int phase, int sheet, const char* location,
              const char* work_type = "")
{
    ::vector* v = &frame->vector;
    const int kept = v->current_phase;
    v->current_phase = phase;
    measure_group g{};
    g.sheet_id = frame->frame_info.sheets[sheet].sheet_id;
    util_strncpy(g.location, location, sizeof g.location);
    util_strncpy(g.work_type, work_type, sizeof g.work_type);
    util_strncpy(g.units, "Feet", sizeof g.units);
    g.color = rgb_color{0, 128, 0};
    int n = meas_modify__add_group(v, &g);
    EXPECT_GE(n, 0);
    EXPECT_EQ(1, meas_modify__keep_group(v, n));
    v->current_phase = kept;
    return n;
}

void add_item(KendavorFrame* frame, int phase, int n, const char* item_num,
              const char* description, const char* quantity, double labor = 0,
              const char* units = "Sq. Feet")
{
    ::vector* v = &frame->vector;
    const int kept = v->current_phase;
    v->current_phase = phase;
    measure_item i{};
    i.raw_kind = 1;
    util_strncpy(i.raw_what, "Area", sizeof i.raw_what);
    i.mult_1 = i.mult_2 = i.divisor_1 = i.divisor_2 = 1;
    i.precision = 2;
    util_strncpy(i.item_num, item_num, sizeof i.item_num);
    util_strncpy(i.description, description, sizeof i.description);
    util_strncpy(i.expanded_description, description, sizeof i.expanded_description);
    util_strncpy(i.quantity, quantity, sizeof i.quantity);
    util_strncpy(i.units, units, sizeof i.units);
    util_strncpy(i.raw_units, units, sizeof i.raw_units);  // the file keeps only items with both
    i.labor_unit = labor;
    EXPECT_EQ(1, meas_modify__add_item(v, vector_saved__group_id(store_of(frame, phase), n), &i));
    v->current_phase = kept;
}

// A fresh project of three sheets and two phases, the first phase (the
// working one) shown on its first sheet; the summary's remembered choices
// back at their defaults.
KendavorFrame* open_summary_project(const std::vector<window_test_sheet>& sheets =
                                        std::vector<window_test_sheet>(3))
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    EXPECT_TRUE(window_test_open_project(frame, sheets));
    EXPECT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 0, 0, nullptr));
    EXPECT_EQ(0, frame->vector.basic_mode);
    wxConfigBase* config = frame->session_info.config;
    for (const char* key :
         {"/UserPreferences/Item_Sort", "/UserPreferences/Item_Disp_Phase",
          "/UserPreferences/Item_Disp_Location", "/UserPreferences/Item_Disp_Work_Type",
          "/UserPreferences/Copy_Sheet_Name", "/UserPreferences/Copy_Phase",
          "/UserPreferences/Copy_Location", "/UserPreferences/Copy_Work_Type",
          "/UserPreferences/Copy_Production_Rate", "/UserPreferences/Copy_Completion_Percent",
          "/UserPreferences/ItemsSaveDir"})
        config->DeleteEntry(key);
    frame->session_info.summary_use_generic = 0;
    return frame;
}

// Items on every sheet in both phases: a plain set for the list tests.
void fill_items(KendavorFrame* frame)
{
    int hall = add_group(frame, 0, 0, "Hall", "Paint");
    add_item(frame, 0, hall, "P-1", "Paint walls", "120.50", 0.25);
    add_item(frame, 0, hall, "P-2", "Trim", "40", 3, "Feet");
    int lobby = add_group(frame, 0, 1, "Lobby", "Tile");
    add_item(frame, 0, lobby, "T-1", "Tile floor", "0.00");
    add_group(frame, 0, 1, "Closet");  // no items
    int alt = add_group(frame, 1, 2, "Stair", "Paint");
    add_item(frame, 1, alt, "P-1", "Paint walls", "30.25", 0.25);
}

// Opens the Item Summary with `open` (the toolbar's tool by default), runs
// `act` inside it and runs the loop until `act` has run and the summary is
// gone.
bool in_summary(KendavorFrame* frame, std::function<void(wxWindow*)> act,
                std::function<void()> open = nullptr)
{
    bool ran = false;
    window_test_when_shown("DLG_ItemSummary", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    if (open)
        open();
    else
        send_frame_tool(frame, "ID_Items");
    bool done = window_test_run_until([&] { return ran && !frame->DLG_ItemSummary->IsShown(); });
    window_test_pump(50);
    return done;
}

KendavorGenericList* quantity_list(wxWindow* w)
{
    return window_test_control<KendavorGenericList>(w, "ID_quantity_list");
}

std::string quantity_cell(wxWindow* w, long row, int column)
{
    KendavorGenericList* list = quantity_list(w);
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

// The column `column` of every row of the list.
lines column_of(wxWindow* w, int column)
{
    lines out;
    for (long k = 0; k < quantity_list(w)->GetItemCount(); k++)
        out.push_back(quantity_cell(w, k, column));
    return out;
}

std::string column_title(wxWindow* w, int column)
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    quantity_list(w)->GetColumn(column, item);
    return std::string(item.GetText().utf8_str());
}

// Chooses entry `index` of the radio box `name` as a user's click does.
void choose(wxWindow* w, const char* name, int index)
{
    auto* box = window_test_control<wxRadioBox>(w, name);
    ASSERT_TRUE(box);
    box->SetSelection(index);
    wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
    event.SetInt(index);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

// Selects exactly the rows given (the list sends its selection events).
void select_rows(wxWindow* w, const std::vector<long>& rows)
{
    KendavorGenericList* list = quantity_list(w);
    for (long k = 0; k < list->GetItemCount(); k++)
        list->SetItemState(k, 0, wxLIST_STATE_SELECTED);
    for (long k : rows)
        list->SetItemState(k, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    window_test_pump(20);
}

// A double click on row k as the list reports it.
void activate_row(wxWindow* w, long k)
{
    select_rows(w, {k});
    KendavorGenericList* list = quantity_list(w);
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.m_itemIndex = k;
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
}

std::vector<lines> split_tsv(const std::string& text)
{
    std::vector<lines> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        out.push_back(fields);
    }
    return out;
}

} // namespace

TEST(ItemSummaryWindow, ToolbarAndKeyOpenTheListOfEveryPhase)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    wxImage before;
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        EXPECT_EQ("Item Summary", control_label(w, "item_summary_title"));
        EXPECT_EQ("Plans", control_label(w, "volume_name"));
        // Icon, Sheet, Phase, Location, then Item # ...
        EXPECT_EQ("Sheet", column_title(w, 1));
        EXPECT_EQ("Phase", column_title(w, 2));
        EXPECT_EQ("Location", column_title(w, 3));
        EXPECT_EQ("Item #", column_title(w, 4));
        EXPECT_EQ((lines{"A-101", "A-101", "A-102", "A-102", "A-103"}), column_of(w, 1));
        EXPECT_EQ((lines{"Base", "Base", "Base", "", "Alt 1"}), column_of(w, 2));
        EXPECT_EQ((lines{"P-1", "P-2", "T-1", "", "P-1"}), column_of(w, 4));
        EXPECT_EQ("120.50 Sq. Feet", quantity_cell(w, 0, 6));
        EXPECT_EQ("4", quantity_cell(w, 0, 7));      // production rate of labour 0.25
        EXPECT_EQ("0.333333", quantity_cell(w, 1, 7));
        EXPECT_FALSE(control_enabled(w, "ID_edit_group"));
        EXPECT_FALSE(control_enabled(w, "ID_copy_one"));
        EXPECT_FALSE(control_enabled(w, "gen_item_nums"));
        EXPECT_TRUE(control_enabled(w, "db_out"));
        EXPECT_EQ("Review Item", control_label(w, "ID_review"));
        before = kd_capture_window(w);

        // Combined by item number: the two P-1 rows of both phases are one.
        choose(w, "ID_item_combineby", 5);
        EXPECT_EQ((lines{"P-1", "P-2", "T-1"}), column_of(w, 4));
        EXPECT_EQ("150.75 Sq. Feet", quantity_cell(w, 0, 6));
        EXPECT_EQ((lines{"", "", ""}), column_of(w, 1));
        EXPECT_FALSE(control_enabled(w, "ID_review"));
        EXPECT_FALSE(control_enabled(w, "ID_zeros"));
        EXPECT_FALSE(control_enabled(w, "ID_zero_prod"));
        kd_screenshot_window(w, "DLG_ItemSummary.png", &before);
        window_test_click(w, "ID_close_summary");
    }));
    EXPECT_EQ(0, frame->session_info.summary_row_count);
    EXPECT_EQ(nullptr, frame->session_info.summary_rows);

    // The key 5 of the sheet's shortcuts opens it too, back on the full
    // list. (The shortcut is the frame's; the canvas hands its digit keys
    // to it.)
    ASSERT_TRUE(in_summary(
        frame,
        [&](wxWindow* w) {
            EXPECT_EQ(0, window_test_control<wxRadioBox>(w, "ID_item_combineby")->GetSelection());
            EXPECT_EQ(5, quantity_list(w)->GetItemCount());
            window_test_click(w, "ID_close_summary");
        },
        [&] { frame->CallAfter([frame] { m_key_shortcut('5', frame); }); }));
}

TEST(ItemSummaryWindow, EscapeClosesItAsItsCloseButtonDoes)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        // A row selected, as one is after a look at the list: Escape still
        // closes, it does not go to the row's group.
        select_rows(w, {0});
        w->Raise();
        quantity_list(w)->SetFocus();
        window_test_pump(100);
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
        const bool closed = window_test_run_until([&] { return !window_test_is_open(w); }, 3000);
        EXPECT_TRUE(closed) << "Escape left the Item Summary open";
        if (!closed)
            window_test_click(w, "ID_close_summary");
    }));
    EXPECT_EQ(wxID_CANCEL, frame->DLG_ItemSummary->GetReturnCode());
    EXPECT_EQ(0, frame->session_info.summary_row_count);
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
}

TEST(ItemSummaryWindow, OptionsRebuildTheListAndTheirChoicesAreKept)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        // Sort by item number; zero quantities first.
        choose(w, "ID_item_sort", 4);
        EXPECT_EQ((lines{"", "P-1", "P-1", "P-2", "T-1"}), column_of(w, 4));
        // The row of the group without items has no quantity either, so it
        // stays among the zeros.
        window_test_click(w, "ID_zeros");
        EXPECT_EQ((lines{"", "T-1", "P-1", "P-1", "P-2"}), column_of(w, 4));
        window_test_click(w, "ID_zero_prod");
        EXPECT_EQ((lines{"", "T-1", "P-1", "P-1", "P-2"}), column_of(w, 4));

        // Display columns: all off, then all on; the list's share of width.
        const int width = quantity_list(w)->GetClientSize().GetWidth();
        window_test_click(w, "display_phase");
        window_test_click(w, "display_location");
        EXPECT_EQ("Item #", column_title(w, 2));
        EXPECT_EQ((int)(width * 0.3686), quantity_list(w)->GetColumnWidth(1));
        window_test_click(w, "display_phase");
        window_test_click(w, "display_location");
        window_test_click(w, "display_work_type");
        EXPECT_EQ("Work Type", column_title(w, 4));
        EXPECT_EQ((int)(width * 0.1152), quantity_list(w)->GetColumnWidth(1));
        EXPECT_EQ((int)(width * 0.0845), quantity_list(w)->GetColumnWidth(2));
        EXPECT_EQ("Paint", quantity_cell(w, 2, 4));
        choose(w, "ID_item_combineby", 2);
        window_test_click(w, "ID_close_summary");
    }));
    wxConfigBase* config = frame->session_info.config;
    EXPECT_EQ(4, config->ReadLong("/UserPreferences/Item_Sort", -1));
    EXPECT_TRUE(config->ReadBool("/UserPreferences/Item_Disp_Work_Type", false));

    // Opening again: combine-by and the zero filters start over, the sort
    // and the columns come back.
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        EXPECT_EQ(0, window_test_control<wxRadioBox>(w, "ID_item_combineby")->GetSelection());
        EXPECT_EQ(4, window_test_control<wxRadioBox>(w, "ID_item_sort")->GetSelection());
        EXPECT_FALSE(window_test_control<wxCheckBox>(w, "ID_zeros")->GetValue());
        EXPECT_FALSE(window_test_control<wxCheckBox>(w, "ID_zero_prod")->GetValue());
        EXPECT_TRUE(window_test_control<wxCheckBox>(w, "display_work_type")->GetValue());
        EXPECT_EQ("Item #", column_title(w, 5));
        EXPECT_EQ((lines{"", "P-1", "P-1", "P-2", "T-1"}), column_of(w, 5));
        window_test_click(w, "ID_close_summary");
    }));
}

TEST(ItemSummaryWindow, SelectionDecidesWhatCanBeDone)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        select_rows(w, {0});
        EXPECT_TRUE(control_enabled(w, "ID_copy_one"));
        EXPECT_TRUE(control_enabled(w, "ID_edit_group"));
        EXPECT_TRUE(control_enabled(w, "ID_review"));
        select_rows(w, {3});  // the group without items
        EXPECT_FALSE(control_enabled(w, "ID_copy_one"));
        EXPECT_TRUE(control_enabled(w, "ID_edit_group"));
        select_rows(w, {0, 1});
        EXPECT_FALSE(control_enabled(w, "ID_copy_one"));
        EXPECT_FALSE(control_enabled(w, "ID_edit_group"));
        EXPECT_FALSE(control_enabled(w, "ID_review"));

        // Select Multiple: a plain click toggles; unchecking clears.
        window_test_click(w, "summary_multi");
        EXPECT_TRUE(quantity_list(w)->click_toggles());
        window_test_click(w, "summary_multi");
        EXPECT_FALSE(quantity_list(w)->click_toggles());
        EXPECT_EQ(0, quantity_list(w)->GetSelectedItemCount());
        EXPECT_FALSE(control_enabled(w, "ID_edit_group"));

        // A combined list leads to no group.
        choose(w, "ID_item_combineby", 5);
        activate_row(w, 0);
        window_test_pump(50);
        EXPECT_TRUE(w->IsShown());
        window_test_click(w, "ID_close_summary");
    }));
    window_test_pump(50);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
}

// A row of the second phase leads to its own group: the sheet and the
// phase it was found in are shown first.
TEST(ItemSummaryWindow, RowOfTheSecondPhaseOpensItsGroup)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    int extra = add_group(frame, 1, 2, "Landing");  // the group's index in phase 1 is 1
    add_item(frame, 1, extra, "L-1", "Landing rail", "12");
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        EXPECT_EQ("L-1", quantity_cell(w, 5, 4));
        activate_row(w, 5);
    }));
    // The group's Item Creator asks for the unscaled sheet's scale first.
    ASSERT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    EXPECT_EQ(SCALE_REQUEST_ITEM_CREATOR, frame->vector.scale_resume_action);
    m_measure_scale_close(frame, wxID_CANCEL);
    EXPECT_EQ(2, frame->view.sheet_index);
    EXPECT_EQ(1, frame->vector.current_phase);
    EXPECT_EQ(extra, frame->vector.current_group_index);
    measure_group group;
    ASSERT_EQ(1, vector_saved__get_group(store_of(frame, 1), extra, &group));
    EXPECT_STREQ("Landing", group.location);
    EXPECT_EQ(0, frame->session_info.summary_row_count);

    // Review from the first phase's row: back to phase 0, sheet 1.
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        select_rows(w, {0});
        window_test_click(w, "ID_review");
    }));
    ASSERT_TRUE(window_test_run_until([&] { return frame->session_info.review_mode != 0; }));
    EXPECT_EQ(2, frame->session_info.review_return_to);
    EXPECT_EQ(0, frame->view.sheet_index);
    EXPECT_EQ(0, frame->vector.current_phase);
    EXPECT_EQ(0, frame->vector.current_group_index);
    // Closing all tool windows closes it without reopening the summary.
    frame->m_modeless_close_all(false, false);
    EXPECT_EQ(0, frame->session_info.review_mode);
    EXPECT_FALSE(frame->WIN_Review->IsShown());
}

TEST(ItemSummaryWindow, CopySingleAndCopyQuantityList)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        select_rows(w, {1});
        window_test_click(w, "ID_copy_one");
        wxString text;
        ASSERT_EQ(1, util_wx_clipboard_get(text));
        EXPECT_EQ("40", text);

        window_test_click(w, "copy_sheet_name");
        window_test_click(w, "copy_prod_rate");
        window_test_click(w, "ID_copy_list");
        ASSERT_EQ(1, util_wx_clipboard_get(text));
        EXPECT_EQ((std::vector<lines>{
                      {"A-101", "P-1", "Paint walls", "120.50", "Sq. Feet", "0.25", "4"},
                      {"A-101", "P-2", "Trim", "40", "Feet", "3", "0.33333333"},
                      {"A-102", "T-1", "Tile floor", "0.00", "Sq. Feet", "", ""},
                      {"A-103", "P-1", "Paint walls", "30.25", "Sq. Feet", "0.25", "4"}}),
                  split_tsv(std::string(text.utf8_str())));
        window_test_click(w, "ID_close_summary");
    }));
    wxConfigBase* config = frame->session_info.config;
    EXPECT_TRUE(config->ReadBool("/UserPreferences/Copy_Sheet_Name", false));
    EXPECT_TRUE(config->ReadBool("/UserPreferences/Copy_Production_Rate", false));
    EXPECT_FALSE(config->ReadBool("/UserPreferences/Copy_Phase", true));

    // No item rows: the list says so.
    open_summary_project();
    add_group(frame, 0, 0, "Hall");
    window_test_answers answers;
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
        window_test_click(w, "ID_copy_list");
        window_test_click(w, "ID_close_summary");
    }));
    EXPECT_EQ((lines{"No Items on List"}), answers.texts);
}

TEST(ItemSummaryWindow, SaveAsTsvNeverReplacesAFileUnasked)
{
    KendavorFrame* frame = open_summary_project();
    fill_items(frame);
    const std::string folder = kd_test_make_dir("item_lists");
    const wxString working = wxGetCwd();
    auto save = [&](const std::string& chosen) {
        ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
            window_test_answer_file_dialog(chosen);
            window_test_click(w, "ID_item_summary_save");
            window_test_click(w, "ID_close_summary");
        }));
    };
    struct {
        const char* chosen;
        const char* written;
    } names[] = {{"list", "list.tsv"}, {"list.TSV", "list.TSV"}, {"list.Tsv", "list.Tsv.tsv"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.chosen);
        save(folder + "/" + n.chosen);
        std::string text = kd_test_read_file(folder + "/" + n.written);
        ASSERT_EQ(4u, split_tsv(text).size());
        EXPECT_EQ("P-1\tPaint walls\t120.50\tSq. Feet", split_tsv(text)[0][0] + "\t" +
                                                            split_tsv(text)[0][1] + "\t" +
                                                            split_tsv(text)[0][2] + "\t" +
                                                            split_tsv(text)[0][3]);
        EXPECT_EQ(working, wxGetCwd());
    }
    EXPECT_EQ(wxString::FromUTF8(folder),
              frame->session_info.config->Read("/UserPreferences/ItemsSaveDir", ""));

    // "list" where list.tsv exists: ".tsv" is added after the chooser, so
    // the program itself asks; No keeps the file. (A second list file
    // keeps the chooser's own completion from finishing the typed name.)
    const std::string other = kd_test_make_dir("item_lists_ask");
    const std::string path = other + "/list.tsv";
    ASSERT_EQ(4, util_write_file(path.c_str(), 4, "old\n"));
    ASSERT_EQ(4, util_write_file((other + "/list copy.tsv").c_str(), 4, "old\n"));
    {
        window_test_answers answers;
        answers.answer = [](const std::string&) { return wxID_NO; };
        save(other + "/list");
        ASSERT_EQ(1u, answers.texts.size());
        EXPECT_NE(std::string::npos, answers.texts[0].find("list.tsv"));
        EXPECT_EQ("old\n", kd_test_read_file(path));
    }
    {
        window_test_answers answers;
        answers.answer = [](const std::string&) { return wxID_YES; };
        save(other + "/list");
        EXPECT_EQ(1u, answers.texts.size());
        EXPECT_EQ(4u, split_tsv(kd_test_read_file(path)).size());
    }
    // Cancelled: nothing written, the folder kept.
    save("");
    EXPECT_EQ(working, wxGetCwd());
}

TEST(ItemSummaryWindow, GenerateItemNumbersNumbersAndStoresTheGenerator)
{
    KendavorFrame* frame = open_summary_project();
    session_info* s = &frame->session_info;
    int g = add_group(frame, 0, 0, "Hall");
    add_item(frame, 0, g, "", "Alpha", "1");
    add_item(frame, 0, g, "", "Beta", "2");
    for (int i = 0; i < 3; i++)
        add_item(frame, 0, g, "", "Gamma", "3");
    // The library holds AB100 and AB101; the account's generator is AB100.
    for (const char* number : {"AB100", "AB101"}) {
        measure_item entry{};
        entry.entry_id = number[4] == '0' ? 9000 : 9001;
        util_strncpy(entry.item_num, number, sizeof entry.item_num);
        util_strncpy(entry.description, "Library entry", sizeof entry.description);
        ASSERT_TRUE(library_db__insert_entry(&s->item_db, &entry));
    }
    ASSERT_EQ(1, kds_set_item_num_gen(s, 100, "AB", frame));
    kdserver_clear_requests(window_test_server());

    window_test_answers answers;
    bool numbered = false;
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* summary) {
        EXPECT_TRUE(control_enabled(summary, "gen_item_nums"));
        window_test_when_shown("DLG_GenerateItemNums", [&](wxWindow* w) {
            auto* list = window_test_control<KendavorGenericList>(w, "new_items");
            ASSERT_EQ(3, list->GetItemCount());
            EXPECT_EQ(3, list->GetSelectedItemCount());
            EXPECT_TRUE(list->click_toggles());
            EXPECT_EQ("Next Item #: AB102", control_label(w, "item_num_sample"));
            EXPECT_EQ("102", window_test_control<wxTextCtrl>(w, "item_num_num")->GetValue());
            wxImage before = kd_capture_window(w);
            window_test_type(w, "item_num_prefix", "AB1");
            EXPECT_EQ("Next Item #: <invalid>", control_label(w, "item_num_sample"));
            EXPECT_FALSE(control_enabled(w, "gen_item_nums_go"));
            window_test_type(w, "item_num_prefix", "AB");
            window_test_type(w, "item_num_num", "7");
            EXPECT_EQ("Next Item #: AB7", control_label(w, "item_num_sample"));
            EXPECT_TRUE(control_enabled(w, "gen_item_nums_go"));
            kd_screenshot_window(w, "DLG_GenerateItemNums.png", &before);
            window_test_click(w, "gen_item_nums_go");
            numbered = true;
        });
        window_test_click(summary, "gen_item_nums");
        EXPECT_TRUE(numbered);
        // Only the first Gamma got a number: the button stays.
        EXPECT_TRUE(control_enabled(summary, "gen_item_nums"));
        EXPECT_EQ((lines{"AB7", "AB8", "AB9", "", ""}), column_of(summary, 4));
        window_test_click(summary, "ID_close_summary");
    }));
    EXPECT_EQ((lines{"Successfully added 3 library entries"}), answers.texts);
    // The server keeps the next number to try.
    bool stored = false;
    for (const kdserver_request& r : kdserver_requests(window_test_server()))
        if (r.param("write") == "item_num_gen") {
            EXPECT_EQ("10", r.param("number"));
            EXPECT_EQ("AB", r.param("prefix"));
            stored = true;
        }
    EXPECT_TRUE(stored);
    // The numbered items are entries of the user's own library now.
    for (const char* number : {"AB7", "AB8", "AB9"}) {
        item_db_rows rows;
        EXPECT_GT(library_db__select_by_item_num(&s->item_db, number, &rows), 0) << number;
        item_db__free_rows(&rows);
    }
}

// Two phases carrying one description: each phase's first candidate gets
// a number of its own, stored in its own phase's file; different
// formulas under one description stop the run with nothing changed.
TEST(ItemSummaryWindow, GenerateItemNumbersInEachItemsOwnPhase)
{
    KendavorFrame* frame = open_summary_project();
    session_info* s = &frame->session_info;
    add_item(frame, 0, add_group(frame, 0, 0, "Hall"), "", "Delta", "1");
    add_item(frame, 1, add_group(frame, 1, 1, "Hall"), "", "delta", "2");
    ASSERT_EQ(1, kds_set_item_num_gen(s, 20, "DX", frame));

    window_test_answers answers;
    auto run = [&] {
        ASSERT_TRUE(in_summary(frame, [&](wxWindow* summary) {
            window_test_when_shown("DLG_GenerateItemNums", [&](wxWindow* w) {
                window_test_click(w, "gen_item_nums_go");
            });
            window_test_click(summary, "gen_item_nums");
            window_test_click(summary, "ID_close_summary");
        }));
    };
    run();
    EXPECT_STREQ("DX20", store_of(frame, 0)->items[0].item_num);
    EXPECT_STREQ("DX21", store_of(frame, 1)->items[0].item_num);
    // The second phase's store is on disk already (the main timer writes
    // only the shown phase's).
    EXPECT_FALSE(store_of(frame, 1)->modified);
    EXPECT_NE(std::string::npos, kd_test_read_file(store_of(frame, 1)->path).find("DX21"));

    // Different formulas under one description: stopped, nothing numbered.
    answers.texts.clear();
    int g = add_group(frame, 0, 0, "Attic");
    add_item(frame, 0, g, "", "Epsilon", "1");
    add_item(frame, 1, add_group(frame, 1, 1, "Attic"), "", "Epsilon", "1");
    store_of(frame, 1)->items[store_of(frame, 1)->item_count - 1].mult_1 = 2;
    run();
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_EQ(0u, answers.texts[0].find("This item: \"Epsilon\"\nAppears more than once"));
    EXPECT_STREQ("", store_of(frame, 0)->items[1].item_num);
}

TEST(ItemSummaryWindow, PricingHandOffAsksThenOpensThePricingPage)
{
    KendavorFrame* frame = open_summary_project();
    session_info* s = &frame->session_info;
    int g = add_group(frame, 0, 0, "Hall");
    add_item(frame, 0, g, "", "No number", "5", 0.5);
    add_item(frame, 0, g, "N-1", "", "0.00", 0.5);
    launch_recorder launches;

    // A local project: the first notice only, nothing sent.
    {
        window_test_answers answers;
        kdserver_clear_requests(window_test_server());
        ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
            window_test_click(w, "db_out");
            window_test_click(w, "ID_close_summary");
        }));
        EXPECT_EQ((lines{"To work with a Pricing App, the project must be stored on the "
                         "Kendavor Server."}),
                  answers.texts);
        EXPECT_TRUE(kdserver_requests(window_test_server()).empty());
    }

    // As a server project: the questions in order, No to the first ends it.
    s->project_kind = 1;
    s->project.project_id = 4242;
    {
        window_test_answers answers;
        answers.answer = [](const std::string&) { return wxID_NO; };
        ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
            window_test_click(w, "db_out");
            window_test_click(w, "ID_close_summary");
        }));
        ASSERT_EQ(1u, answers.texts.size());
        EXPECT_EQ(0u, answers.texts[0].find("There is 1 item which has no Item Number."));
        EXPECT_TRUE(recorded_launches().empty());
    }
    // Yes to all; a token of 39 characters is refused, 40 opens the page.
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::set_tag;
    fault.tag = "price_token";
    fault.text = std::string(39, 'a');
    fault.count = 1;
    kdserver_set_fault(window_test_server(), "price_token", fault);
    for (int attempt = 0; attempt < 2; attempt++) {
        window_test_answers answers;
        ASSERT_TRUE(in_summary(frame, [&](wxWindow* w) {
            window_test_click(w, "db_out");
            window_test_click(w, "ID_close_summary");
        }));
        ASSERT_EQ(attempt == 0 ? 4u : 3u, answers.texts.size());
        EXPECT_EQ(0u, answers.texts[0].find("There is 1 item which has no Item Number."));
        EXPECT_EQ(0u, answers.texts[1].find("There is 1 item which has no Item Description."));
        EXPECT_EQ(0u, answers.texts[2].find("There is 1 item which has a quantity of zero."));
        if (attempt == 0) {
            EXPECT_EQ("Error parsing server reply", answers.texts[3]);
            EXPECT_TRUE(recorded_launches().empty());
        }
    }
    ASSERT_EQ(1u, recorded_launches().size());
    const std::string& address = recorded_launches()[0].back();
    EXPECT_EQ(0u, address.find(kdserver_origin(window_test_server()) +
                               "/kds/pricing_token.php?project_token="));
    EXPECT_EQ(40u, address.size() - address.find('=') - 1);
    s->project_kind = 3;
    s->project.project_id = -1;
}

// The whole road: groups measured on the sample sheet by clicks on the
// canvas, the Item Summary opened from the toolbar, the list saved as TSV.
// The file holds each item with its quantity as the store (and so the
// Item Creator) has it.
TEST(ItemSummaryWindow, MeasuredSampleSavedAsTsv)
{
    window_test_sheet sample;
    sample.file = KD_TEST_DATA_DIR "/../../samples/kendavor_sample_a101.tif";
    KendavorFrame* frame = open_summary_project({sample, window_test_sheet()});
    session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    const ::view& w = frame->view;
    ASSERT_EQ(1, meas_modify__set_scale(v, w.sheet_id, 4.0, "Feet", w.xform.image_w,
                                        w.xform.image_h, true));
    struct room {
        const char* item_num;
        const char* description;
        geom_point corners[4];
    } rooms[] = {
        {"09-6800", "Carpet tile", {{600, 1600}, {1800, 1600}, {1800, 2700}, {600, 2700}}},
        {"09-3000", "Ceramic tile", {{2000, 1600}, {2600, 1600}, {2600, 2200}, {2000, 2200}}},
    };
    for (const room& r : rooms) {
        ASSERT_TRUE(group__new(s, w.sheet_id, v));
        measure_item item{};
        item.raw_kind = 1;
        util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
        item.precision = 2;
        util_strncpy(item.item_num, r.item_num, sizeof item.item_num);
        util_strncpy(item.description, r.description, sizeof item.description);
        ASSERT_TRUE(group__add_item(s, v, v->current_group_index, &item, frame));
        v->tool = MEASURE_TOOL_POLYGON;
        vector_measure_on(s, &frame->frame_info, &frame->view, v, false);
        ASSERT_TRUE(v->measuring);
        for (const geom_point& corner : r.corners)
            window_test_click_sheet(frame, corner);
        window_test_click_sheet(frame, r.corners[3], true);
        window_test_pump(100);
        vector__measure_off(s, &frame->frame_info, &frame->view, v, false, false);
    }
    const vector_saved* store = store_of(frame, 0);
    ASSERT_EQ(2, store->item_count);
    for (int m = 0; m < 2; m++)
        EXPECT_GT(items__quantity_value(store->items[m].quantity), 0.0);

    const std::string folder = kd_test_make_dir("sample_lists");
    ASSERT_TRUE(in_summary(frame, [&](wxWindow* summary) {
        window_test_answer_file_dialog(folder + "/takeoff");
        window_test_click(summary, "ID_item_summary_save");
        window_test_click(summary, "ID_close_summary");
    }));
    std::vector<lines> rows = split_tsv(kd_test_read_file(folder + "/takeoff.tsv"));
    ASSERT_EQ(2u, rows.size());
    for (int m = 0; m < 2; m++) {
        EXPECT_EQ((lines{store->items[m].item_num, store->items[m].description,
                         store->items[m].quantity, "Sq. Feet"}),
                  rows[(size_t)m]);
    }
}
