// The Peek window's plain rules (see peek_rules.h).
#include "app/peek_rules.h"

#include "app/dialog_load.h"


// Works out font and status bar sizes, drag starts and sheet steps from its arguments alone,
// keeping no state.
int peek_font_change(int display_index, int font_sizing, int width, int height, double scale)
{
    if (font_sizing == -1 && display_index == -1)
        return 2;
    return dialog_load__font_change(font_sizing, width, height, scale);
}

void peek_status_widths(int display_width, int* pixel_height, int widths[4])
{
    *pixel_height = dialog_load__status_pixel_height(display_width);
    // A pixel height of 30 gives f of about 1.454, hence widths 319, 363 and 109.
    double f = *pixel_height > 0 ? *pixel_height / 23.0 + 0.15 : 1.0;
    widths[0] = -1;
    widths[1] = (int)(220 * f);
    widths[2] = (int)(250 * f);
    widths[3] = (int)(75 * f);
}

bool peek_right_drag_starts(int anchor_x, int anchor_y, int x, int y)
{
    long dx = x - anchor_x, dy = y - anchor_y;
    // Squared distances avoid a root: (8, 9) gives 145 and starts, (8, 8) gives 128 and doesn't.
    return dx * dx + dy * dy >= 12 * 12;
}

int peek_step_index(int sheet_index, int sheet_count, bool backward)
{
    // An index equal to the count may still step back, onto the last sheet.
    if (backward)
        return sheet_index > 0 && sheet_index <= sheet_count ? sheet_index - 1 : -1;
    return sheet_index >= 0 && sheet_index < sheet_count - 1 ? sheet_index + 1 : -1;
}
