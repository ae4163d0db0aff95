// Reads the measurements of a measurement file: each measurement's tool,
// points, deductions and per-shape item shares, its display fields taken
// from its group, and its totals computed from its points.
#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/util_array.h"
#include "core/util_number.h"
#include "measure/model/meas_file_read_parts.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/measure_shapes.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum { SHARES_PER_LINE = 100 };

struct tool_word {
    const char* word;
    int tool;
    size_t length; // every block's tool line is matched: the words are not measured each time
};

template <size_t N>
constexpr tool_word tool_word_of(const char (&word)[N], int tool)
{
    return {word, tool, N - 1};
}

const tool_word tool_words[] = {
    tool_word_of("Rectangle", MEASURE_TOOL_RECTANGLE),
    tool_word_of("Polygon", MEASURE_TOOL_POLYGON),
    tool_word_of("RectangleLine", MEASURE_TOOL_RECTANGLE_LINE),
    tool_word_of("PolygonLine", MEASURE_TOOL_POLYGON_LINE),
    tool_word_of("Line", MEASURE_TOOL_LINE),
    tool_word_of("Count", MEASURE_TOOL_COUNT),
    tool_word_of("Area", MEASURE_TOOL_POLYGON),
    tool_word_of("Length", MEASURE_TOOL_LINE),
};

// The tool of a tool word of `length` bytes (not ended by a zero byte),
// or 0 for none.
int tool_of_bytes(const char* word, int length)
{
    for (const tool_word& t : tool_words)
        if (t.length == (size_t)length && memcmp(word, t.word, (size_t)length) == 0)
            return t.tool;
    return 0;
}

// tool_of_bytes for a word ended by a zero byte.
int tool_of(const char* word)
{
    return tool_of_bytes(word, (int)strlen(word));
}

// One line "key<n>" ended by "\n" at *p, n an integer of the writer's
// plain form without a sign: its value, with *p past the line.
template <size_t N>
bool plain_unsigned_line(const char** p, const char* end, const char (&key)[N], int* value)
{
    const char* q = *p;
    if ((size_t)(end - q) < N - 1 || memcmp(q, key, N - 1) != 0)
        return false;
    q += N - 1;
    if (q >= end || *q == '-' || !meas_lines__plain_int(&q, end, value) || q >= end || *q != '\n')
        return false;
    *p = q + 1;
    return true;
}

// The head of a measurement block, from its first line to its point
// count, when every line of it has the writer's own form ("\n" ends, plain
// integers without a sign, a known tool word): read straight from the
// memory text in one go, with the reader past the point count line and
// that line as the one to put back, as the line-wise reads leave it. False,
// with nothing moved, for a head of any other form (or a file); it is then
// read line by line, to the same result.
bool plain_head(meas_lines* in, saved_measure* m, int* count)
{
    if (!in->text || in->position >= in->length)
        return false;
    const char* const end = in->text + in->length;
    const char* p = in->text + in->position;
    static const char head[] = "measurement:\n";
    if ((size_t)(end - p) < sizeof head - 1 || memcmp(p, head, sizeof head - 1) != 0)
        return false;
    p += sizeof head - 1;
    // The sheet id is only checked for its form: it is taken from the group.
    int group_id = 0, sheet_id = 0, scale = 0, thickness = 0, symbol_size = 0, points = 0;
    if (!plain_unsigned_line(&p, end, "group_id=", &group_id) ||
        !plain_unsigned_line(&p, end, "sheet_id=", &sheet_id))
        return false;
    static const char tool_key[] = "tool=";
    const long longest_word = 16;
    if ((size_t)(end - p) < sizeof tool_key - 1 || memcmp(p, tool_key, sizeof tool_key - 1) != 0)
        return false;
    const char* word = p + sizeof tool_key - 1;
    const long room = end - word;
    const char* word_end = static_cast<const char*>(
        memchr(word, '\n', (size_t)(room < longest_word ? room : longest_word)));
    const int tool = word_end ? tool_of_bytes(word, (int)(word_end - word)) : 0;
    if (!tool)
        return false;
    p = word_end + 1;
    if (!plain_unsigned_line(&p, end, "scale=", &scale) ||
        !plain_unsigned_line(&p, end, "line_thickness=", &thickness) ||
        !plain_unsigned_line(&p, end, "symbol_size=", &symbol_size))
        return false;
    const char* last = p;
    // A "\r" right after the last "\n" would belong to that line's end.
    if (!plain_unsigned_line(&p, end, "point_count=", &points) || (p < end && *p == '\r'))
        return false;
    m->group_id = group_id;
    m->tool = tool;
    m->scale = scale;
    m->line_thickness = thickness;
    m->symbol_size = symbol_size;
    *count = points;
    in->line_start = (int)(last - in->text);
    in->position = (int)(p - in->text);
    return true;
}

// A run of 1 to 7 digits at text[*at].
bool digits(const char* text, int* at, int* value)
{
    *value = util_parse_digits(text, at);
    return *value >= 0;
}

// One share line "shape-item:share,item:share..." into the shape's list.
bool read_share_line(const char* line, saved_measure* m)
{
    int at = 0, shape = 0;
    if (!digits(line, &at, &shape) || shape < 1 || shape > m->shape_count || line[at] != '-')
        return false;
    shape_shares* list = &m->shape_shares[shape - 1];
    at++;
    // The list is made at the size of the line's pairs (as far as they are
    // read): most lists hold one or two shares.
    int pairs_on_line = 1;
    for (int k = at; line[k] && pairs_on_line < SHARES_PER_LINE; k++)
        pairs_on_line += line[k] == ',' || line[k] == '-';
    if (!util_array_reserve_exact(list->share_count + pairs_on_line, &list->shares,
                                  &list->share_capacity))
        return false;
    for (int pairs = 0;; pairs++) {
        if (pairs == SHARES_PER_LINE)
            return true; // the rest of a line beyond 100 shares is ignored
        int item = 0, percent = 0;
        if (!digits(line, &at, &item) || item < 1 || line[at] != ':')
            return false;
        at++;
        if (line[at] == '1') {
            percent = 100;
            at++;
        } else if (line[at] == '.') {
            at++;
            if (!digits(line, &at, &percent) || percent < 1 || percent > 99)
                return false;
        } else {
            return false;
        }
        if (!util_array_reserve(list->share_count + 1, &list->shares, &list->share_capacity))
            return false;
        list->shares[list->share_count].item_id = item;
        list->shares[list->share_count].percent = percent;
        list->share_count++;
        if (line[at] == 0)
            return true;
        if (line[at] != ',' && line[at] != '-')
            return false;
        at++;
    }
}

// "states_count=" and its share lines; the measurement already holds its
// points.
bool read_shares(meas_lines* in, saved_measure* m)
{
    if (!meas_lines__starts(in, "states_count="))
        return true;
    int lines = 0;
    if (!meas_lines__int(in, "states_count=", &lines) || lines < 0)
        return false;
    if (lines == 0)
        return true;
    int shapes = mea_read__record_shape_count(m);
    if (shapes < 1 || lines > shapes)
        return false;
    m->shape_shares = static_cast<shape_shares*>(calloc((size_t)shapes, sizeof(shape_shares)));
    if (!m->shape_shares)
        return false;
    m->shape_count = shapes;
    m->shape_capacity = shapes;
    for (int i = 0; i < lines; i++)
        if (!meas_lines__next(in) || !read_share_line(in->line, m))
            return false;
    return meas_lines__exact(in, "end_states");
}

// A deduction block: "<key><n>", n point lines, and the end line when n > 0.
bool read_deductions(meas_lines* in, const char* key, const char* end, geom_point** points,
                     int* count)
{
    if (!meas_lines__int(in, key, count) || *count < 0)
        return false;
    if (!meas_read__points(in, *count, points))
        return false;
    return *count == 0 || meas_lines__exact(in, end);
}

// A Line measurement must end with the terminator; older files may lack
// it. *added tells that it was added, which the caller reports.
bool add_missing_terminator(saved_measure* m, bool* added)
{
    if (m->tool != MEASURE_TOOL_LINE || m->point_count == 0)
        return true;
    geom_point last = m->points[m->point_count - 1];
    if (last.x == -1 || last.y == -1)
        return true;
    if (!util_array_reserve(m->point_count + 1, &m->points, &m->point_capacity))
        return false;
    m->points[m->point_count].x = -1;
    m->points[m->point_count].y = -1;
    m->point_count++;
    m->points_saved = m->point_count;
    *added = true;
    return true;
}

bool read_rest(const meas_read* r, meas_lines* in, saved_measure* m, int count, bool* kept,
               bool* added_terminator);

// One "measurement:" block read with `in` (the read's own reader, or a
// thread's own over the same text) into *m, its totals computed. It reads
// no more of r than the store's groups, flags and the group index, so
// that threads may read blocks at once. *kept is false for a measurement
// without points, which is read and dropped; *added_terminator tells that
// a Line lacked its terminator and got one, which the caller reports in
// file order. False at the first deviation; the caller then releases *m.
bool read_measurement(const meas_read* r, meas_lines* in, saved_measure* m, bool* kept,
                      bool* added_terminator)
{
    *kept = false;
    *added_terminator = false;
    // The writer's lines of ids and of sizes are each passed at once when
    // they hold plain integers; any other form is read line by line, to
    // the same result (the sheet id is taken from the group).
    static const char* const id_keys[] = {"group_id=", "sheet_id="};
    static const char* const size_keys[] = {"scale=", "line_thickness=", "symbol_size=",
                                            "point_count="};
    int values[4] = {};
    int count = 0;
    if (plain_head(in, m, &count))
        return read_rest(r, in, m, count, kept, added_terminator);
    if (!meas_lines__exact(in, "measurement:"))
        return false;
    if (meas_lines__unsigned_lines_in_place(in, id_keys, 2, values))
        m->group_id = values[0];
    else if (!meas_lines__int(in, "group_id=", &m->group_id) || !meas_lines__skip(in, "sheet_id="))
        return false;
    // A tool line of the writer's form is matched in place; any other is
    // put back and matched as the copied line.
    int word_length = 0;
    const char* word = meas_lines__value_in_place(in, "tool=", &word_length);
    if (!word || !(m->tool = tool_of_bytes(word, word_length))) {
        if (word)
            meas_lines__hold(in);
        const char* copied = meas_lines__value(in, "tool=");
        if (!copied || !(m->tool = tool_of(copied)))
            return false;
    }
    if (meas_lines__unsigned_lines_in_place(in, size_keys, 4, values)) {
        m->scale = values[0];
        m->line_thickness = values[1];
        m->symbol_size = values[2];
        count = values[3];
    } else if (!meas_lines__number(in, "scale=", &m->scale) ||
               !meas_lines__number(in, "line_thickness=", &m->line_thickness) ||
               !meas_lines__number(in, "symbol_size=", &m->symbol_size) ||
               !meas_lines__int(in, "point_count=", &count) || count < 0) {
        return false;
    }
    return read_rest(r, in, m, count, kept, added_terminator);
}

// The rest of a measurement block after its point count line.
bool read_rest(const meas_read* r, meas_lines* in, saved_measure* m, int count, bool* kept,
               bool* added_terminator)
{
    if (count == 0) {
        if (!meas_lines__exact(in, "end_points"))
            return false;
        if (const char* states = meas_lines__optional(in, "states_count=", nullptr))
            if (strcmp(states, "0") != 0)
                return false;
        return meas_lines__exact(in, "end_measurement");
    }
    geom_point* points = nullptr;
    if (!meas_read__points(in, count, &points))
        return false;
    m->points = points;
    m->point_count = count;
    m->point_capacity = count;
    m->points_saved = count;
    // The writer's lines of a measurement without deductions, and those of
    // one without item shares, are each passed at once; any other form is
    // read line by line, to the same result.
    if (!meas_lines__lines_in_place(in, "end_points\ndeduct_rect_point_count=0\n"
                                        "deduct_polygon_point_count=0\n")) {
        if (!meas_lines__exact(in, "end_points"))
            return false;
        if (meas_lines__starts(in, "deduct_rect_point_count=") &&
            (!read_deductions(in, "deduct_rect_point_count=", "end_deduct_rect_points",
                              &m->deduct_rects, &m->deduct_rect_count) ||
             !read_deductions(in, "deduct_polygon_point_count=", "end_deduct_polygon_points",
                              &m->deduct_polys, &m->deduct_poly_count)))
            return false;
    }
    if (!add_missing_terminator(m, added_terminator))
        return false;
    if (!meas_lines__lines_in_place(in, "states_count=0\nend_measurement\n") &&
        (!read_shares(in, m) || !meas_lines__exact(in, "end_measurement")))
        return false;
    int g = meas_group_index__find(&r->groups, m->group_id);
    if (g < 0)
        return false;
    const measure_group& group = r->store->groups[g];
    m->color = group.color;
    m->line_width = group.line_width;
    m->symbol_id = group.symbol_id;
    m->symbol_index = group.symbol_index;
    m->sheet_id = group.sheet_id;
    if (r->store->is_scope)
        meas_hit__measure_box_update(m);
    else if (!mea_read__calculate_measure(m))
        return false;
    *kept = true;
    return true;
}

void report_terminator(const meas_read* r)
{
    char message[80];
    snprintf(message, sizeof message, "had to add missing terminator to meas, ver = %d",
             r->version);
    report__issue(r->session, message, 0, 0);
}

// Releases what a measurement being read owns and zeroes its record.
void release_measure(void* slot)
{
    saved_measure* m = static_cast<saved_measure*>(slot);
    meas_modify__free_measure_arrays(m);
    memset(m, 0, sizeof *m);
}

// What a block read on a worker thread leaves for its join.
enum { BLOCK_KEPT = 1, BLOCK_ADDED_TERMINATOR = 2 };

bool read_measurement_for_batch(const meas_read* r, meas_lines* in, void* slot, int,
                                unsigned* flags)
{
    bool kept = false, added_terminator = false;
    const bool read = read_measurement(r, in, static_cast<saved_measure*>(slot), &kept,
                                       &added_terminator);
    *flags = (kept ? BLOCK_KEPT : 0) | (added_terminator ? BLOCK_ADDED_TERMINATOR : 0);
    return read;
}

bool join_measurement(meas_read* r, void*, unsigned flags)
{
    if (flags & BLOCK_ADDED_TERMINATOR)
        report_terminator(r);
    return (flags & BLOCK_KEPT) != 0;
}

const meas_batch_reader measurement_reader = {"measurement:", sizeof(saved_measure),
                                              read_measurement_for_batch, release_measure,
                                              join_measurement};

} // namespace

bool meas_read__point(const char* line, geom_point* point)
{
    if (strlen(line) > 30)
        return false;
    const char* comma = strchr(line, ',');
    int x = 0, y = 0;
    if (!comma || util_to_int(line, &x) != 1 || util_to_int(comma + 1, &y) != 1)
        return false;
    point->x = x;
    point->y = y;
    return true;
}

bool meas_read__points(meas_lines* in, int count, geom_point** points)
{
    *points = nullptr;
    if (count <= 0)
        return count == 0;
    // A list of up to EXACT_POINTS points (at most a few tens of KB) is
    // made at its size at once; a longer one grows with the lines read, so
    // that a huge count in a short file takes no memory.
    enum { EXACT_POINTS = 4096 };
    geom_point* list = nullptr;
    int capacity = 0;
    if (count <= EXACT_POINTS) {
        list = static_cast<geom_point*>(malloc(sizeof(geom_point) * (size_t)count));
        if (!list)
            return false;
        capacity = count;
    }
    for (int i = 0; i < count;) {
        if (i >= capacity && !util_array_reserve(i + 1, &list, &capacity)) {
            free(list);
            return false;
        }
        const int room = (capacity < count ? capacity : count) - i;
        const int plain = meas_lines__points_in_place(in, list + i, room);
        if (plain > 0) {
            i += plain;
            continue;
        }
        if (!meas_lines__next(in) || !meas_read__point(in->line, &list[i])) {
            free(list);
            return false;
        }
        i++;
    }
    if (capacity > count) {
        geom_point* exact = static_cast<geom_point*>(realloc(list, sizeof(geom_point) * count));
        if (exact)
            list = exact;
    }
    *points = list;
    return true;
}

bool meas_read__measurements(meas_read* r)
{
    vector_saved* store = r->store;
    meas_group_index__build(&r->groups, store);
    int count = 0;
    if (!meas_lines__int(&r->in, "measure_count=", &count) || count < 0 ||
        count > MEAS_FILE_MAX_ENTRIES)
        return false;
    meas_read__reserve(r, count, MEAS_READ_MEASURE_BYTES, &store->measurements,
                       store->measure_count, &store->measure_capacity);
    for (int i = 0; i < count;) {
        // Runs of whole blocks are read by threads at once; a block they
        // leave (the first of a damaged stretch, or one too long for
        // them) is read here.
        const int read = meas_read__batch(r, &measurement_reader, i, count - i,
                                          reinterpret_cast<void**>(&store->measurements),
                                          &store->measure_count, &store->measure_capacity);
        if (read > 0) {
            i += read;
            continue;
        }
        if (!util_array_reserve(store->measure_count + 1, &store->measurements,
                                &store->measure_capacity))
            return false;
        saved_measure* m = &store->measurements[store->measure_count];
        bool kept = false, added_terminator = false;
        const bool ok = read_measurement(r, &r->in, m, &kept, &added_terminator);
        if (added_terminator)
            report_terminator(r);
        if (!ok) {
            release_measure(m);
            return false;
        }
        if (kept)
            store->measure_count++;
        else
            release_measure(m);
        meas_read__passed(r);
        i++;
    }
    return true;
}
