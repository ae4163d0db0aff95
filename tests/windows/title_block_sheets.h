// Sheets with a title block for the Auto-Type window tests, drawn at test
// time, and the steps that start Auto-Type and draw its two regions around
// the block's number and name with the user's clicks.
#pragma once

#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_frame.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/event.h>

// Every sheet drawn here: 1600 x 1200 pixels at 200 DPI.
const int TITLE_SHEET_W = 1600, TITLE_SHEET_H = 1200, TITLE_SHEET_DPI = 200;

struct title_block {
    const char* number;
    const char* name;
    int shift;   // pixels right and down
};

// A Group 4 sheet at `folder`/sheet<index>.tif with a frame and a title
// block (DejaVu Sans, 44 points) near its bottom right corner; `shift`
// moves the whole drawing, as on a sheet scanned off-centre. A `colour`
// sheet is an RGB scan with a red frame. Its path.
inline std::string title_block_sheet(const std::string& folder, int index, const title_block& b,
                                     bool colour = false)
{
    const std::string path = folder + "/sheet" + std::to_string(index) + ".tif";
    const int nx = 1180 + b.shift, ny = 960 + b.shift, dx = 900 + b.shift, dy = 1060 + b.shift;
    int exit_code = -1;
    kd_test_run("convert -size " + std::to_string(TITLE_SHEET_W) + "x" +
                    std::to_string(TITLE_SHEET_H) + " xc:white +antialias -fill none -stroke " +
                    (colour ? "red" : "black") +
                    " -strokewidth 4"
                    " -draw 'rectangle " + std::to_string(40 + b.shift) + "," +
                    std::to_string(40 + b.shift) + " " + std::to_string(1540 + b.shift) + "," +
                    std::to_string(1140 + b.shift) + "' -stroke none -fill black"
                    " -font DejaVu-Sans -pointsize 44"
                    " -annotate +" + std::to_string(nx) + "+" + std::to_string(ny + 44) + " '" +
                    b.number + "' -annotate +" + std::to_string(dx) + "+" +
                    std::to_string(dy + 44) + " '" + b.name +
                    "' " + (colour ? "-type TrueColor -compress LZW" : "-monochrome -compress Group4") +
                    " -units PixelsPerInch -density " +
                    std::to_string(TITLE_SHEET_DPI) + " '" + path + "'",
                &exit_code);
    EXPECT_EQ(0, exit_code);
    return path;
}

// Starts Auto-Type as the sheet menu's "Auto-Type Sheet Names" does.
inline void title_block_start_auto_type(KendavorFrame* frame)
{
    wxCommandEvent event(wxEVT_MENU, -31958);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

// A region drawn as the user draws it: two separate clicks.
inline void title_block_draw_rect(KendavorFrame* frame, geom_point a, geom_point b)
{
    window_test_click_sheet(frame, a);
    window_test_pump(50);
    window_test_click_sheet(frame, b);
    window_test_pump(50);
}

// The region around an unshifted block's number, then around its name.
inline void title_block_draw_number(KendavorFrame* frame)
{
    title_block_draw_rect(frame, {1150, 940}, {1500, 1030});
}

inline void title_block_draw_name(KendavorFrame* frame)
{
    title_block_draw_rect(frame, {870, 1040}, {1500, 1130});
}
