// The sections of the measurement file reader that live in files of their
// own: measurements (points, deductions and item shares) and annotations.
// Each reads its count line and entries into the store; false at the first
// deviation, with the entry being read released and its slot zeroed.
#pragma once

#include "core/util_array.h"
#include "core/util_file_pages.h"
#include "measure/model/meas_file_group_index.h"
#include "measure/model/meas_file_lines.h"
#include "core/records/vector_saved.h"

#include <cstring>

struct session_info;

enum {
    MEAS_FILE_MAX_ENTRIES = 1000000 // groups, measurements, items, annotations, generics
};

// The state of one read.
struct meas_read {
    meas_lines in;
    vector_saved* store;
    session_info* session; // for problem reports; may be null
    int version;
    meas_group_index groups; // built once the groups are read
    util_paged_text* pages;  // the text's own pages, handed back as read; may be null
    int workers;             // threads that may read entries at once (1: this one alone)
};

// Hands back the pages of the text before the line being read, which the
// reader never looks at again, when the text came in pages of its own.
inline void meas_read__passed(meas_read* r)
{
    if (r->pages)
        util_paged_text_release(r->pages, r->in.line_start);
}

// "measure_count=" and its entries.
bool meas_read__measurements(meas_read* r);
// "annotation_count=" and its entries.
bool meas_read__annotations(meas_read* r);

// How to read the entries of a section on worker threads (see
// meas_read__batch): each entry starts with the line `key`.
struct meas_batch_reader {
    const char* key;
    size_t entry_size; // bytes of one entry of the section's array
    // Reads entry `index` of the section (from 0) with `in` into the
    // zeroed `slot`, noting in *flags what its join needs. It may read the
    // store but write nothing outside the slot. False when the entry did
    // not read whole.
    bool (*read)(const meas_read* r, meas_lines* in, void* slot, int index, unsigned* flags);
    // Releases what an entry's slot holds and zeroes it.
    void (*release)(void* slot);
    // Does, for an entry read whole, what reading it one by one does
    // beyond its slot (reports, counters), in file order; false when the
    // entry is dropped.
    bool (*join)(meas_read* r, void* slot, unsigned flags);
};

// Reads up to `left` whole entries of a section from the reader's
// position on worker threads into the section's growable array (*array,
// *used, *capacity), `done` entries of the section being read already.
// Only an unbroken run of entries that each read whole and end where the
// next begins is taken: they join in file order, with the reader past
// them and the pages before them handed back, as reading them one by one
// would leave everything. Whatever else the threads read is released.
// Returns the entries taken (dropped ones included); 0 when the next
// entry is left to the caller (a file reader, a single core, a short rest,
// or an entry the threads could not read whole).
int meas_read__batch(meas_read* r, const meas_batch_reader* reader, int done, int left,
                     void** array, int* used, int* capacity);

// The next line as an item number ("item_num=", or the older "code=") of
// at most 60 characters into `out` (`size` bytes). False when the line is
// missing, has neither key, or the number is too long.
bool meas_read__item_num(meas_lines* in, char* out, int size);

// "r,g,b" into *color: each part clamped to 0..255; a part that does not
// parse leaves it and the following parts 0.
void meas_read__color(const char* text, rgb_color* color);

// A point line "x,y" (at most 30 characters, a "," required) into *point.
bool meas_read__point(const char* line, geom_point* point);

// Reads `count` point lines into a new exact-size array (*points; null for
// a count of 0). False when a line is missing or does not parse, or memory
// ran out; *points is then null. The array grows with the lines read, so a
// huge count in a short file takes no memory.
bool meas_read__points(meas_lines* in, int count, geom_point** points);

// Least text of one entry of each section, for meas_read__reserve.
enum {
    MEAS_READ_GROUP_BYTES = 90,
    MEAS_READ_MEASURE_BYTES = 100,
    MEAS_READ_ITEM_BYTES = 150,
    MEAS_READ_ANNOT_BYTES = 40
};

// Makes room at once for the `count` entries a count line announced, and
// no more, but for no more than the text left could hold at `min_bytes`
// an entry, so a huge count in a short text takes no more room than its
// text could fill (and reading from a file reserves nothing). The text of
// a paged reader counts whole, read or not. One
// reservation of the stated size spares the moves of an array grown entry
// by entry and the room a grown array keeps beyond its entries; a large
// one is zeroed by the threads that may read the entries. A failure
// here is no error: the entries then grow as they are read.
template <typename T>
void meas_read__reserve(const meas_read* r, int count, int min_bytes, T** array, int used,
                        int* capacity)
{
    const meas_lines* in = &r->in;
    const int length = in->pages ? in->pages->length : in->length;
    if (!in->text || count <= 0 || in->position >= length)
        return;
    const long long room = (long long)(length - in->position) / min_bytes + 1;
    util_array_reserve_exact_zeroed_by_pool(used + (int)(count < room ? count : room), array,
                                            capacity, r->workers);
}

// Reads `count` entries of a section into the growable array (*array,
// *used, *capacity), each with read_one(slot, i) into the next slot, which
// joins the array only when it was read whole. Room grows with the entries
// read, so a huge count in a short file takes no memory. False at the
// first entry that fails (its slot zeroed again; read_one frees what it
// took) or when memory ran out.
template <typename T, typename ReadOne>
bool meas_read__entries(int count, T** array, int* used, int* capacity, ReadOne read_one)
{
    for (int i = 0; i < count; i++) {
        if (!util_array_reserve(*used + 1, array, capacity))
            return false;
        T* slot = &(*array)[*used];
        if (!read_one(slot, i)) {
            memset(static_cast<void*>(slot), 0, sizeof *slot);
            return false;
        }
        (*used)++;
    }
    return true;
}

// Reads the `count` entries of a section into its growable array: runs of
// whole entries on worker threads (meas_read__batch with `reader`), and
// each entry they leave here, as meas_read__entries reads one, with
// read_one(slot, i), i counting the section's entries from 0. False as
// meas_read__entries is.
template <typename T, typename ReadOne>
bool meas_read__section(meas_read* r, const meas_batch_reader* reader, int count, T** array,
                        int* used, int* capacity, ReadOne read_one)
{
    for (int i = 0; i < count;) {
        const int read = meas_read__batch(r, reader, i, count - i,
                                          reinterpret_cast<void**>(array), used, capacity);
        if (read > 0) {
            i += read;
            continue;
        }
        if (!meas_read__entries(1, array, used, capacity,
                                [&read_one, i](T* slot, int) { return read_one(slot, i); }))
            return false;
        i++;
    }
    return true;
}
