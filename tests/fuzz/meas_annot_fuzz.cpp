// Edits the annotations of a fuzzed measurement file through the
// annotation core as the canvas would drive it: records taken up for
// editing or new shapes of any type code (unknown ones included), releases
// and motions anywhere on or off the sheet, saves, closing, undo, key
// resizing, arrows, dimensions after a scale change, typing and the
// text-box handles, at every turn and zoom and at sheet and scale DPIs of
// 0 and up. After every step the shape in progress must stay inside its
// arrays; at the end the store must write a file that loads again and
// writes the same text.
//
// The input is the measurement file; the edit script is read from its
// last bytes backwards, so that every seed file is also a script.
#include "core/bridge_app_title.h"
#include "core/bridge_text_extent.h"
#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_clipboard.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/model/item_calc_group.h"
#include "measure/model/meas_file.h"
#include "measure/model/vector_saved_access.h"
#include "tests/fuzz/fuzz_text_layout.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_textbox.h"
#include "ui/annot/store/annot_window_calls.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The bridges have no window here: nothing is shown, no timer runs, texts
// measure a pixel a byte, and the clipboard offers a text with every kind
// of control character.
void show_upgrade_required(const char*, int, wxWindow*) {}
int yield_check_cancel()
{
    return 0;
}
const char* app_title(int, const char*)
{
    return "Kendavor";
}
void status_text_set(wxFrame*, const char*) {}
void timer_stop(wxTimer*) {}
int timer_start_continuous(wxTimer*, int)
{
    return 1;
}
void annot_close(session_info*, frame_info*, view*, vector*, wxWindow*) {}
int rasterize__text_width(int pixel_size, const char* text)
{
    return text ? (int)strlen(text) * (pixel_size > 0 ? pixel_size / 2 + 1 : 1) : 0;
}
int rasterize__line_height(double scale, int size)
{
    return (int)(scale * size) + 1;
}
void measure_type_name(int, int, char* buffer, int size)
{
    if (buffer && size > 0) buffer[0] = 0;
}

int util_wx_clipboard_get_c(char** text)
{
    static const char offered[] = "a\tb\r\nc\rd\ve\x01\x7f\xc3\xa9";
    *text = strdup(offered);
    return *text ? 1 : 0;
}

namespace {

const geom_point NONE = {-1, -1};

// The script: the input's bytes from the end backwards, zero when spent.
struct Script {
    const uint8_t* data;
    size_t left;
    int byte() { return left ? data[--left] : 0; }
    int word() { return byte() << 8 | byte(); }
};

// A sheet point, mostly on a 2000 x 1500 sheet, sometimes off it or the
// no-point marker.
geom_point point(Script& in)
{
    const int kind = in.byte() % 8;
    if (kind == 0) return NONE;
    const int x = in.word() % 2600 - 300, y = in.word() % 2100 - 300;
    return geom_point{x, y};
}

void check(const vector* v)
{
    const annot& a = v->annot;
    if (a.work_count < 0 || a.work_count > a.work_capacity) abort();
    if (a.work_count > 0 && !a.work_points) abort();
    if (a.point_count < 0 || (a.point_count > 0 && !a.points)) abort();
    if (a.text && a.text_capacity > 0 && strlen(a.text) >= (size_t)a.text_capacity) abort();
    vector_annot__in_progress(v);
}

std::string render(vector_saved* store)
{
    int length = 0;
    char* text = meas_file__render(store, &length);
    if (!text) abort();
    std::string out(text, (size_t)length);
    free(text);
    return out;
}

// Takes record n up for editing, as the annotation window does.
void edit_record(vector* v, view* w, vector_saved* store, int n, Script& in)
{
    vector_saved__free_annot(&v->annot);
    memset(&v->annot, 0, sizeof v->annot);
    v->annot.caret = -1;
    if (!vector_saved__get_annot(store, n, &v->annot)) {
        vector_saved__free_annot(&v->annot);
        v->annot_edit_index = -1;
        return;
    }
    v->annot_edit_index = n;
    v->annot_edit_rev = in.byte() % 2 ? -1 : v->annot.rev;
    v->annot_mode = 1;
    v->anchor = v->rubber_end = NONE;
    w->sheet_id = v->annot.sheet_id;
    image_update_geometry(w);
}

// Starts a new shape of type code t (any value, 1..18 known, -1 the legend).
void new_shape(vector* v, view* w, int t, Script& in)
{
    vector_saved__free_annot(&v->annot);
    memset(&v->annot, 0, sizeof v->annot);
    annot& a = v->annot;
    a.type = t;
    a.annot_id = -1;
    a.sheet_id = w->sheet_id;
    a.caret = -1;
    a.font = in.byte() % 80;
    a.size = in.byte() % 700;
    a.color = rgb_color{255, 0, 0};
    if (in.byte() % 2) strcpy(a.title, "L-9");
    v->annot_edit_index = -1;
    v->annot_mode = 1;
    v->textbox_active = 0;
    v->anchor = v->rubber_end = NONE;
    v->count_pointer = v->last_count_point = NONE;
}

const int dpis[] = {0, 1, 2, 72, 100, 150, 400};
const double zooms[] = {0.05, 0.5, 1, 2, 8};
const int keys[] = {'a', ' ', 13, 8, 127, 314, 315, 316, 317, 22, 322, 0xe9, 9, 11};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    vector_saved* store = vector_saved__new(5);
    store->path = strdup("unused");
    if (load_measure_file(store, nullptr, reinterpret_cast<const char*>(data), (int)size, nullptr) != 1) {
        vector_saved__free(store);
        return 0;
    }
    Script in{data, size};

    session_info* s = new session_info();
    frame_info* f = new frame_info();
    view* w = new view();
    vector* v = static_cast<vector*>(calloc(1, sizeof(vector)));
    vector_saved* stores[1] = {store};
    v->phase_stores = stores;
    v->current_phase = 0;
    v->current_group_index = -1;
    v->annot_edit_index = -1;
    v->annot_last_id = -1;
    v->annot.caret = -1;
    v->anchor = v->rubber_end = v->count_pointer = v->last_count_point = NONE;
    s->user_id = 1;
    s->annot_add_link = in.byte() % 2;
    s->annot_auto_repeat = in.byte() % 2;
    s->touch_mode = in.byte() % 4 == 0;

    const int records = vector_saved__annot_count(store);
    w->sheet_id = records ? vector_saved__annot_sheet_id(store, 0) : 11;
    w->client_w = w->phy_client_w = 1000;
    w->client_h = w->phy_client_h = 800;
    w->content_scale = 1;
    w->xform.image_w = 2000;
    w->xform.image_h = 1500;
    w->xform.dpi = (unsigned)dpis[in.byte() % 7];
    w->xform.zoom = zooms[in.byte() % 5];
    w->xform.rotation = in.byte() % 4;
    image_update_geometry(w);
    // A damaged scale record: no DPI. The items are worked out again, as
    // loading a file with that record does.
    if (store->scale_count > 0 && in.byte() % 3 == 0) {
        store->scales[in.byte() % store->scale_count].dpi = 0;
        item_calc_store_recalculate(store);
    }

    for (int step = 0; step < 64 && in.left > 0; step++) {
        const int op = in.byte() % 20;
        switch (op) {
        case 0:
            if (records > 0) edit_record(v, w, store, in.byte() % vector_saved__annot_count(store), in);
            break;
        case 1: new_shape(v, w, in.byte() % 24 - 3, in); break;
        case 2: v->annot.type = in.byte() % 24 - 3; break; // the type changed while editing
        case 3: case 4: vector_annot__left_up(s, f, w, v, point(in)); break;
        case 5: case 6: vector_annot__mouse_move(s, f, w, v, point(in), in.byte() % 2); break;
        case 7: vector_annot__save_current(s, f, w, v); break;
        case 8: vector_annot__close_polygon(s, f, w, v); break;
        case 9: vector_annot__undo_point(s, f, w, v); break;
        case 10: vector_annot__resize_by_key(s, f, w, v, in.byte() % 2); break;
        case 11: vector_annot__toggle_arrow(s, f, w, v, in.byte() % 2); break;
        case 12:
            // A factor above 0: setting a scale refuses 0, and the writer
            // leaves such a record out, so the store would not round-trip.
            if (store->scale_count > 0) store->scales[in.byte() % store->scale_count].factor = 1 + in.byte() % 49;
            vector_annot__sheet_has_dimension(w, v);
            vector_annot__update_dimensions(s, f, w, v);
            break;
        case 13: vector_annot__done_drawing(s, f, w, v, in.byte() % 2, in.byte() % 2, nullptr); break;
        case 14: vector_annot__start_typing(s, f, w, v); break;
        case 15: {
            const int key = keys[in.byte() % 14];
            vector_annot__key_char(s, f, w, v, key, in.byte() % 8);
            break;
        }
        case 16:
            v->textbox_active = 1;
            if (vector_annot__textbox_hit(w, v, point(in))) vector_annot__textbox_drag(s, f, w, v, point(in));
            break;
        case 17: v->annot.font = in.byte() % 90; vector_annot_aux__font_size_changed(s, f, w, v, &v->annot); break;
        case 18: vector_annot__min_box_size(w, v); break;
        default: vector_annot__end_drawing(s, f, w, v); break;
        }
        check(v);
    }

    vector_saved__free_annot(&v->annot);
    const std::string first = render(store);
    vector_saved* back = vector_saved__new(5);
    back->path = strdup("unused");
    if (load_measure_file(back, nullptr, first.data(), (int)first.size(), nullptr) != 1)
        abort(); // an edited store must always write a file that loads
    if (render(back) != first) abort();
    vector_saved__free(back);

    free(v);
    delete w;
    delete f;
    delete s;
    vector_saved__free(store);
    return 0;
}
