/*
 * Works out the choices of a sheet-labelling dialog from plain values, without touching a window.
 * Callers pass in what they read from the rows and apply the result themselves. The functions keep
 * nothing between calls: the pacing of Enter, which needs a memory, holds it in a clock the caller
 * owns.
 */
#include "ui/sheets/autotype_rules.h"

#include <algorithm>
#include <cstdio>

std::string autotype_row_label(int sheet_number)
{
    if (sheet_number <= 0)
        return "      ";
    char text[32];
    snprintf(text, sizeof text, sheet_number <= 99 ? "%d   " : "%d  ", sheet_number);
    return text;
}

double autotype_number_scale(int width, int height)
{
    const int shorter = std::min(width, height);
    return shorter > 50 ? 50.0 / shorter : 1.0;
}

double autotype_drawing_zoom(double zoom)
{
    return zoom < 0.38 ? 0.5 : zoom;
}

int autotype_turn(int orientation, int step)
{
    // C++ remainders can be negative: orientation 0 with step -1 gives -1, and adding 4 before the
    // second remainder makes it 3.
    return ((orientation + step) % 4 + 4) % 4;
}

bool autotype_acceptable(double num_confidence, double desc_confidence, bool skip_desc)
{
    return num_confidence != 0 && (skip_desc || desc_confidence != 0);
}

std::vector<bool> autotype_open_rows(const std::vector<autotype_row_view>& rows, bool* approve)
{
    std::vector<bool> open;
    bool all = true;
    for (const autotype_row_view& row : rows) {
        // Pushed before this row is judged, so the first row that fails stays open and can be
        // corrected.
        open.push_back(all);
        all = all && row.has_text && row.acceptable;
    }
    if (approve)
        *approve = all;
    return open;
}

bool autotype_drag_offset(const double stored[2], int dx, int dy, int orientation,
                          double preview_scale, double ocr_scale, int dpi, double out[2])
{
    if (dpi <= 0 || !(ocr_scale > 0))
        return false;
    double sx, sy;
    switch (orientation & 3) {
    case 0: sx = -dx; sy = -dy; break;
    case 1: sx = -dy; sy = dx; break;
    case 2: sx = dx; sy = dy; break;
    default: sx = dy; sy = -dx; break;
    }
    // With scales 1 and 2 at 200 DPI, k is 0.0025, so dx = -40 at orientation 0 adds 0.1 inch.
    const double k = preview_scale / ocr_scale / dpi;
    out[0] = stored[0] + sx * k;
    out[1] = stored[1] + sy * k;
    return true;
}

bool autotype_enter_may_move(autotype_enter_clock* clock, long long now_second)
{
    if (clock->second < now_second) {
        clock->second = now_second;
        clock->moves = 1;
        return true;
    }
    if (clock->moves == 1) {
        clock->moves = 2;
        return true;
    }
    return false;
}
