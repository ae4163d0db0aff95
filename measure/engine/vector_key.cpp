// The canvas key commands of the measuring engine.
#include "measure/engine/vector_key.h"

#include "core/bridge_key_state.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/modes.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_ruler.h"
#include "measure/engine/vector_status.h"
#include "measure/engine/vector_undo.h"
#include "measure/engine/view_offset.h"

#include <cstdio>

namespace {

// A size times `by`, held within [least, most].
double scaled(double value, double by, double least, double most)
{
    // The limits apply after the multiplication, so a step that overshoots stops at the limit: 3.8
    // * 1.1 = 4.18 becomes 4 when most is 4.
    value *= by;
    return value < least ? least : value > most ? most : value;
}

// Annotation mode takes the key first, then Draw Row; only without either does the tool's own size
// change, which is the symbol for Count and the line thickness for the other tools.
void resize(session_info* s, frame_info* f, view* w, vector* v, bool up)
{
    if (v->annot_mode) {
        vector_annot__resize_by_key(s, f, w, v, up);
        return;
    }
    if (v->row_mode) {
        vector_row__adjust(s, f, w, v, up);
        return;
    }
    // The second number is 1 / 1.1, so one step up and one step down cancel out unless a limit cut
    // one of them short.
    const double by = up ? 1.1 : 0.909090909;
    wxConfigBase* config = s ? s->config : nullptr;
    if (v->tool == MEASURE_TOOL_COUNT) {
        v->symbol_size = scaled(v->symbol_size, by, 0.025, 4);
        // Stored as whole thousandths. The cast truncates, so the tiny addition keeps a product
        // that lands a hair below a whole number from losing one.
        util_wx_config_write_int(config, "/UserPreferences/Symbol_Size", (int)(1000 * v->symbol_size + 1e-9));
    } else {
        v->line_thickness = scaled(v->line_thickness, by, 0.006, 0.06);
        util_wx_config_write_int(config, "/UserPreferences/Line_Thickness",
                                 (int)(1000 * v->line_thickness + 1e-9));
    }
    vector__apply_series(s, f, w, v);
}

// One press straightens one thing, tried in the order grid, ruler, rectangle tool. Whatever is
// hidden or already at angle 0 is passed over, so repeated presses work through all three.
void straighten(session_info* s, frame_info* f, view* w, vector* v)
{
    if (v->grid_shown && v->grid_angle != 0) {
        v->grid_angle = 0;
        // A first corner picked on the tilted lattice does not fit the straightened one, so
        // counting starts again from no corner.
        if (v->grid_counting) vector_grid__clear(v);
        vector__regen_all(s, f, w, true);
    } else if (f && f->ruler_shown && s && s->ruler_angle != 0) {
        s->ruler_angle = 0;
        vector__regen_all(s, f, w, true);
    } else if (vector__is_rect_tool(v->tool) &&
               v->rect_angle != 0) {
        v->rect_angle = 0;
        vector__regen_all(s, f, w, true);
    }
}

// In copy mode only e and r act, while t and w are swallowed. Outside it the keys turn the count
// symbol, and only while measuring with the Count tool.
void turn(session_info* s, frame_info* f, view* w, vector* v, int key)
{
    if (v->annot_mode) return;
    if (v->copy_mode) {
        if (key == 'e' || key == 'r') {
            vector_copy__rotate(s, f, w, v, key == 'e' ? -1 : 1);
        }
        return;
    }
    if (v->tool != MEASURE_TOOL_COUNT || !v->measuring) return;
    v->symbol_angle = vector_key__turned_angle(v->symbol_angle, key);
    vector__regen_all(s, f, w, false);
}

void mirror(session_info* s, frame_info* f, view* w, vector* v, bool horizontal)
{
    if (v->annot_mode) {
        vector_annot__toggle_arrow(s, f, w, v, horizontal);
        // Only h carries on past the arrow to the copy and symbol cases below.
        if (!horizontal) return;
    }
    // A single copy with the Count tool is let through so that the symbol itself is mirrored. Any
    // other copy is flipped here, except during Draw Row, when the key does nothing.
    if (v->copy_mode && !(v->copy_single && v->tool == MEASURE_TOOL_COUNT)) {
        if (!v->row_mode) vector_copy__flip(s, f, w, v, horizontal);
        return;
    }
    if (v->tool != MEASURE_TOOL_COUNT || !v->measuring) return;
    const int g = v->symbol_angle;
    // A symbol within 44 degrees of 90 or 270 lies on its side, so its own axes are swapped
    // against the screen's. At angle 90 the h key therefore toggles symbol_flip_v, while at 0 it
    // toggles symbol_flip_h; v does the reverse.
    const bool turned = (g >= 46 && g <= 134) || (g >= 226 && g <= 314);
    if (horizontal == turned)
        v->symbol_flip_v = !v->symbol_flip_v;
    else
        v->symbol_flip_h = !v->symbol_flip_h;
    // Mirroring on both axes equals a half turn, so the pair is replaced by 180 degrees and at
    // most one flip stays set. The angle remains in 0..359: 90 becomes 270, and 270 becomes 90.
    if (v->symbol_flip_h && v->symbol_flip_v) {
        v->symbol_flip_h = v->symbol_flip_v = 0;
        v->symbol_angle = g >= 180 ? g - 180 : g + 180;
    }
    vector__regen_all(s, f, w, false);
}

void pan(session_info* s, frame_info* f, view* w, vector* v, int dx, int dy)
{
    image__pan(s, f, w, v, false, dx, dy, true);
    // Follows the pan so that the grid is fitted to the view where it has ended up.
    vector_grid__fit_view(w, v);
}

} // namespace

// An angle in 0..359 stays in that range for every key; e and r move to multiples of 90, t and w
// by tens.
int vector_key__turned_angle(int g, int key)
{
    switch (key) {
    case 'r':
        // Integer division drops to the quarter below before 90 is added: 45 gives 90, 90 gives
        // 180, and 300 reaches 360, which becomes 0.
        g = g / 90 * 90 + 90;
        return g > 358 ? 0 : g;
    case 'e':
        // A tilted symbol first falls back to the quarter below, so 100 gives 90. Only from an
        // exact quarter does it go a full 90 down, and 0 goes to 270.
        if (g % 90 != 0) return g / 90 * 90;
        return g - 90 < 0 ? 270 : g - 90;
    case 't':
        // An overrun lands on 0 whatever the excess, so 355 gives 0. The downward step keeps the
        // remainder instead, so 5 gives 355.
        return g + 10 > 359 ? 0 : g + 10;
    case 'w':
        return g - 10 < 0 ? g + 350 : g - 10;
    default:
        return g;
    }
}

bool vector_key(session_info* s, frame_info* f, view* w, vector* v, int key)
{
    if (!v) return false;
    char line[48];
    snprintf(line, sizeof line, "vector_key: key_code = %d", key);
    report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE, line, nullptr);
    // Folding the letters makes Shift and Caps Lock irrelevant to the commands below.
    const int lower = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    // While copy mode holds copied entries rather than a single one, d and f start no row, yet the
    // key still counts as used.
    const bool selection_copy = v->copy_mode && !v->copy_single && v->copy_entry_count > 0;
    switch (lower) {
    case KEY_CTRL_Z:
    case KEY_ESCAPE:
    case '3':
        return vector_undo__point(s, f, w, v);
    case '+':
    case '=':
    case KEY_PAD_PLUS:
        resize(s, f, w, v, true);
        return true;
    case '-':
    case KEY_PAD_MINUS:
        resize(s, f, w, v, false);
        return true;
    case '0':
    case 'o':
        straighten(s, f, w, v);
        return true;
    case '1':
    case '4':
    case '5':
    case '6':
    case '7':
        m_key_shortcut(key, vector__main_frame(f));
        return true;
    case '2':
        // The result is dropped, so the key counts as used even when no shape could be finished,
        // unlike the undo keys above.
        vector__new(s, f, w, v, false, true);
        return true;
    case 'a':
        vector_arc__toggle(s, f, w, v);
        return true;
    case 'c':
        vector_copy__toggle(s, f, w, v);
        return true;
    case 'd':
        if (!selection_copy) vector_row__start(s, f, w, v);
        return true;
    case 'f':
        if (!selection_copy) vector_row__start_fixed(s, f, w, v);
        return true;
    case 'e':
    case 'r':
    case 't':
    case 'w':
        turn(s, f, w, v, lower);
        return true;
    case 'h':
    case 'v':
        mirror(s, f, w, v, lower == 'h');
        return true;
    case 'q':
        vector_ruler__toggle(s, f, w, v, false);
        return true;
    case 's':
        v->single_lengths = !v->single_lengths;
        vector__show_status(f, w, v);
        return true;
    case KEY_HOME:
        m_prior_sheet(s, f, w, v, true, false, vector__main_frame(f));
        return true;
    case KEY_END:
        m_next_sheet(s, f, w, v, nullptr, true, false, vector__main_frame(f));
        return true;
    case KEY_PAGE_UP:
        m_prior_sheet(s, f, w, v, false, bridge_ctrl_alone(), vector__main_frame(f));
        return true;
    case KEY_PAGE_DOWN:
        m_next_sheet(s, f, w, v, nullptr, false, bridge_ctrl_alone(), vector__main_frame(f));
        return true;
    case KEY_LEFT:
        pan(s, f, w, v, -75, 0);
        return true;
    case KEY_UP:
        pan(s, f, w, v, 0, -75);
        return true;
    case KEY_RIGHT:
        pan(s, f, w, v, 75, 0);
        return true;
    case KEY_DOWN:
        pan(s, f, w, v, 0, 75);
        return true;
    default:
        return false;
    }
}
