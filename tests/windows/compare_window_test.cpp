// The compare selection on the real main frame: the bare sheet's menu
// offers it, the dialog lists plan sheets with the sheet on view marked,
// and choosing an old sheet shows both sheets as one overlay until another
// sheet is shown.
#include "app/feature_windows.h"
#include "imaging/image_size.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/tiff_image.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/on_menu_open.h"
#include "measure/model/group_current.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

struct block {
    int x, y, size;
};

// A Group 4 sheet of width x height with black squares.
std::string sheet_file(const std::string& name, int width, int height,
                       const std::vector<block>& blocks)
{
    const std::string path = kd_test_make_dir("compare_sheets") + "/" + name + ".tif";
    const size_t row = image_row_bytes(width, 1);
    std::vector<unsigned char> pixels((size_t)row * height, 0);
    for (const block& b : blocks)
        for (int y = b.y; y < b.y + b.size; y++)
            for (int x = b.x; x < b.x + b.size; x++)
                pixels[(size_t)y * row + x / 8] |= (unsigned char)(0x80 >> (x % 8));
    EXPECT_TRUE(c_tiff_write_g4(path.c_str(), nullptr, width, height, 150, 1, 0, pixels.data()));
    return path;
}

// The overlay's colour at (x, y) as "r,g,b".
std::string overlay_at(KendavorFrame* frame, int x, int y)
{
    const rle_rgb_image* image = frame->view.images.color_image;
    if (!image)
        return "none";
    std::vector<unsigned char> row((size_t)image->width * 3);
    if (!rle_rgb_image_row(image, y, row.data()))
        return "unreadable";
    const unsigned char* p = &row[(size_t)x * 3];
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// The sheet on view is the new one; the old one is chosen in the dialog.
bool compare_with(KendavorFrame* frame, int old_row, const std::function<void(wxWindow*)>& also)
{
    return in_dialog("DLG_CompareSelect", [&] { __overlay_select(frame); },
                     [&](wxWindow* dialog) {
                         window_test_select_row(dialog, "compare_sheets", old_row);
                         also(dialog);
                         window_test_click(dialog, "compare_select_save");
                     });
}

} // namespace

TEST(CompareWindow, TheOverlayColoursEachSheetsOwnInkAndEndsWithTheSheet)
{
    window_test_sheet old_sheet, new_sheet, other_size;
    old_sheet.description = "A-101 OLD";
    old_sheet.file = sheet_file("old", 800, 600, {{100, 100, 60}, {400, 100, 60}});
    new_sheet.description = "A-101 NEW";
    new_sheet.file = sheet_file("new", 800, 600, {{100, 400, 60}, {400, 100, 60}});
    other_size.description = "A-101 SMALL";
    other_size.file = sheet_file("small", 600, 600, {{100, 100, 60}});
    measuring_sheet sheet({new_sheet, old_sheet, other_size});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int phase = sheet.v()->current_phase;
    const int new_id = frame->view.sheet_id;
    const int group = sheet.v()->current_group_index;
    window_test_answers answers;

    const wxImage before = kd_capture_screen();
    ASSERT_TRUE(compare_with(frame, 1, [&](wxWindow* dialog) {
        auto* list = window_test_control<wxListCtrl>(dialog, "compare_sheets");
        ASSERT_EQ(3, list->GetItemCount());
        EXPECT_EQ("A-101 NEW  \xE2\x87\xA6 New Sheet", std::string(list->GetItemText(0, 1).utf8_str()));
        // The sheet on view is no old sheet: grey, Select Sheet off.
        window_test_select_row(dialog, "compare_sheets", 0);
        EXPECT_FALSE(window_test_find_control(dialog, "compare_select_save")->IsEnabled());
        window_test_select_row(dialog, "compare_sheets", 1);
        EXPECT_TRUE(window_test_find_control(dialog, "compare_select_save")->IsEnabled());
        kd_screenshot_window(dialog, "DLG_CompareSelect.png", &before);
    }));
    window_test_pump(300);
    EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
    ASSERT_TRUE(frame->view.compare_on);
    EXPECT_EQ(-1, sheet.v()->current_phase);
    EXPECT_TRUE(sheet.v()->compare_mode);
    EXPECT_EQ(new_id, frame->view.compare_new_sheet_id);
    EXPECT_EQ(frame->view.sheet_id, frame->view.compare_old_sheet_id); // the old one is on view
    struct Pixel {
        int x, y;
        const char* colour;
    } pixels[] = {
        {120, 120, "255,50,50"},  // only on the old sheet
        {120, 420, "40,255,40"},  // only on the new one
        {420, 120, "70,70,70"},   // on both
        {300, 300, "255,255,255"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(p.colour, overlay_at(frame, p.x, p.y)) << p.x << "," << p.y;
    window_test_pump(300);
    kd_screenshot_window(frame, "compare_overlay.png", &before);

    // Another sheet ends it: the phase is back and measuring works.
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   sheet.v(), 0, -1, nullptr));
    window_test_pump(200);
    EXPECT_FALSE(frame->view.compare_on);
    EXPECT_EQ(nullptr, frame->view.compare_a);
    EXPECT_EQ(nullptr, frame->view.compare_b);
    EXPECT_EQ(phase, sheet.v()->current_phase);
    EXPECT_FALSE(sheet.v()->compare_mode);
    EXPECT_EQ(-1, frame->view.compare_old_sheet_id);
    const int measurements = sheet.store()->measure_count;
    group__set_current(sheet.v(), group);
    sheet.v()->tool = MEASURE_TOOL_COUNT;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false);
    window_test_click_sheet(frame, {300, 300});
    EXPECT_EQ(measurements + 1, sheet.store()->measure_count);
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false,
                        false);

    // Sheets of another size: the message, no overlay, the phase kept.
    answers.texts.clear(); // measuring's first-time offer
    ASSERT_TRUE(compare_with(frame, 2, [](wxWindow*) {}));
    window_test_pump(300);
    EXPECT_EQ((std::vector<std::string>{
                  "Error, sheets are not exactly the same size (correction not supported yet)."}),
              answers.texts);
    EXPECT_FALSE(frame->view.compare_on);
    EXPECT_EQ(phase, sheet.v()->current_phase);
}

TEST(CompareWindow, TheBareSheetMenuOffersIt)
{
    if (kd_test_on_own_display())
        return;
    measuring_sheet sheet(std::vector<window_test_sheet>(2));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    bool shown = false;
    window_test_when_shown("DLG_CompareSelect", [&](wxWindow* dialog) {
        shown = true;
        window_test_click(dialog, "ID_close_compare_select");
    }, 15000);
    bool chose = false;
    on_menu_open choosing(frame, [&] {
        // "Compare with Old Sheet..." is the menu's last row.
        wxUIActionSimulator keys;
        keys.Char(WXK_END);
        keys.Char(WXK_RETURN);
        chose = true;
    });
    frame->Raise();
    window_test_pump(100);
    wxUIActionSimulator mouse;
    mouse.MouseMove(frame->frame_info.canvas->ClientToScreen(
        window_test_sheet_to_canvas(frame, {1500, 1200})));
    window_test_pump(50);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(window_test_run_until([&] { return shown && !modal_stack__innermost(); }, 15000))
        << "chose: " << chose;
}
