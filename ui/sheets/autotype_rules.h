// The plain rules of the Auto-Type dialog: row labels, the OCR scale of the
// number region, the zoom the drawing starts at, orientation turns, which
// rows the user may work in, where a dragged region moves, and how fast a
// held Enter may move down the page.
#pragma once

#include <string>
#include <vector>

// Rows on one page of the dialog.
enum { AUTOTYPE_ROWS = 8 };

// A row's label: the sheet number followed by three blanks up to 99, two
// from 100 on; six blanks for a row without a sheet (number 0 or less).
std::string autotype_row_label(int sheet_number);

// The OCR scale of a number region of width x height sheet pixels: 1.0, or
// 50 / the shorter side when that side exceeds 50 pixels.
double autotype_number_scale(int width, int height);

// The zoom the region drawing starts at: 0.5 for a view zoomed below 0.38,
// else the zoom unchanged.
double autotype_drawing_zoom(double zoom);

// One turn of a region's reading direction: -1 left, 2 flip, 1 right;
// the result stays in 0..3.
int autotype_turn(int orientation, int step);

// A row is acceptable when its number was read and, unless descriptions
// are skipped, its description was too.
bool autotype_acceptable(double num_confidence, double desc_confidence, bool skip_desc);

// One row as the row states see it.
struct autotype_row_view {
    bool acceptable;   // its confidences allow it
    bool has_text;     // its text, cleaned, is not empty (fills pass true)
};

// Which rows' text and Stop controls are enabled, from the first row down:
// a row is open while every row above it is acceptable and holds text;
// `*approve` is whether every row is. Rows past `rows.size()` are not
// listed.
std::vector<bool> autotype_open_rows(const std::vector<autotype_row_view>& rows, bool* approve);

// The new offset (inches) of a dragged region: the pointer moved
// (dx, dy) preview pixels, turned by the region's orientation (content
// follows the pointer), times preview scale / OCR scale, divided by the
// sheet's DPI and added to `stored`. False (out untouched) when the DPI or
// the OCR scale is not positive: a row without a filled result takes no
// drag.
bool autotype_drag_offset(const double stored[2], int dx, int dy, int orientation,
                          double preview_scale, double ocr_scale, int dpi, double out[2]);

// Enter moving the focus down the page: at most two moves within one
// clock second. Holds the second of the last move and the moves made in
// it.
struct autotype_enter_clock {
    long long second = -1;
    int moves = 0;
};

// Whether a move may happen at `now_second`; a move that may is counted.
bool autotype_enter_may_move(autotype_enter_clock* clock, long long now_second);
