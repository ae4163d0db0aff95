// Renders a measurement store as its measurement file and puts the text
// over the file. Every line the writer produces stays within what the
// reader accepts, so a file written here always loads again: texts are cut
// to the reader's limits (never inside a character) and kept on one line,
// numbers are written locale-free, and records the reader would refuse are
// left out rather than written (a measurement whose group is not written,
// an item without a known kind or units, an annotation of no known type).
#include "measure/model/meas_file.h"

#include "core/item_formula.h"
#include "core/text_buffer.h"
#include "core/util_escape.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "imaging/symbol_text.h"
#include "core/records/vector.h"
#include "measure/model/meas_file_group_index.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum { SHARES_PER_LINE = 100, ANNOT_TEXT_ROOM = 2 * MEAS_LIMIT_ANNOT_TEXT + 2 };

const char* const tool_words[] = {"", "Rectangle", "Polygon", "RectangleLine", "PolygonLine",
                                  "Line", "Count"};
const char* const annot_words[] = {"", "high_rect", "high_poly", "high_cir", "high_ell",
                                   "cld_rect", "cld_poly", "cld_cir", "cld_ell", "line",
                                   "polyline", "dim", "rect", "polygon", "circle", "ellipse",
                                   "sym", "label", "textbox"};

struct writer {
    text_buffer* out;
    bool ok;
    meas_group_index groups;
    char line[MEAS_FILE_LINE_SIZE];
};

void put_line(writer* w, const char* text)
{
    if (w->ok && !textbuf_add_line(text, w->out))
        w->ok = false;
}

// The first `count` bytes of w->line as a line.
void put_built_line(writer* w, int count)
{
    if (w->ok && !textbuf_add_line_n(w->line, count, w->out))
        w->ok = false;
}

// Writes `value` in decimal (the digits "%d" gives) at w->line + at;
// returns the position after it. The line has room: callers put at most a
// key and two integers into it. The file's numbers are written by the
// hundred thousand, so they go straight into the line rather than through
// the printf machinery.
int line_int(writer* w, int at, int value)
{
    return (int)(std::to_chars(w->line + at, w->line + sizeof w->line, value).ptr - w->line);
}

// Copies the key `key` of `length` bytes to the start of w->line.
int line_key(writer* w, const char* key, size_t length)
{
    if (length > sizeof w->line - 16)
        length = sizeof w->line - 16;
    memcpy(w->line, key, length);
    return (int)length;
}

// A key and a text as one line, cut (as snprintf cuts) to the line's room.
void put_key_word(writer* w, const char* key, const char* word)
{
    const int at = line_key(w, key, strlen(key));
    size_t length = strlen(word);
    if (length > sizeof w->line - (size_t)at - 1)
        length = sizeof w->line - (size_t)at - 1;
    memcpy(w->line + at, word, length);
    put_built_line(w, at + (int)length);
}

void put_int(writer* w, const char* key, int value)
{
    put_built_line(w, line_int(w, line_key(w, key, strlen(key)), value));
}

// Room for a number's text: more than the 50 characters the reader takes,
// so that a longer one is still seen to be too long.
enum { NUMBER_ROOM = 64 };

// A number as the reader takes it back: non-finite values and values too
// long for the reader's 50 characters are written as 0.
void number_text(double value, char* out, int size)
{
    util_format_number(std::isfinite(value) ? value : 0, out, size);
    if (strlen(out) > 50)
        util_strncpy(out, "0", size);
}

void put_number(writer* w, const char* key, double value)
{
    char number[NUMBER_ROOM];
    number_text(value, number, sizeof number);
    put_key_word(w, key, number);
}

// `value` (null: "") fitted to `max` bytes on one line into `out` of
// `room` bytes. Only the bytes kept are copied: clearing the whole room for
// each of the file's many short texts would cost more than the texts.
void fit_text(char* out, int room, const char* value, int max)
{
    const int length = value ? util_utf8_prefix_length(value, room - 1) : 0;
    if (length > 0)
        memcpy(out, value, (size_t)length);
    out[length] = 0;
    meas_limits__fit_line(out, max);
}

// A text written within the reader's limit for it (see meas_file_limits.h).
void put_text(writer* w, const char* key, const char* value, int max)
{
    char text[MEAS_FILE_LINE_SIZE];
    fit_text(text, (int)sizeof text, value, max);
    put_key_word(w, key, text);
}

// The number of records 0..n-1 for which written(i) holds: the figure of
// a count line, which counts only the entries the writer puts out.
template <typename Written>
int count_written(int n, Written written)
{
    int count = 0;
    for (int i = 0; i < n; i++)
        count += written(i) ? 1 : 0;
    return count;
}

void put_point(writer* w, geom_point p)
{
    int at = line_int(w, 0, p.x);
    w->line[at++] = ',';
    put_built_line(w, line_int(w, at, p.y));
}

void put_points(writer* w, const geom_point* points, int count)
{
    for (int i = 0; i < count; i++)
        put_point(w, points[i]);
}

// A scale the reader takes: valid, with a factor that reads back above 0.
bool scale_written(const sheet_scale& s)
{
    char number[NUMBER_ROOM];
    double back = 0;
    number_text(s.factor, number, sizeof number);
    return s.valid && util_parse_number(number, &back) == 1 && back > 0;
}

void write_scales(writer* w, const vector_saved* store)
{
    const int count = count_written(store->scale_count,
                                    [store](int i) { return scale_written(store->scales[i]); });
    put_int(w, "scale_count=", count);
    for (int i = 0; i < store->scale_count; i++) {
        const sheet_scale& s = store->scales[i];
        if (!scale_written(s))
            continue;
        put_line(w, "scale:");
        put_int(w, "sheet_id=", s.sheet_id);
        put_text(w, "units=", s.units, VS_UNITS_SIZE - 1); // the reader marks long units "invalid"
        put_number(w, "factor=", s.factor);
        if (s.w > 0 && s.h > 0) {
            snprintf(w->line, sizeof w->line, "w=%d\nh=%d", s.w, s.h);
            put_line(w, w->line);
        }
        put_int(w, "dpi=", s.dpi);
        put_line(w, "end_scale");
    }
}

// A legend at (-1, y) or (x, -1) has no place and cannot be read back.
bool legend_written(const sheet_legend& l)
{
    return l.center_x != -1 && l.center_y != -1;
}

void write_legends(writer* w, const vector_saved* store)
{
    auto written = [store](int i) {
        return legend_written(store->legends[i]);
    };
    const int count = count_written(store->legend_count, written);
    put_int(w, "legend_count=", count);
    for (int i = 0; i < store->legend_count; i++) {
        const sheet_legend& l = store->legends[i];
        if (!legend_written(l))
            continue;
        put_line(w, "legend:");
        put_int(w, "sheet_id=", l.sheet_id);
        snprintf(w->line, sizeof w->line, "rotation=%d\nfont=%d\ncenter=%d,%d\nwidth=%d\nheight=%d",
                 l.rotation, l.font, l.center_x, l.center_y, l.width, l.height);
        put_line(w, w->line);
        put_line(w, "end_legend");
    }
}

void write_generics(writer* w, const vector_saved* store)
{
    put_int(w, "generic_desc_count=", store->generic_desc_count);
    for (int i = 0; i < store->generic_desc_count; i++) {
        const generic_desc& g = store->generics[i];
        put_line(w, "generic:");
        put_text(w, "item_num=", g.item_num, MEAS_LIMIT_ITEM_NUM);
        put_text(w, "desc=", g.desc, MEAS_LIMIT_DESCRIPTION);
        put_line(w, "end_generic");
    }
}

// Groups written: all but a trailing group that is still new, and none
// without a sheet (the reader refuses those).
bool group_written(const vector_saved* store, int n)
{
    const measure_group& g = store->groups[n];
    if (g.is_new && n == store->group_count - 1)
        return false;
    return g.sheet_id > 0;
}

void write_groups(writer* w, const vector_saved* store)
{
    const int count = count_written(store->group_count,
                                    [store](int i) { return group_written(store, i); });
    put_int(w, "group_count=", count);
    for (int i = 0; i < store->group_count; i++) {
        if (!group_written(store, i))
            continue;
        const measure_group& g = store->groups[i];
        put_line(w, "group:");
        put_int(w, "sheet_id=", g.sheet_id);
        put_int(w, "group_id=", g.group_id);
        put_text(w, "location=", g.location, MEAS_LIMIT_LOCATION);
        put_text(w, "work_type=", g.work_type, MEAS_LIMIT_WORK_TYPE);
        put_text(w, "units=", g.units, MEAS_LIMIT_GROUP_UNITS);
        snprintf(w->line, sizeof w->line, "color=%d,%d,%d", g.color.r, g.color.g, g.color.b);
        put_line(w, w->line);
        put_number(w, "line_width=", g.line_width);
        put_text(w, "line_width_var=", g.line_width_var, MEAS_LIMIT_VARIABLE);
        put_text(w, "values=", g.values, MEAS_LIMIT_VALUES);
        put_int(w, "symbol_id=", g.symbol_id);
        put_line(w, "end_group");
    }
}

// The points written of a measurement: its committed ones.
int saved_points(const saved_measure& m)
{
    int n = m.points_saved < m.point_count ? m.points_saved : m.point_count;
    return m.points ? n : 0;
}

// A measurement is written when it has committed points and a tool word,
// and its group is written (the reader refuses one without its group).
bool measure_written(const writer* w, const vector_saved* store, const saved_measure& m)
{
    if (saved_points(m) <= 0 || m.tool < MEASURE_TOOL_RECTANGLE || m.tool > MEASURE_TOOL_COUNT)
        return false;
    int g = meas_group_index__find(&w->groups, m.group_id);
    return g >= 0 && group_written(store, g);
}

// The number of shapes the reader will find in the written points.
int written_shape_count(const saved_measure& m)
{
    saved_measure view = m;
    view.point_count = saved_points(m);
    return mea_read__record_shape_count(&view);
}

// The share line of shape s into `out`; false when the shape has no share
// the reader would take (item ids of 1 to 7 digits, percentages above 0).
// At most 100 shares are written: the reader keeps no more of a line.
bool share_line(const shape_shares& list, int s, char* out, int size)
{
    snprintf(out, size, "%d-", s + 1);
    int written = 0;
    for (int i = 0; i < list.share_count && written < SHARES_PER_LINE; i++) {
        const item_share& share = list.shares[i];
        if (share.percent <= 0 || share.item_id < 1 || share.item_id > 9999999)
            continue;
        char pair[40];
        if (share.percent >= 100)
            snprintf(pair, sizeof pair, "%s%d:1", written ? "," : "", share.item_id);
        else
            snprintf(pair, sizeof pair, "%s%d:.%d", written ? "," : "", share.item_id,
                     share.percent);
        util_strncat(out, pair, size);
        written++;
    }
    return written > 0;
}

void write_shares(writer* w, const saved_measure& m)
{
    int shapes = m.shape_shares ? written_shape_count(m) : 0;
    if (shapes > m.shape_count)
        shapes = m.shape_count;
    int lines = 0;
    for (int s = 0; s < shapes; s++)
        lines += share_line(m.shape_shares[s], s, w->line, sizeof w->line);
    put_int(w, "states_count=", lines);
    if (lines == 0)
        return;
    for (int s = 0; s < shapes; s++)
        if (share_line(m.shape_shares[s], s, w->line, sizeof w->line))
            put_line(w, w->line);
    put_line(w, "end_states");
}

void write_deductions(writer* w, const char* key, const char* end, const geom_point* points,
                      int count)
{
    if (!points)
        count = 0;
    put_int(w, key, count);
    put_points(w, points, count);
    if (count > 0)
        put_line(w, end);
}

void write_measurements(writer* w, const vector_saved* store)
{
    auto written = [w, store](int i) {
        return measure_written(w, store, store->measurements[i]);
    };
    const int count = count_written(store->measure_count, written);
    put_int(w, "measure_count=", count);
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        if (!measure_written(w, store, m))
            continue;
        put_line(w, "measurement:");
        put_int(w, "group_id=", m.group_id);
        put_int(w, "sheet_id=", m.sheet_id);
        put_key_word(w, "tool=", tool_words[m.tool]);
        put_number(w, "scale=", m.scale);
        put_number(w, "line_thickness=", m.line_thickness);
        put_number(w, "symbol_size=", m.symbol_size);
        put_int(w, "point_count=", saved_points(m));
        put_points(w, m.points, saved_points(m));
        put_line(w, "end_points");
        write_deductions(w, "deduct_rect_point_count=", "end_deduct_rect_points", m.deduct_rects,
                         m.deduct_rect_count);
        write_deductions(w, "deduct_polygon_point_count=", "end_deduct_polygon_points",
                         m.deduct_polys, m.deduct_poly_count);
        write_shares(w, m);
        put_line(w, "end_measurement");
    }
}

// True when `text` is not empty once fitted to `max` bytes on one line.
bool written_non_empty(const char* text, int max)
{
    char fitted[MEAS_FILE_LINE_SIZE];
    fit_text(fitted, (int)sizeof fitted, text, max);
    return fitted[0] != 0;
}

// An item the reader takes: a known kind, raw and output units, and an
// item number or a description.
bool item_written(const measure_item& it)
{
    bool named = written_non_empty(it.item_num, MEAS_LIMIT_ITEM_NUM) ||
                 written_non_empty(it.description, MEAS_LIMIT_DESCRIPTION);
    return named && item_calc_unit_kind(it.raw_what) >= 1 &&
           written_non_empty(it.raw_units, MEAS_LIMIT_ITEM_UNITS) &&
           written_non_empty(it.units, MEAS_LIMIT_ITEM_UNITS);
}

// A formula factor of an item: its number line, then its variable line.
void put_factor(writer* w, const char* key, double value, const char* var_key, const char* var)
{
    put_number(w, key, value);
    put_text(w, var_key, var, MEAS_LIMIT_VARIABLE);
}

void write_items(writer* w, const vector_saved* store)
{
    const int count = count_written(store->item_count,
                                    [store](int i) { return item_written(store->items[i]); });
    put_int(w, "item_count=", count);
    put_int(w, "next_item_id=", store->next_item_id);
    for (int i = 0; i < store->item_count; i++) {
        const measure_item& it = store->items[i];
        if (!item_written(it))
            continue;
        put_line(w, "item:");
        put_int(w, "item_id=", it.item_id);
        put_int(w, "group_id=", it.group_id);
        put_text(w, "raw_what=", it.raw_what, MEAS_LIMIT_RAW_WHAT);
        put_number(w, "raw_quantity=", it.raw_quantity);
        put_text(w, "raw_units=", it.raw_units, MEAS_LIMIT_ITEM_UNITS);
        put_factor(w, "mult_1=", it.mult_1, "mult_var_1=", it.mult_var_1);
        put_factor(w, "mult_2=", it.mult_2, "mult_var_2=", it.mult_var_2);
        put_factor(w, "divisor_1=", it.divisor_1, "divisor_var_1=", it.divisor_var_1);
        put_factor(w, "divisor_2=", it.divisor_2, "divisor_var_2=", it.divisor_var_2);
        put_factor(w, "addend=", it.addend, "addend_var=", it.addend_var);
        put_number(w, "labor_unit=", it.labor_unit);
        put_int(w, "precision=", it.precision < 0 ? 0 : it.precision > 3 ? 3 : it.precision);
        put_int(w, "round_up=", it.round_up);
        put_text(w, "item_num=", it.item_num, MEAS_LIMIT_ITEM_NUM);
        put_text(w, "description=", it.description, MEAS_LIMIT_DESCRIPTION);
        put_text(w, "var_desc=", it.var_desc, MEAS_LIMIT_VAR_DESC);
        put_text(w, "units=", it.units, MEAS_LIMIT_ITEM_UNITS);
        put_text(w, "quantity=", it.quantity, VS_QUANTITY_SIZE - 1);
        put_text(w, "values=", it.values, MEAS_LIMIT_VALUES);
        put_line(w, "end_item");
    }
}

// The annotation text on one line, each line feed written as "\n", within
// the reader's limit. `out` has ANNOT_TEXT_ROOM bytes.
void annot_text(const char* text, char* out)
{
    util_strncpy(out, text ? text : "", ANNOT_TEXT_ROOM);
    meas_limits__fit_annot_text(out);
    util_escape_newlines(out, ANNOT_TEXT_ROOM);
}

// Links the reader takes back: non-empty addresses, at most 1,000.
int links_written(const saved_annot& a)
{
    int count = 0;
    for (int i = 0; a.ref_urls && i < a.ref_url_count && count < 1000; i++)
        count += a.ref_urls[i].url[0] != 0;
    return count;
}

void write_links(writer* w, const saved_annot& a)
{
    put_text(w, "ref_url_desc=", a.ref_url_desc, MEAS_LIMIT_URL_DESC);
    int count = links_written(a);
    put_int(w, "ref_url_count=", count);
    for (int i = 0, n = 0; a.ref_urls && i < a.ref_url_count && n < count; i++) {
        if (!a.ref_urls[i].url[0])
            continue;
        put_text(w, "url=", a.ref_urls[i].url, MEAS_LIMIT_URL);
        put_text(w, "desc=", a.ref_urls[i].desc, MEAS_LIMIT_URL_DESC);
        n++;
    }
    if (count != 0)
        put_line(w, "end_ref_urls");
}

// Annotations of a type the reader knows.
bool annot_written(const saved_annot& a)
{
    return a.type >= 1 && a.type <= 18;
}

double not_negative(double value)
{
    return value > 0 ? value : 0;
}

void write_annotations(writer* w, const vector_saved* store)
{
    auto written = [store](int i) {
        return annot_written(store->annotations[i]);
    };
    const int count = count_written(store->annotation_count, written);
    put_int(w, "annotation_count=", count);
    char* text = static_cast<char*>(malloc(ANNOT_TEXT_ROOM));
    if (!text) {
        w->ok = false;
        return;
    }
    for (int i = 0; i < store->annotation_count; i++) {
        const saved_annot& a = store->annotations[i];
        if (!annot_written(a))
            continue;
        put_line(w, "annot:");
        put_int(w, "annot_id=", a.annot_id);
        put_int(w, "sheet_id=", a.sheet_id);
        snprintf(w->line, sizeof w->line, "type=%s", annot_words[a.type]);
        put_line(w, w->line);
        put_int(w, "rot=", a.rot);
        put_int(w, "flip=", a.flip);
        put_text(w, "title=", a.title, MEAS_LIMIT_ANNOT_TITLE);
        annot_text(a.text, text);
        snprintf(w->line, sizeof w->line, "text=%s", text);
        put_line(w, w->line);
        if (a.points && a.point_count >= 1) {
            put_int(w, "point_count=", a.point_count);
            put_points(w, a.points, a.point_count);
            put_line(w, "end_points");
        } else {
            snprintf(w->line, sizeof w->line, "point_count=1\n%d,%d\nend_points", a.point.x,
                     a.point.y);
            put_line(w, w->line);
        }
        put_int(w, "size=", a.size);
        snprintf(w->line, sizeof w->line, "arrow1=%d\narrow2=%d\ntimestamp=%d", a.arrow1 ? 1 : 0,
                 a.arrow2 ? 1 : 0, a.timestamp);
        put_line(w, w->line);
        put_number(w, "font=", not_negative(a.font));
        put_number(w, "dim=", not_negative(a.dim));
        put_number(w, "scale=", not_negative(a.scale));
        put_number(w, "line_thickness=", not_negative(a.line_thickness));
        snprintf(w->line, sizeof w->line, "color=%d,%d,%d", a.color.r, a.color.g, a.color.b);
        put_line(w, w->line);
        snprintf(w->line, sizeof w->line, "when=%u\nwhen_hid=%u", a.when, a.when_hid);
        put_line(w, w->line);
        snprintf(w->line, sizeof w->line, "ref_volume_id=%d\nref_sheet_id=%d\nref_preview=%d",
                 a.ref_volume_id, a.ref_sheet_id, a.ref_preview ? 1 : 0);
        put_line(w, w->line);
        write_links(w, a);
        snprintf(w->line, sizeof w->line, "symbol_id=%d\nuser_id=%d\nrev=%d\nlast=%d\nhidden=%d",
                 a.symbol_id, a.user_id, a.rev, a.last ? 1 : 0, a.hidden);
        put_line(w, w->line);
        put_line(w, "end_annot");
    }
    free(text);
}

// Raw quantities that are not numbers become 0, with the quantity text "0".
void repair_raw_quantities(vector_saved* store)
{
    for (int i = 0; i < store->item_count; i++) {
        measure_item& it = store->items[i];
        if (util_is_nan(it.raw_quantity)) {
            it.raw_quantity = 0;
            util_strncpy(it.quantity, "0", sizeof it.quantity);
        }
    }
}

// About the length of the store's text, so that the buffer is made once at
// about its final size instead of being grown (and moved) dozens of times;
// too little only means growing, too much is memory never touched.
int render_size_estimate(const vector_saved* store)
{
    long long bytes = 10000 + 100LL * store->scale_count + 120LL * store->legend_count +
                      7000LL * store->symbol_count + 1300LL * store->generic_desc_count +
                      600LL * store->group_count + 700LL * store->item_count;
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        bytes += 160 + 12LL * ((long long)m.point_count + m.deduct_rect_count + m.deduct_poly_count) +
                 24LL * m.shape_count;
    }
    for (int i = 0; i < store->annotation_count; i++)
        bytes += 300 + 12LL * store->annotations[i].point_count;
    const long long most = 1 << 30;
    return (int)(bytes < most ? bytes : most);
}

} // namespace

char* meas_file__render(vector_saved* store, int* length)
{
    if (length)
        *length = 0;
    if (!store || !length)
        return nullptr;
    repair_raw_quantities(store);
    writer* w = static_cast<writer*>(calloc(1, sizeof(writer)));
    if (!w)
        return nullptr;
    w->ok = true;
    w->out = textbuf_create(render_size_estimate(store));
    if (!w->out) {
        free(w);
        return nullptr;
    }
    meas_group_index__build(&w->groups, store);
    put_line(w, store->is_scope ? "kendavor scope:" : "kendavor measurements:");
    put_int(w, "measurement_ver=", MEAS_FILE_VERSION);
    write_scales(w, store);
    write_legends(w, store);
    if (w->ok && !symbols__write(store->symbols, store->symbol_count, w->out))
        w->ok = false;
    write_generics(w, store);
    write_groups(w, store);
    write_measurements(w, store);
    write_items(w, store);
    write_annotations(w, store);
    int n = 0;
    char* text = textbuf_release(w->out, &n);
    bool ok = w->ok;
    meas_group_index__free(&w->groups);
    free(w);
    if (!ok) {
        free(text);
        return nullptr;
    }
    *length = n;
    return text;
}

char* measure_write_file(vector* v, int* length)
{
    if (length)
        *length = 0;
    if (!v || !length || v->current_phase < 0 || !v->phase_stores)
        return nullptr;
    vector_saved* store = v->phase_stores[v->current_phase];
    if (!store || !store->modified || !store->path || !store->path[0])
        return nullptr;
    if ((store->measure_count > 0 || store->annotation_count > 0) && store->scale_count == 0)
        return nullptr;
    int n = 0;
    char* text = meas_file__render(store, &n);
    if (!text || util_write_file(store->path, n, text) != n) {
        // The store stays modified, so the next tick writes it again; the
        // file on disk is still the previous one.
        free(text);
        *length = -1;
        return nullptr;
    }
    store->modified = 0;
    store->upload_pending = 1;
    *length = n;
    return text;
}
