// The Auto-Type dialog on the real main frame: the two regions drawn with
// clicks on the sheet (undo with "3", the zoom the drawing starts at), the
// page read by the real OCR engine from title blocks drawn at test time,
// Approve All and Stop saving names, an engine stand-in that reads
// nothing on one row, the fill levels found on one-bit and colour sheets,
// and drags on the row previews.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/title_block_sheets.h"
#include "tests/windows/turbo_windows.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/util_string.h"
#include "measure/engine/vector_select.h"
#include "ui/sheets/autotype.h"
#include "volume/volume_auto.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

KendavorFrame* open_title_blocks(const std::vector<title_block>& blocks, bool colour = false)
{
    const std::string folder = kd_test_make_dir("autotype_sheets");
    std::vector<window_test_sheet> sheets;
    for (size_t i = 0; i < blocks.size(); i++) {
        window_test_sheet sheet;
        sheet.file = title_block_sheet(folder, (int)i, blocks[i], colour);
        sheet.description = "Sheet " + std::to_string(i + 1);
        sheets.push_back(sheet);
    }
    KendavorFrame* frame = turbo_open_sheets(sheets);
    wxConfigBase* config = frame->session_info.config;
    config->Write("/UserPreferences/AutoInsertDash", true);
    config->Write("/UserPreferences/Auto-Type/FixCase", false);
    frame->session_info.auto_insert_dash = 1;
    util_strncpy(frame->session_info.tesseract_path, "/usr/bin/tesseract",
                 sizeof frame->session_info.tesseract_path);
    return frame;
}

std::string status(KendavorFrame* frame)
{
    return frame->GetStatusBar()->GetStatusText().utf8_string();
}

std::string text(wxWindow* d, int row)
{
    return window_test_control<wxTextCtrl>(d, ("at_text_" + std::to_string(row)).c_str())
        ->GetValue()
        .utf8_string();
}

std::string page_label(wxWindow* d, int row)
{
    return window_test_control<wxStaticText>(d, ("at_pg_" + std::to_string(row)).c_str())
        ->GetLabel()
        .utf8_string();
}

// Row `row`'s text takes the focus, as a click into it gives it.
void focus_row(wxWindow* d, int row)
{
    wxWindow* field = window_test_find_control(d, ("at_text_" + std::to_string(row)).c_str());
    wxFocusEvent event(wxEVT_SET_FOCUS, field->GetId());
    event.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(event);
}

bool row_enabled(wxWindow* d, int row)
{
    return control_enabled(d, ("at_text_" + std::to_string(row)).c_str());
}

// Sends a mouse event of `type` at (x, y) to the preview `name`, as the
// pointer over it does.
void preview_mouse(wxWindow* d, const char* name, wxEventType type, int x, int y)
{
    wxWindow* preview = window_test_find_control(d, name);
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(preview);
    preview->GetEventHandler()->ProcessEvent(event);
}

// Switches Drag Pairs and Drag Following off, so that a drag moves one
// region and only its own row is read again. True when both are off.
bool drag_one_region(KendavorFrame* frame, wxWindow* d)
{
    window_test_click(d, "ID_drag_pairs");
    window_test_click(d, "ID_drag_following");
    return !frame->session_info.autotype_move_both && !autotype_state().drag_following;
}

// Puts back the drag preferences drag_one_region switched off.
void restore_drag_preferences(KendavorFrame* frame)
{
    frame->session_info.config->Write("/UserPreferences/Auto-Type/DragPairs", true);
    frame->session_info.config->Write("/UserPreferences/Auto-Type/DragFollowing", true);
}

TEST(AutoTypeWindow, RegionsDrawnWithUndoThenThePageIsReadAndApproved)
{
    KendavorFrame* frame = open_title_blocks(
        {{"A-101", "FLOOR PLAN", 0}, {"A-102", "ROOF PLAN", 0}, {"A-103", "SITE PLAN", 40}});
    session_info* s = &frame->session_info;
    title_block_start_auto_type(frame);
    EXPECT_EQ(1, s->autotype_stage);
    EXPECT_EQ("First, draw rectangle around sheet number (press \"3\" to Undo)", status(frame));

    // Starting again while drawing changes nothing.
    title_block_start_auto_type(frame);
    EXPECT_EQ(1, s->autotype_stage);

    title_block_draw_number(frame);
    EXPECT_EQ(2, s->autotype_stage);
    EXPECT_EQ("Now draw rectangle around sheet name", status(frame));
    window_test_key_on_canvas(frame, '3');
    EXPECT_EQ(1, s->autotype_stage);
    EXPECT_EQ("First, draw rectangle around sheet number (With two separate clicks, press \"3\" to "
              "Undo)",
              status(frame));

    // The undo kept the first corner: one click finishes the rectangle.
    window_test_click_sheet(frame, {1500, 1030});
    window_test_pump(50);
    EXPECT_EQ(2, s->autotype_stage);
    bool shown = false;
    window_test_answers answers;
    window_test_when_shown("DLG_AutoType", [&](wxWindow* d) {
        shown = true;
        // Row 1 by the detection, rows 2 and 3 by the engine; rows 4-8
        // have no sheet.
        EXPECT_EQ("1   ", page_label(d, 1));
        EXPECT_EQ("3   ", page_label(d, 3));
        EXPECT_EQ("      ", page_label(d, 4));
        EXPECT_EQ("A-101 - FLOOR PLAN", text(d, 1));
        EXPECT_EQ("A-102 - ROOF PLAN", text(d, 2));
        // The third sheet's drawing sits 0.2 in. off: Auto Adjust follows
        // its border.
        window_test_click(d, "ID_auto_adjust");
        EXPECT_EQ("A-103 - SITE PLAN", text(d, 3));
        EXPECT_NEAR(0.2, frame->session_info.autotype_results[2].num_offset[0], 0.03);
        EXPECT_EQ("A-101 - FLOOR PLAN", text(d, 1));
        EXPECT_FALSE(row_enabled(d, 4));
        EXPECT_FALSE(control_enabled(d, "at_stop_8"));
        EXPECT_TRUE(control_enabled(d, "at_advance"));
        EXPECT_EQ("Total Sheets: 3",
                  window_test_control<wxStaticText>(d, "at_total_sheets")->GetLabel().utf8_string());
        kd_screenshot_window(d, "DLG_AutoType.png");
        window_test_type(d, "at_text_2", "A-102 - ROOF");
        window_test_click(d, "at_advance");
    }, 120000);
    // The second rectangle starts the work after the click has ended.
    title_block_draw_name(frame);
    EXPECT_TRUE(window_test_run_until([&] { return shown && !frame->DLG_AutoType->IsModal(); },
                                      120000));
    EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    EXPECT_EQ((turbo_lines{"A-101 - FLOOR PLAN", "A-102 - ROOF", "A-103 - SITE PLAN"}),
              turbo_stored_names(frame));
    // Closing other than by Stop clears the regions.
    EXPECT_EQ(0, s->autotype_stage);
    geom_rect r;
    EXPECT_FALSE(vector_select__region(&frame->vector, TITLE_SHEET_W, TITLE_SHEET_H, &r, 0) && r.width > 0);
}

TEST(AutoTypeWindow, DrawingStartsAtHalfZoomFromAFarZoomOut)
{
    // A sheet large enough that the canvas shows it whole below 0.3.
    window_test_sheet big;
    big.width = 6000;
    big.height = 4000;
    KendavorFrame* frame = window_test_frame();
    frame->m_modeless_close_all(false, false);
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_open_project(frame, {big}));
    frame->view.xform.zoom = 0.3;
    title_block_start_auto_type(frame);
    EXPECT_DOUBLE_EQ(0.5, frame->view.xform.zoom);
    vector_select__end(&frame->vector, true);
    volume_auto__clear_rects(&frame->session_info, &frame->frame_info, &frame->vector);
    EXPECT_EQ("", status(frame));
}

// An engine stand-in: one word per image, except the second image of the
// number run, which reads nothing (confidence 0).
void engine_reading_nothing_on_second_number(KendavorFrame* frame)
{
    const std::string folder = kd_test_make_dir("autotype_engine");
    const std::string path = folder + "/fake_tesseract";
    kd_test_write_file(
        path,
        "#!/bin/sh\n"
        "n=$(wc -l < \"${11}\")\n"
        "printf 'level\\tpage_num\\tblock_num\\tpar_num\\tline_num\\tword_num\\tleft\\ttop"
        "\\twidth\\theight\\tconf\\ttext\\n' > \"${12}.tsv\"\n"
        "i=1; while [ $i -le $n ]; do\n"
        "printf '1\\t%d\\t0\\t0\\t0\\t0\\t0\\t0\\t9\\t9\\t-1\\t\\n' $i >> \"${12}.tsv\"\n"
        "case \"${12}\" in *tess_num) [ $i -eq 2 ] && { i=$((i+1)); continue; } ;; esac\n"
        "printf '5\\t%d\\t1\\t1\\t1\\t1\\t0\\t0\\t9\\t9\\t%d\\tW%d\\n' $i $((90 - i)) $i >> "
        "\"${12}.tsv\"\n"
        "i=$((i+1)); done\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    // Language data in place, so that no language look-up runs the stand-in.
    const std::string data = std::string(frame->session_info.cache_path) + "tessdata";
    std::filesystem::create_directories(data);
    if (!std::filesystem::exists(data + "/eng.traineddata"))
        kd_test_write_file(data + "/eng.traineddata", "stand-in data");
    util_strncpy(frame->session_info.tesseract_path, path.c_str(),
                 sizeof frame->session_info.tesseract_path);
}

// Starts Auto-Type on `frame`'s sheets, draws both regions and runs `act`
// in the dialog once it shows; waits until the dialog has ended (`act` ends
// it) with the messages `expected` shown.
void on_page(KendavorFrame* frame, const std::function<void(KendavorFrame*, wxWindow*)>& act,
             const std::vector<std::string>& expected = {})
{
    window_test_answers answers;
    title_block_start_auto_type(frame);
    title_block_draw_number(frame);
    bool done = false;
    window_test_when_shown("DLG_AutoType", [&](wxWindow* d) {
        done = true;
        act(frame, d);
    }, 120000);
    title_block_draw_name(frame);
    EXPECT_TRUE(window_test_run_until([&] { return done && !frame->DLG_AutoType->IsModal(); },
                                      120000));
    EXPECT_EQ(expected, answers.texts);
}

// `on_page` over `sheets` title-block sheets read by the stand-in engine.
void on_stand_in_page(int sheets, const std::function<void(KendavorFrame*, wxWindow*)>& act,
                      const std::vector<std::string>& expected = {})
{
    KendavorFrame* frame =
        open_title_blocks(std::vector<title_block>(sheets, title_block{"A-101", "FLOOR PLAN", 0}));
    engine_reading_nothing_on_second_number(frame);
    on_page(frame, act, expected);
}

// The detection's fill run settles both fill levels whatever the sheet's
// colour: a colour scan is cut to one-bit test images like any other.
TEST(AutoTypeWindow, DetectionChoosesFillLevelsOnOneBitAndColourSheets)
{
    for (bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour sheet" : "one-bit sheet");
        KendavorFrame* frame = open_title_blocks({{"A-101", "FLOOR PLAN", 0}}, colour);
        ASSERT_EQ(!colour, frame->view.images.is_mono != 0);
        on_page(frame, [&](KendavorFrame* f, wxWindow* d) {
            EXPECT_EQ("A-101 - FLOOR PLAN", text(d, 1));
            EXPECT_GT(f->session_info.num_fill_level, 0);
            EXPECT_GT(f->session_info.desc_fill_level, 0);
            kd_screenshot_window(d, colour ? "DLG_AutoType_colour_sheet.png"
                                           : "DLG_AutoType_one_bit_sheet.png");
            window_test_click(d, "ID_close_auto_type");
        });
    }
}

TEST(AutoTypeWindow, UnreadRowHoldsTheRowsBelowUntilAccepted)
{
    on_stand_in_page(5, [](KendavorFrame*, wxWindow* d) {
        // Row 3 is the second row the engine read: nothing.
        EXPECT_TRUE(row_enabled(d, 3));
        EXPECT_FALSE(row_enabled(d, 4));
        EXPECT_FALSE(control_enabled(d, "at_stop_5"));
        EXPECT_FALSE(control_enabled(d, "at_advance"));
        focus_row(d, 3);
        EXPECT_TRUE(row_enabled(d, 4));
        EXPECT_TRUE(row_enabled(d, 5));
        EXPECT_TRUE(control_enabled(d, "at_advance"));
        window_test_click(d, "ID_close_auto_type");
    });
}

TEST(AutoTypeWindow, ApproveAllSavesAPageOfEightThenReadsTheNext)
{
    KendavorFrame* frame = nullptr;
    turbo_lines page_one;
    on_stand_in_page(10, [&](KendavorFrame* f, wxWindow* d) {
        frame = f;
        focus_row(d, 3);
        ASSERT_TRUE(control_enabled(d, "at_advance"));
        for (int row = 1; row <= 8; row++)
            page_one.push_back(text(d, row));
        window_test_click(d, "at_advance");
        // Rows 9 and 10, counted from the view's sheet, by the engine alone.
        EXPECT_EQ("9   ", page_label(d, 1));
        EXPECT_EQ("10   ", page_label(d, 2));
        EXPECT_EQ("      ", page_label(d, 3));
        EXPECT_EQ(2, f->session_info.autotype_result_count);
        EXPECT_FALSE(control_enabled(d, "at_advance"));   // the stand-in read nothing on row 2
        focus_row(d, 2);
        window_test_click(d, "at_advance");
    });
    ASSERT_TRUE(frame);
    const turbo_lines names = turbo_stored_names(frame);
    ASSERT_EQ(10u, names.size());
    EXPECT_EQ(page_one, turbo_lines(names.begin(), names.begin() + 8));
    EXPECT_NE("Sheet 9", names[8]);
}

TEST(AutoTypeWindow, StopSavesTheRowsAboveAndOpensZizarAvirOnItsSheet)
{
    KendavorFrame* frame = nullptr;
    on_stand_in_page(6, [&](KendavorFrame* f, wxWindow* d) {
        frame = f;
        window_test_type(d, "at_text_1", "N-1");
        window_test_type(d, "at_text_2", "N-2");
        focus_row(d, 3);
        window_test_type(d, "at_text_3", "N-3");
        window_test_type(d, "at_text_4", "N-4");
        window_test_click(d, "at_stop_5");
    });
    ASSERT_TRUE(frame);
    EXPECT_TRUE(window_test_run_until([&] { return frame->WIN_TurboEdit->IsShown(); }, 10000));
    EXPECT_EQ(4, frame->view.sheet_index);
    EXPECT_EQ((turbo_lines{"N-1", "N-2", "N-3", "N-4", "Sheet 5", "Sheet 6"}),
              turbo_stored_names(frame));
    // The regions stay for a resume.
    geom_rect r;
    EXPECT_TRUE(vector_select__region(&frame->vector, TITLE_SHEET_W, TITLE_SHEET_H, &r, 1) && r.width > 0);
    frame->m_modeless_close_all(false, false);
    volume_auto__clear_rects(&frame->session_info, &frame->frame_info, &frame->vector);
}

TEST(AutoTypeWindow, DragsMoveOnlyFilledRowsAndOnlyOnTheirOwnPreview)
{
    KendavorFrame* frame = nullptr;
    on_stand_in_page(4, [&](KendavorFrame* f, wxWindow* d) {
        frame = f;
        session_info* s = &f->session_info;
        ASSERT_TRUE(drag_one_region(f, d));
        // A button down on row 3's number preview reaches row 3 alone.
        preview_mouse(d, "at_num_3", wxEVT_LEFT_DOWN, 20, 10);
        EXPECT_EQ(3, autotype_state().drag_row);
        EXPECT_FALSE(s->autotype_desc_selected);
        // Released over another row's preview: cancelled, nothing moves.
        preview_mouse(d, "at_num_2", wxEVT_LEFT_UP, 30, 10);
        EXPECT_EQ(0, autotype_state().drag_row);
        EXPECT_EQ(0, s->autotype_results[2].num_offset[0]);

        // A real drag on row 2: its number moves against the pointer, the
        // description and row 3 stay.
        preview_mouse(d, "at_num_2", wxEVT_LEFT_DOWN, 20, 10);
        preview_mouse(d, "at_num_2", wxEVT_MOTION, 25, 10);
        preview_mouse(d, "at_num_2", wxEVT_LEFT_UP, 25, 10);
        EXPECT_LT(s->autotype_results[1].num_offset[0], 0);
        EXPECT_EQ(0, s->autotype_results[1].desc_offset[0]);
        EXPECT_EQ(0, s->autotype_results[2].num_offset[0]);
        // Rows filled later start from the corrected place.
        EXPECT_NEAR(s->autotype_results[1].num_offset[0], s->autotype_num_carry[0], 0.01);
        EXPECT_EQ(0, s->autotype_desc_carry[0]);

        // A row whose fill did not get this far (as after a sheet that
        // failed to load) takes no drag.
        s->autotype_result_count = 3;
        preview_mouse(d, "at_num_4", wxEVT_LEFT_DOWN, 20, 10);
        preview_mouse(d, "at_num_4", wxEVT_MOTION, 40, 10);
        preview_mouse(d, "at_num_4", wxEVT_LEFT_UP, 40, 10);
        EXPECT_EQ(0, autotype_state().drag_row);
        s->autotype_result_count = 4;
        window_test_click(d, "ID_close_auto_type");
    });
    ASSERT_TRUE(frame);
    restore_drag_preferences(frame);
}

// With Auto Adjust a drag carries its shift against the dragged sheet's
// margin to the next page, where each sheet adds it to its own margin.
TEST(AutoTypeWindow, AutoAdjustCarriesTheDragsShiftToTheNextPage)
{
    std::vector<title_block> blocks(9, title_block{"A-101", "FLOOR PLAN", 0});
    blocks[1].shift = 40;   // the second sheet's drawing sits 0.2 in. off
    KendavorFrame* frame = open_title_blocks(blocks);
    engine_reading_nothing_on_second_number(frame);
    on_page(frame, [&](KendavorFrame* f, wxWindow* d) {
        session_info* s = &f->session_info;
        ASSERT_TRUE(drag_one_region(f, d));
        if (!control_checked(d, "ID_auto_adjust"))
            window_test_click(d, "ID_auto_adjust");
        ASSERT_TRUE(s->autotype_auto_adjust);
        const double margin = s->autotype_results[1].num_offset[0];
        EXPECT_NEAR(0.2, margin, 0.03);
        preview_mouse(d, "at_num_2", wxEVT_LEFT_DOWN, 20, 10);
        preview_mouse(d, "at_num_2", wxEVT_MOTION, 30, 10);
        preview_mouse(d, "at_num_2", wxEVT_LEFT_UP, 30, 10);
        const double shift = s->autotype_results[1].num_offset[0] - margin;
        EXPECT_LT(shift, -0.02);
        // (The stored offset may be pulled back a pixel or two.)
        EXPECT_NEAR(shift, s->autotype_num_carry[0], 0.03);
        for (int row = 1; row <= 8; row++)
            focus_row(d, row);
        ASSERT_TRUE(control_enabled(d, "at_advance"));
        window_test_click(d, "at_advance");
        // Sheet 9 lies as the first one: its region moves by the shift alone.
        ASSERT_EQ("9   ", page_label(d, 1));
        EXPECT_NEAR(shift, s->autotype_results[0].num_offset[0], 0.03);
        window_test_click(d, "ID_close_auto_type");
    });
    restore_drag_preferences(frame);
    frame->session_info.autotype_auto_adjust = 0;
}

// A flattened row of more than 400 bytes is cut before the character the
// 400th byte would split: the row keeps its text and the row below stays
// open.
TEST(AutoTypeWindow, ALongFlattenedRowIsCutBetweenCharacters)
{
    const std::string a399(399, 'A');
    on_stand_in_page(2, [&](KendavorFrame*, wxWindow* d) {
        ASSERT_TRUE(row_enabled(d, 2));
        window_test_type(d, "at_text_1", a399 + "\xC3\xA9" + "\tB");  // e-acute at byte 400
        EXPECT_EQ(a399, text(d, 1));
        EXPECT_TRUE(row_enabled(d, 2));
        window_test_click(d, "ID_close_auto_type");
    });
}

// How many pixels of the preview `name` are black.
int black_pixels(wxWindow* d, const char* name)
{
    const wxImage preview =
        window_test_control<wxStaticBitmap>(d, name)->GetBitmap().ConvertToImage();
    int count = 0;
    for (int y = 0; y < preview.GetHeight(); y++)
        for (int x = 0; x < preview.GetWidth(); x++)
            count += preview.GetRed(x, y) < 64 && preview.GetGreen(x, y) < 64 &&
                     preview.GetBlue(x, y) < 64;
    return count;
}

// Row 1 of the first page is read from the view's own image, so its sheet
// enters the row cache only on the first button down: that drag must work
// on it all the same.
TEST(AutoTypeWindow, FirstDragOnRowOneMovesAsFarAsOnRowTwo)
{
    KendavorFrame* frame = nullptr;
    on_stand_in_page(3, [&](KendavorFrame* f, wxWindow* d) {
        frame = f;
        session_info* s = &f->session_info;
        ASSERT_TRUE(drag_one_region(f, d));
        ASSERT_EQ(nullptr, autotype_state().row_images[0].mono_image);

        preview_mouse(d, "at_num_1", wxEVT_LEFT_DOWN, 20, 10);
        preview_mouse(d, "at_num_1", wxEVT_MOTION, 30, 10);
        // The live previews show the sheet's title block (black type), not
        // a blank crop on the grey ground.
        for (const char* name : {"at_num_1", "at_desc_1"})
            EXPECT_GT(black_pixels(d, name), 10) << name;
        kd_screenshot_window(d, "DLG_AutoType_row_1_drag.png");
        preview_mouse(d, "at_num_1", wxEVT_LEFT_UP, 30, 10);

        preview_mouse(d, "at_num_2", wxEVT_LEFT_DOWN, 20, 10);
        preview_mouse(d, "at_num_2", wxEVT_MOTION, 30, 10);
        preview_mouse(d, "at_num_2", wxEVT_LEFT_UP, 30, 10);
        const double row1 = s->autotype_results[0].num_offset[0];
        const double row2 = s->autotype_results[1].num_offset[0];
        EXPECT_LT(row2, -0.1);
        EXPECT_NEAR(row2, row1, 0.005);
        window_test_click(d, "ID_close_auto_type");
    });
    ASSERT_TRUE(frame);
    restore_drag_preferences(frame);
}

} // namespace
