// The rules of the design grid dialog.
#include "ui/measure/grid_dialog_rules.h"

#include "ui/measure/number_text.h"

#include <cmath>

// Pure functions that turn stored values and field texts into what the dialog shows, enables and
// stores; they keep no state and touch no window. Opening raises low values to the minimum,
// editing disables the buttons for them, and closing still stores any spacing above 0.
double grid_dialog__stored_spacing(double value)
{
    return std::isfinite(value) && value > 0 && value <= 1000000 ? value : 4;
}

double grid_dialog__stored_mark(double value)
{
    return std::isfinite(value) && value >= 0 && value <= 100000 ? value : 1;
}

grid_dialog_fill grid_dialog__opening(double stored_h, double stored_v, double stored_mark,
                                      double sheet_h, double sheet_v, double minimum)
{
    grid_dialog_fill fill{stored_h, stored_v, stored_mark};
    // The canvas's spacing is taken before the minimum is applied, so it is raised as well: 3 with
    // a minimum of 5 gives 5.
    if (sheet_h > 0) fill.h = sheet_h;
    if (sheet_v > 0) fill.v = sheet_v;
    if (fill.h < minimum) fill.h = minimum;
    if (fill.v < minimum) fill.v = minimum;
    if (fill.mark != 0 && fill.mark < minimum / 2) fill.mark = minimum / 2;
    return fill;
}

bool grid_dialog__read_number(const char* text, double* value)
{
    return number_text__read_whole(text, value);
}

namespace {

grid_dialog_state disabled(bool copy, int explain)
{
    return grid_dialog_state{copy, false, false, explain};
}

grid_dialog_state enabled(bool copy, int tool, int explain)
{
    return grid_dialog_state{copy, true, tool == 6, explain};
}

} // namespace

grid_dialog_state grid_dialog__after_edit(const char* h_text, const char* v_text, bool horizontal,
                                          bool chained, double minimum, int tool)
{
    double h = 0, v = 0;
    // The result can be ignored: a text that is no number leaves h at 0, which blocks the copy and
    // disables both buttons below.
    grid_dialog__read_number(h_text, &h);
    const bool copy = horizontal && chained && h > 0;
    if (copy) {
        // The vertical text is about to be replaced, so the old one is not read and can not block
        // the change.
        v = h;
    } else if (!grid_dialog__read_number(v_text, &v)) {
        return disabled(false, GRID_EXPLAIN_KEEP);
    }
    if (h <= 0 || v <= 0) return disabled(copy, GRID_EXPLAIN_KEEP);
    // With a minimum of 0.5, spacings of 2 and 0.25 disable both buttons and bring up the
    // explanation.
    if (h < minimum || v < minimum) return disabled(copy, GRID_EXPLAIN_MINIMUM);
    return enabled(copy, tool, GRID_EXPLAIN_EMPTY);
}

grid_dialog_state grid_dialog__after_link(const char* h_text, int tool)
{
    double h = 0;
    grid_dialog__read_number(h_text, &h);
    if (h > 0) return enabled(true, tool, GRID_EXPLAIN_KEEP);
    return disabled(false, GRID_EXPLAIN_KEEP);
}

grid_dialog_store grid_dialog__closing(const char* h_text, const char* v_text, const char* m_text,
                                       double minimum)
{
    grid_dialog_store out{};
    out.store_h = grid_dialog__read_number(h_text, &out.h) && out.h > 0;
    out.store_v = grid_dialog__read_number(v_text, &out.v) && out.v > 0;
    out.store_mark = grid_dialog__read_number(m_text, &out.mark) && out.mark >= 0;
    if (out.store_mark) {
        // The upper limit comes first, so its replacement is tested too: with a minimum of 6, a
        // mark of 200,000 becomes 1 and then, being below 3, 0.
        if (out.mark > 100000) out.mark = 1;
        if (minimum / 2 > out.mark) out.mark = 0;
    }
    return out;
}
