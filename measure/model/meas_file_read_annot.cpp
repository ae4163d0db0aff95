// Reads the annotation records of a measurement file, every revision a
// record of its own: type, texts, points, style, times, sheet and web
// links, symbol and revision fields.
#include "core/util_array.h"
#include "core/util_escape.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_file_read_parts.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>

namespace {

// Lengths ending in KEPT cut a longer text short and carry on, while a text over TEXT_MAX makes
// the whole record fail.
enum {
    TITLE_KEPT = MEAS_LIMIT_ANNOT_TITLE,
    TEXT_MAX = MEAS_LIMIT_ANNOT_TEXT,
    URL_DESC_KEPT = MEAS_LIMIT_URL_DESC,
    URL_KEPT = MEAS_LIMIT_URL,
    URL_COUNT_MAX = 1000
};

// The order is data: type_of returns the position plus one, so "high_rect" is 1 and "textbox" is
// 18. That number is what later code compares with constants such as ANNOT_TEXTBOX, so a word
// inserted in the middle would shift every type after it.
const char* const type_words[] = {"high_rect", "high_poly", "high_cir", "high_ell", "cld_rect",
                                  "cld_poly",  "cld_cir",   "cld_ell",  "line",     "polyline",
                                  "dim",       "rect",      "polygon",  "circle",   "ellipse",
                                  "sym",       "label",     "textbox"};

int type_of(const char* word)
{
    for (int i = 0; i < 18; i++)
        if (strcmp(word, type_words[i]) == 0)
            return i + 1;
    // Zero is no type, and read_annot refuses the record on it.
    return 0;
}

// The first `kept` bytes of `text` (never ending inside a character).
void keep_prefix(const char* text, char* out, int kept)
{
    // The cut may fall short of `kept` to spare a multi-byte character; `out` needs room for kept
    // + 1 bytes.
    int n = util_utf8_prefix_length(text, kept);
    memcpy(out, text, (size_t)n);
    out[n] = 0;
}

bool int_flag(meas_lines* in, const char* key, unsigned char* flag)
{
    // Any number other than 0 sets the flag, and a line that fails to read leaves it untouched.
    int value = 0;
    if (!meas_lines__int(in, key, &value))
        return false;
    *flag = value != 0;
    return true;
}

bool non_negative(meas_lines* in, const char* key, double* value)
{
    return meas_lines__number(in, key, value) && *value >= 0;
}

bool optional_non_negative(meas_lines* in, const char* key, double* value)
{
    // A missing line passes and leaves *value as it was; a line that is present must still hold a
    // number of 0 or more.
    const char* text = meas_lines__optional(in, key, nullptr);
    return !text || (meas_lines__parse_number(text, value) && *value >= 0);
}

bool unsigned_line(const char* text, unsigned int* value)
{
    return text && util_to_uint(text, value) == 1;
}

// Appends one link; false when memory ran out.
bool add_url(saved_annot* a, int* capacity, const char* url, const char* desc)
{
    // Room is made before the count goes up, so a failure leaves ref_url_count matching the links
    // really stored. The capacity lives in read_links, not in the record, so links can only be
    // added during that one call.
    if (!util_array_reserve(a->ref_url_count + 1, &a->ref_urls, capacity))
        return false;
    ref_url* link = &a->ref_urls[a->ref_url_count++];
    keep_prefix(url, link->url, URL_KEPT);
    keep_prefix(desc, link->desc, URL_DESC_KEPT);
    return true;
}

// The link lines: "ref_url_desc=" with its URL block, or the older single
// "ref_url=", or neither.
bool read_links(meas_lines* in, saved_annot* a)
{
    int capacity = 0;
    if (const char* desc = meas_lines__optional(in, "ref_url_desc=", nullptr)) {
        keep_prefix(desc, a->ref_url_desc, URL_DESC_KEPT);
        int count = 0;
        if (!meas_lines__int(in, "ref_url_count=", &count))
            return false;
        // This succeeds without consuming any url= or end_ref_urls line, so after a count of 0 the
        // next line has to be symbol_id=.
        if (count < 1 || count > URL_COUNT_MAX)
            return true;
        for (int i = 0; i < count; i++) {
            const char* url = meas_lines__value(in, "url=");
            if (!url || !url[0])
                return false;
            // The url is copied out because reading the desc= line reuses the reader's single line
            // buffer, which would overwrite it.
            char kept[URL_KEPT + 1];
            keep_prefix(url, kept, URL_KEPT);
            const char* link_desc = meas_lines__value(in, "desc=");
            if (!link_desc || !add_url(a, &capacity, kept, link_desc))
                return false;
        }
        return meas_lines__exact(in, "end_ref_urls");
    }
    // This older form carries no description, and an empty value adds no link.
    if (const char* url = meas_lines__optional(in, "ref_url=", nullptr))
        if (url[0] && !add_url(a, &capacity, url, ""))
            return false;
    return true;
}

bool read_annot_points(meas_lines* in, saved_annot* a)
{
    int count = 0;
    if (!meas_lines__int(in, "point_count=", &count) || count < 1)
        return false;
    // A single point goes into the record's own `point` and leaves point_count alone; two or more
    // go into the `points` list, and only then is point_count set.
    if (count == 1) {
        if (!meas_lines__next(in) || !meas_read__point(in->line, &a->point))
            return false;
    } else {
        if (!meas_read__points(in, count, &a->points))
            return false;
        a->point_count = count;
    }
    return meas_lines__exact(in, "end_points");
}

// One "annot:" entry read with `in` (the read's own reader, or a thread's
// own over the same text) into *a. It writes nothing outside *a, so that
// threads may read annotations at once.
bool read_annot(const meas_read* r, meas_lines* in, saved_annot* a)
{
    // Lines are consumed strictly in file order, so these reads cannot be rearranged. A failure
    // partway leaves the text, points or links already allocated in *a, and the caller must free
    // them.
    if (!meas_lines__exact(in, "annot:") || !meas_lines__int(in, "annot_id=", &a->annot_id) ||
        !meas_lines__int(in, "sheet_id=", &a->sheet_id))
        return false;
    const char* word = meas_lines__value(in, "type=");
    if (!word || !(a->type = type_of(word)) || !meas_lines__int(in, "rot=", &a->rot))
        return false;
    if (const char* flip = meas_lines__optional(in, "flip=", nullptr))
        if (util_to_int(flip, &a->flip) != 1)
            return false;
    const char* title = meas_lines__value(in, "title=");
    if (!title)
        return false;
    keep_prefix(title, a->title, TITLE_KEPT);
    const char* text = meas_lines__value(in, "text=");
    // The length is checked before unescaping, so an escaped newline counts at its longer, written
    // size.
    if (!text || strlen(text) > TEXT_MAX)
        return false;
    // An empty text leaves a->text null, so users of the record must check for that, as
    // rewrap_text_box does.
    if (text[0]) {
        a->text = strdup(text);
        if (!a->text)
            return false;
        util_unescape_newlines(a->text);
    }
    if (!read_annot_points(in, a) || !meas_lines__int(in, "size=", &a->size) ||
        !int_flag(in, "arrow1=", &a->arrow1) || !int_flag(in, "arrow2=", &a->arrow2))
        return false;
    if (const char* stamp = meas_lines__optional(in, "timestamp=", nullptr))
        if (util_to_int(stamp, &a->timestamp) != 1)
            return false;
    if (!non_negative(in, "font=", &a->font) || !non_negative(in, "dim=", &a->dim) ||
        !optional_non_negative(in, "scale=", &a->scale) ||
        !optional_non_negative(in, "line_thickness=", &a->line_thickness))
        return false;
    const char* color = meas_lines__value(in, "color=");
    if (!color)
        return false;
    meas_read__color(color, &a->color);
    if (!unsigned_line(meas_lines__value(in, "when="), &a->when))
        return false;
    if (const char* hid = meas_lines__optional(in, "when_hid=", nullptr))
        if (!unsigned_line(hid, &a->when_hid))
            return false;
    if (!meas_lines__int(in, "ref_volume_id=", &a->ref_volume_id) ||
        !meas_lines__int(in, "ref_sheet_id=", &a->ref_sheet_id) ||
        !int_flag(in, "ref_preview=", &a->ref_preview))
        return false;
    // A link into the volume being read is stored as -3 instead of its id: in a store with
    // volume_id 12, ref_volume_id=12 becomes -3.
    if (a->ref_volume_id == r->store->volume_id)
        a->ref_volume_id = -3;
    if (!read_links(in, a) || !meas_lines__int(in, "symbol_id=", &a->symbol_id) ||
        !meas_lines__int(in, "user_id=", &a->user_id) || !meas_lines__int(in, "rev=", &a->rev))
        return false;
    // This relies on the symbols having been read before the annotations; an id not found among
    // them gets index 0.
    int index = vector_saved__symbol_index(r->store, a->symbol_id);
    a->symbol_index = index < 0 ? 0 : index;
    // Without this line the field keeps its earlier value; read_body later sets it to 1 for
    // version 7 text boxes.
    if (const char* last = meas_lines__optional(in, "last=", nullptr)) {
        int value = 0;
        if (util_to_int(last, &value) != 1)
            return false;
        a->last = value != 0;
    }
    return meas_lines__int(in, "hidden=", &a->hidden) && meas_lines__exact(in, "end_annot");
}

bool read_annot_for_batch(const meas_read* r, meas_lines* in, void* slot, int, unsigned*)
{
    return read_annot(r, in, static_cast<saved_annot*>(slot));
}

void release_annot(void* slot)
{
    // Unlike groups and items, which are just zeroed, an annotation owns heap memory that has to
    // be freed.
    vector_saved__free_annot_record(static_cast<saved_annot*>(slot));
}

bool join_annot(meas_read*, void*, unsigned)
{
    // Annotations raise no id counter in the store, so joining has nothing to do.
    return true;
}

const meas_batch_reader annot_reader = {"annot:", sizeof(saved_annot), read_annot_for_batch,
                                        release_annot, join_annot};

} // namespace

void meas_read__color(const char* text, rgb_color* color)
{
    // Parts that are missing or unreadable stay 0 and the rest are clamped, so "300,-5" gives 255,
    // 0, 0. A bad color therefore never fails the record.
    int parts[3] = {0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 3 && p; i++) {
        int value = 0;
        if (util_to_int(p, &value) != 1)
            break;
        parts[i] = value < 0 ? 0 : value > 255 ? 255 : value;
        // Without another comma p becomes null, which ends the loop.
        p = strchr(p, ',');
        if (p)
            p++;
    }
    color->r = parts[0];
    color->g = parts[1];
    color->b = parts[2];
}

bool meas_read__annotations(meas_read* r)
{
    vector_saved* store = r->store;
    int count = 0;
    // The count is bounded before it is used to reserve memory, so a damaged line cannot ask for
    // an enormous list.
    if (!meas_lines__int(&r->in, "annotation_count=", &count) || count < 0 ||
        count > MEAS_FILE_MAX_ENTRIES)
        return false;
    meas_read__reserve(r, count, MEAS_READ_ANNOT_BYTES, &store->annotations,
                       store->annotation_count, &store->annotation_capacity);
    return meas_read__section(r, &annot_reader, count, &store->annotations,
                              &store->annotation_count, &store->annotation_capacity,
                              [r](saved_annot* a, int) {
                                  if (read_annot(r, &r->in, a))
                                      return true;
                                  // An entry read here, outside a batch, does not go through
                                  // read_annot_for_batch, so its partial allocations are freed on
                                  // the spot.
                                  vector_saved__free_annot_record(a);
                                  return false;
                              });
}
