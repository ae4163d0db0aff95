// Reads a measurement file's text into a freshly prepared store: the
// header and version, then scales, legends, symbols, generic descriptions,
// groups, measurements, items and annotations in that order, then the
// items recalculated from the measurements.
#include "measure/model/meas_file.h"

#include "core/records/session_info.h"
#include "core/bridge_upgrade_required.h"
#include "measure/model/item_calc_group.h"
#include "core/item_formula.h"
#include "core/util_array.h"
#include "core/util_file_pages.h"
#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "core/util_work_pool.h"
#include "imaging/bridge_text_draw.h"
#include "imaging/symbol_text.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_file_read_parts.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const newer_version_message =
    "The measurement file for this Volume has\nbeen updated by a newer version of\n"
    "Kendavor. Please update Kendavor.";

// A count line of `key` into *count, refused outside 0..limit.
bool count_line(meas_lines* in, const char* key, int limit, int* count)
{
    return meas_lines__int(in, key, count) && *count >= 0 && *count <= limit;
}

bool read_scale(meas_read* r, sheet_scale* s)
{
    meas_lines* in = &r->in;
    char units[VS_UNITS_SIZE + 8];
    if (!meas_lines__exact(in, "scale:") || !meas_lines__int(in, "sheet_id=", &s->sheet_id))
        return false;
    const char* text = meas_lines__value(in, "units=");
    if (!text)
        return false;
    util_strncpy(units, strlen(text) > MEAS_LIMIT_SCALE_UNITS ? "invalid" : text, sizeof units);
    util_strncpy(s->units, units, sizeof s->units);
    if (!meas_lines__number(in, "factor=", &s->factor) || !(s->factor > 0))
        return false;
    if (const char* w = meas_lines__optional(in, "w=", nullptr)) {
        if (util_to_int(w, &s->w) != 1 || !meas_lines__int(in, "h=", &s->h))
            return false;
    }
    if (!meas_lines__int(in, "dpi=", &s->dpi) || !meas_lines__exact(in, "end_scale"))
        return false;
    s->valid = 1;
    return true;
}

bool read_scales(meas_read* r)
{
    vector_saved* store = r->store;
    int count = 0;
    if (!meas_lines__int(&r->in, "scale_count=", &count))
        return false;
    return meas_read__entries(count, &store->scales, &store->scale_count, &store->scale_capacity,
                              [r](sheet_scale* s, int) { return read_scale(r, s); });
}

bool read_legend(meas_read* r, sheet_legend* l)
{
    meas_lines* in = &r->in;
    if (!meas_lines__exact(in, "legend:") || !meas_lines__int(in, "sheet_id=", &l->sheet_id) ||
        !meas_lines__int(in, "rotation=", &l->rotation) || !meas_lines__int(in, "font=", &l->font))
        return false;
    if (l->font <= 1)
        l->font = 2;
    const char* center = meas_lines__value(in, "center=");
    if (!center || strlen(in->line) > 37)
        return false;
    const char* comma = strchr(center, ',');
    if (!comma || util_to_int(center, &l->center_x) != 1 ||
        util_to_int(comma + 1, &l->center_y) != 1 || l->center_x == -1 || l->center_y == -1)
        return false;
    return meas_lines__int(in, "width=", &l->width) && meas_lines__int(in, "height=", &l->height) &&
           meas_lines__exact(in, "end_legend");
}

bool read_legends(meas_read* r)
{
    vector_saved* store = r->store;
    const char* text = meas_lines__optional(&r->in, "legend_count=", nullptr);
    if (!text)
        return true;
    int count = 0;
    if (util_to_int(text, &count) != 1)
        return false;
    return meas_read__entries(count, &store->legends, &store->legend_count,
                              &store->legend_capacity,
                              [r](sheet_legend* l, int) { return read_legend(r, l); });
}

// `symbol_index` of a symbol id among the symbols read: 0 for id 0 and for
// an id not found.
int symbol_index_of(const vector_saved* store, int symbol_id)
{
    int index = vector_saved__symbol_index(store, symbol_id);
    return index < 0 ? 0 : index;
}

// One "group:" entry read with `in` (the read's own reader, or a
// thread's own over the same text) into *g. It writes nothing outside *g,
// so that threads may read groups at once.
bool read_group(const meas_read* r, meas_lines* in, measure_group* g)
{
    if (!meas_lines__exact(in, "group:") || !meas_lines__int(in, "sheet_id=", &g->sheet_id) ||
        g->sheet_id <= 0 || !meas_lines__int(in, "group_id=", &g->group_id) ||
        !meas_lines__text(in, "location=", g->location, MEAS_LIMIT_LOCATION))
        return false;
    const char* work_type = meas_lines__optional(in, "work_type=", nullptr);
    if (work_type) {
        if (strlen(work_type) > MEAS_LIMIT_WORK_TYPE)
            return false;
        util_strncpy(g->work_type, work_type, sizeof g->work_type);
    }
    if (!meas_lines__text(in, "units=", g->units, MEAS_LIMIT_GROUP_UNITS))
        return false;
    const char* color = meas_lines__value(in, "color=");
    if (!color)
        return false;
    meas_read__color(color, &g->color);
    const char* width = meas_lines__value(in, "line_width=");
    if (!width)
        width = meas_lines__after(in->line, "length_width=");
    if (!width || !meas_lines__parse_number(width, &g->line_width))
        return false;
    const char* var = meas_lines__optional(in, "line_width_var=", nullptr);
    if (var) {
        if (strlen(var) > MEAS_LIMIT_VARIABLE)
            return false;
        util_strncpy(g->line_width_var, var, sizeof g->line_width_var);
    }
    if (!meas_lines__text(in, "values=", g->values, MEAS_LIMIT_VALUES) ||
        !meas_lines__int(in, "symbol_id=", &g->symbol_id) || !meas_lines__exact(in, "end_group"))
        return false;
    g->symbol_index = symbol_index_of(r->store, g->symbol_id);
    return true;
}

// Group ids are handed out past every id read.
void note_group_id(vector_saved* store, const measure_group* g)
{
    if (g->group_id > store->last_group_id)
        store->last_group_id = g->group_id;
}

bool read_group_for_batch(const meas_read* r, meas_lines* in, void* slot, int, unsigned*)
{
    return read_group(r, in, static_cast<measure_group*>(slot));
}

void release_group(void* slot)
{
    memset(slot, 0, sizeof(measure_group));
}

bool join_group(meas_read* r, void* slot, unsigned)
{
    note_group_id(r->store, static_cast<const measure_group*>(slot));
    return true;
}

const meas_batch_reader group_reader = {"group:", sizeof(measure_group), read_group_for_batch,
                                        release_group, join_group};

bool read_groups(meas_read* r)
{
    vector_saved* store = r->store;
    int count = 0;
    if (!count_line(&r->in, "group_count=", MEAS_FILE_MAX_ENTRIES, &count))
        return false;
    store->last_group_id = 0;
    meas_read__reserve(r, count, MEAS_READ_GROUP_BYTES, &store->groups, store->group_count,
                       &store->group_capacity);
    return meas_read__section(r, &group_reader, count, &store->groups, &store->group_count,
                              &store->group_capacity, [r, store](measure_group* g, int) {
                                  if (!read_group(r, &r->in, g))
                                      return false;
                                  note_group_id(store, g);
                                  return true;
                              });
}

// "key<decimal>" then an optional (or required) "var_key<text>".
bool factor(meas_lines* in, const char* key, double* value, const char* var_key, char* var,
            bool var_required)
{
    if (!meas_lines__number(in, key, value))
        return false;
    const char* text = var_required ? meas_lines__value(in, var_key)
                                    : meas_lines__optional(in, var_key, nullptr);
    if (!text)
        return !var_required;
    if (strlen(text) > MEAS_LIMIT_VARIABLE)
        return false;
    util_strncpy(var, text, VS_VAR_SIZE);
    return true;
}

// Text of 1..max bytes.
bool some_text(const char* text, char* out, int max)
{
    int n = text ? (int)strlen(text) : 0;
    if (n < 1 || n > max)
        return false;
    util_strncpy(out, text, max + 1);
    return true;
}

// Item ids are handed out past every id read.
void note_item_id(vector_saved* store, const measure_item* it)
{
    if (it->item_id >= store->next_item_id)
        store->next_item_id = it->item_id + 1;
}

// One "item:" entry read with `in` (the read's own reader, or a thread's
// own over the same text) into *it; an item without an id line takes
// `position`. It writes nothing outside *it, so that threads may read
// items at once; *id_read tells that the id was read (the caller then
// notes it with note_item_id, whether or not the rest reads).
bool read_item(const meas_read* r, meas_lines* in, measure_item* it, int position, bool* id_read)
{
    const vector_saved* store = r->store;
    *id_read = false;
    if (!meas_lines__exact(in, "item:"))
        return false;
    it->item_id = position;
    if (const char* id = meas_lines__optional(in, "item_id=", nullptr))
        if (util_to_int(id, &it->item_id) != 1)
            return false;
    *id_read = true;
    if (!meas_lines__int(in, "group_id=", &it->group_id) ||
        !meas_lines__text(in, "raw_what=", it->raw_what, MEAS_LIMIT_RAW_WHAT))
        return false;
    it->raw_kind = item_calc_unit_kind(it->raw_what);
    if (it->raw_kind < 1)
        return false;
    // Raw quantities are recomputed from the measurements, except in a
    // scope file, whose quantities are taken as stored.
    const char* raw = meas_lines__value(in, "raw_quantity=");
    if (!raw || (store->is_scope && !meas_lines__parse_number(raw, &it->raw_quantity)))
        return false;
    if (!some_text(meas_lines__value(in, "raw_units="), it->raw_units, MEAS_LIMIT_ITEM_UNITS) ||
        !factor(in, "mult_1=", &it->mult_1, "mult_var_1=", it->mult_var_1, false) ||
        !factor(in, "mult_2=", &it->mult_2, "mult_var_2=", it->mult_var_2, false))
        return false;
    if (!meas_lines__next(in))
        return false;
    meas_lines__hold(in);
    if (meas_lines__after(in->line, "divisor_1=")) {
        if (!factor(in, "divisor_1=", &it->divisor_1, "divisor_var_1=", it->divisor_var_1, true) ||
            !factor(in, "divisor_2=", &it->divisor_2, "divisor_var_2=", it->divisor_var_2, true) ||
            !factor(in, "addend=", &it->addend, "addend_var=", it->addend_var, true))
            return false;
    } else {
        if (!factor(in, "divisor=", &it->divisor_1, "divisor_var=", it->divisor_var_1, false))
            return false;
        it->divisor_2 = 1;
        it->divisor_var_2[0] = 0;
        it->addend = 0;
        it->addend_var[0] = 0;
    }
    if (const char* labor = meas_lines__optional(in, "labor_unit=", "prod_rate="))
        if (!meas_lines__parse_number(labor, &it->labor_unit))
            return false;
    if (!meas_lines__int(in, "precision=", &it->precision) || it->precision < 0 ||
        it->precision > 3 || !meas_lines__int(in, "round_up=", &it->round_up))
        return false;
    if (!meas_read__item_num(in, it->item_num, sizeof it->item_num) ||
        !meas_lines__text(in, "description=", it->description, MEAS_LIMIT_DESCRIPTION))
        return false;
    if (!it->item_num[0] && !it->description[0])
        return false;
    if (const char* var_desc = meas_lines__optional(in, "var_desc=", nullptr)) {
        if (strlen(var_desc) > MEAS_LIMIT_VAR_DESC)
            return false;
        util_strncpy(it->var_desc, var_desc, sizeof it->var_desc);
    }
    if (!some_text(meas_lines__value(in, "units="), it->units, MEAS_LIMIT_ITEM_UNITS))
        return false;
    const char* quantity = meas_lines__value(in, "quantity=");
    if (!quantity)
        return false;
    if (store->is_scope)
        util_strncpy(it->quantity, quantity, sizeof it->quantity);
    if (const char* values = meas_lines__optional(in, "values=", nullptr)) {
        if (strlen(values) > MEAS_LIMIT_VALUES)
            return false;
        util_strncpy(it->values, values, sizeof it->values);
        meas_lines__optional(in, "value_set=", nullptr);
    }
    if (!meas_lines__exact(in, "end_item"))
        return false;
    item_calc_fill_variables(it->values, it->description, it->expanded_description,
                             sizeof it->expanded_description);
    return true;
}

bool read_item_for_batch(const meas_read* r, meas_lines* in, void* slot, int index, unsigned*)
{
    bool id_read = false;
    return read_item(r, in, static_cast<measure_item*>(slot), index + 1, &id_read);
}

void release_item(void* slot)
{
    memset(slot, 0, sizeof(measure_item));
}

bool join_item(meas_read* r, void* slot, unsigned)
{
    note_item_id(r->store, static_cast<const measure_item*>(slot));
    return true;
}

const meas_batch_reader item_reader = {"item:", sizeof(measure_item), read_item_for_batch,
                                       release_item, join_item};

bool read_items(meas_read* r)
{
    vector_saved* store = r->store;
    int count = 0;
    if (!count_line(&r->in, "item_count=", MEAS_FILE_MAX_ENTRIES, &count))
        return false;
    if (const char* next = meas_lines__optional(&r->in, "next_item_id=", nullptr))
        if (util_to_int(next, &store->next_item_id) != 1)
            return false;
    // Item ids start at 1: a damaged id line must not hand out 0 or less.
    if (store->next_item_id < 1)
        store->next_item_id = 1;
    meas_read__reserve(r, count, MEAS_READ_ITEM_BYTES, &store->items, store->item_count,
                       &store->item_capacity);
    // An item without an id line takes its position in the list, from 1.
    return meas_read__section(r, &item_reader, count, &store->items, &store->item_count,
                              &store->item_capacity, [r, store](measure_item* it, int i) {
                                  meas_read__passed(r);
                                  bool id_read = false;
                                  const bool whole = read_item(r, &r->in, it, i + 1, &id_read);
                                  if (id_read)
                                      note_item_id(store, it);
                                  return whole;
                              });
}

// Wraps a version 7 text box's text again in place when its sheet has a
// scale. The text gets room for one break mark per character first, so a
// long text in a narrow box cannot be written past its buffer; without
// that room (memory ran out) it is left as read.
void rewrap_text_box(const vector_saved* store, saved_annot* a)
{
    int dpi = -1;
    if (!a->text || !a->text[0] || !vector_saved__scale_dpi(store, a->sheet_id, &dpi, nullptr, nullptr))
        return;
    const double sizing_dpi = dpi <= 10 ? 200 : dpi;
    const int font_px = (int)(sizing_dpi / 72 * a->font);
    const size_t length = strlen(a->text), room = 2 * length + 1;
    char* text = (char*)realloc(a->text, room);
    if (!text)
        return;
    a->text = text;
    rasterize__draw_text(1, text, room, font_px, a->point, 0, a->size, nullptr, rgb_color{0, 0, 0},
                         nullptr, 0, 0, false);
}

// A block read by a reader of memory texts of its own (symbols, generic
// descriptions), given the whole lines read so far. When it failed or ran
// to their end while more of a paged text is left, what it added to its
// list (*list, of *count entries) is taken back and it reads
// again over the whole text, to the result it has over the whole text.
template <typename Entry, typename Read>
bool read_block(meas_lines* in, int* count, Entry** list, Read read)
{
    meas_lines__read_on(in);
    const int at = in->position, before = *count;
    const bool read_whole = read();
    if (!in->pages || in->length == in->pages->length || (read_whole && in->position < in->length))
        return read_whole;
    // Slots beyond the count stay zero, as the readers leave them.
    if (*count > before)
        memset(static_cast<void*>(*list + before), 0, sizeof(Entry) * (size_t)(*count - before));
    *count = before;
    in->position = in->line_start = at;
    return meas_lines__read_all(in) && read();
}

// Everything after the header line.
bool read_body(meas_read* r, wxWindow* parent)
{
    vector_saved* store = r->store;
    meas_lines* in = &r->in;
    if (!meas_lines__int(in, "measurement_ver=", &r->version))
        return false;
    if (r->version > MEAS_FILE_VERSION) {
        show_upgrade_required(newer_version_message, 0, parent);
        return false;
    }
    if (!read_scales(r) || !read_legends(r))
        return false;
    if (!read_block(in, &store->symbol_count, &store->symbols, [in, store] {
            return symbols__read(in->text, in->length, &in->position, nullptr, 0, in->line,
                                 in->size, &store->symbol_count, &store->symbols,
                                 &store->symbol_capacity) == 1;
        }))
        return false;
    if (!read_block(in, &store->generic_desc_count, &store->generics, [in, store] {
            return mea_read__read_generics(in->text, in->length, &in->position, nullptr, 0,
                                           in->line, in->size, &store->generic_desc_count,
                                           &store->generics, &store->generic_desc_capacity) == 1;
        }))
        return false;
    if (!read_groups(r) || !meas_read__measurements(r) || !read_items(r) ||
        !meas_read__annotations(r))
        return false;
    // Text boxes of version 7 files are the current revision, and their
    // texts are wrapped again with today's layout.
    if (r->version == 7)
        for (int i = 0; i < store->annotation_count; i++)
            if (store->annotations[i].type == ANNOT_TEXTBOX) {
                store->annotations[i].last = 1;
                rewrap_text_box(store, &store->annotations[i]);
            }
    if (!store->is_scope)
        item_calc_store_recalculate_as_read(store);
    return true;
}

// load_measure_file, handing the text's pages back as they are read when
// `pages` holds it.
int load_text(vector_saved* store, session_info* session, const char* text, int length,
              util_paged_text* pages, wxWindow* parent)
{
    if (!store || !store->path)
        return 0;
    if (!text || length <= 0)
        return 1;
    meas_read r;
    memset(&r, 0, sizeof r);
    r.store = store;
    r.session = session;
    r.pages = pages;
    // Asked once: the answer takes system calls, and a stretch the threads
    // leave is read an entry at a time, each asking whether threads may help.
    r.workers = util_work_pool_size();
    char* line = static_cast<char*>(malloc(MEAS_FILE_LINE_SIZE));
    if (!line)
        return 0;
    if (pages)
        meas_lines__init_pages(&r.in, pages, line, MEAS_FILE_LINE_SIZE);
    else
        meas_lines__init_text(&r.in, text, length, 0, line, MEAS_FILE_LINE_SIZE);
    // A text that starts with empty lines is read from its first line that
    // holds something; one with nothing else is an empty store.
    bool any = false;
    while ((any = meas_lines__next(&r.in)) && line[0] == 0) {
    }
    int result;
    if (!any) {
        result = 1;
    } else if (strcmp(line, "kendavor measurements:") != 0 &&
               strcmp(line, "kendavor scope:") != 0) {
        result = -1;
    } else {
        store->is_scope = strcmp(line, "kendavor scope:") == 0;
        result = read_body(&r, parent) ? 1 : 0;
    }
    free(line);
    meas_group_index__free(&r.groups);
    if (result == 1) {
        store->modified = 0;
    } else if (result == 0) {
        // A store that failed to load must never replace its file.
        free(store->path);
        store->path = nullptr;
    }
    return result;
}

} // namespace

int load_measure_file(vector_saved* store, session_info* session, const char* text, int length,
                      wxWindow* parent)
{
    return load_text(store, session, text, length, nullptr, parent);
}

int load_measure_file_pages(vector_saved* store, session_info* session, util_paged_text* pages,
                            wxWindow* parent)
{
    if (!pages)
        return load_text(store, session, nullptr, 0, nullptr, parent);
    return load_text(store, session, pages->text, pages->length, pages, parent);
}

int load_measure_file_at_path(vector_saved* store, session_info* session, wxWindow* parent)
{
    util_paged_text pages;
    if (!store || !util_paged_text_open(store->path, &pages, 0))
        return MEAS_FILE_UNREADABLE;
    int result = load_measure_file_pages(store, session, &pages, parent);
    // A file that could not be read to its end is unreadable, whatever was
    // read of it, and the store must never replace it.
    if (pages.failed) {
        free(store->path);
        store->path = nullptr;
        result = MEAS_FILE_UNREADABLE;
    }
    util_paged_text_free(&pages);
    return result;
}
