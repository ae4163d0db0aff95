// Reads the entries of a section (groups, measurements, items,
// annotations) on worker threads. A stretch of the text ahead is cut into
// parts; the threads first count the entry starts (the section's key
// lines) in each part, which gives every entry its slot in the store's
// array, then read the entries of each part straight into their slots.
// The reading thread then takes them in file order, as long as they join
// into one unbroken run from its position, with every side effect
// (problem reports, counters, pages handed back) its own. Whatever does
// not join is put back and read one entry at a time, so that a damaged
// file fails exactly where and as the one-by-one reading fails.
#include "measure/model/meas_file_read_parts.h"

#include "core/util_line_reader.h"
#include "core/util_work_pool.h"
#include "measure/model/meas_file.h"

#include <cstdlib>
#include <cstring>

namespace {

enum {
    STRETCH_BYTES = 4 << 20, // text handed out at once: a few steps of a paged text
    PART_BYTES = 32 << 10,   // least text of one part, so a part outweighs handing it out
    MAX_PARTS = 256
};

// One entry as a part read it.
struct entry_result {
    int end;       // where the entry ends: the reader's position after it
    int last_line; // where its last line starts: the line to put back after it
    unsigned flags; // what the section's reader noted for its join
};

// One part [from, to) of the stretch and the entries that start in it.
struct batch_part {
    int from;
    int to;
    int start;   // where its first entry starts; -1 when none starts in it
    int starts;  // entry starts in it
    int first;   // the stretch's entries before its first
    int read;    // its entries read whole, from its first
    bool broken; // its entries are not all read whole, or do not end at the starts counted
};

struct batch {
    const meas_read* r;
    const meas_batch_reader* reader;
    util_paged_text* pages; // the text's own pages, read on by one thread meanwhile; may be null
    long long read_to;      // how far the pages are read on
    const char* text;
    int length;           // bytes of whole lines of the text
    int done;             // entries of the section before the stretch
    int left;             // entries the section has left
    batch_part* parts;
    char* lines;          // a line buffer of MEAS_FILE_LINE_SIZE bytes per worker
    char* slots;          // the array's slot of the stretch's first entry on
    entry_result* entries; // by entry of the stretch
};

void* slot_of(const batch* b, int n)
{
    return b->slots + (size_t)n * b->reader->entry_size;
}

// Where the next line `key` that starts in [from, to) starts; -1 when
// none does. The key's last byte (the keys end in ':') is rare in a
// section's other lines, which hold numbers and "name=value" pairs, and is
// found at the speed of a byte search.
int next_entry_start(const char* text, int length, const char* key, int from, int to)
{
    const int n = (int)strlen(key);
    const char last = key[n - 1];
    const int end = to + n - 1 < length ? to + n - 1 : length;
    for (int at = from + n - 1; at < end;) {
        const char* found = static_cast<const char*>(memchr(text + at, last, (size_t)(end - at)));
        if (!found)
            return -1;
        const int start = (int)(found - text) - (n - 1);
        if ((start == 0 || util_is_line_end_byte(text[start - 1])) &&
            memcmp(text + start, key, (size_t)n) == 0 &&
            (start + n == length || util_is_line_end_byte(text[start + n])))
            return start;
        at = start + n;
    }
    return -1;
}

// Counts the entry starts in part `index`; the first part starts at the
// reader's position, whatever its line holds. The count is written once,
// as read_part writes its fields (neighbouring parts share cache lines).
void count_part(void* context, int index, int)
{
    batch* b = static_cast<batch*>(context);
    batch_part* part = &b->parts[index];
    const char* key = b->reader->key;
    int at = index == 0 ? part->from
                        : next_entry_start(b->text, b->length, key, part->from, part->to);
    part->start = at;
    int starts = 0;
    for (; at >= 0; at = next_entry_start(b->text, b->length, key, at + 1, part->to))
        starts++;
    part->starts = starts;
}

// Reads the entries that start in part `index` into their slots, up to
// the section's last; stops at the first that does not read whole or does
// not end at the next start counted.
void read_part(batch* b, int index, int worker)
{
    batch_part* part = &b->parts[index];
    if (part->start < 0)
        return;
    meas_lines in;
    meas_lines__init_text(&in, b->text, b->length, part->start,
                          b->lines + (size_t)worker * MEAS_FILE_LINE_SIZE, MEAS_FILE_LINE_SIZE);
    // The part's fields are written once, at the end: neighbouring parts
    // share cache lines, and a write per entry would bounce them between
    // the threads.
    int read = 0;
    bool broken = false;
    for (;;) {
        if (in.position >= part->to) {
            // a counted start lay inside an entry
            broken = read < part->starts && part->first + read < b->left;
            break;
        }
        const int n = part->first + read;
        if (read == part->starts) {
            broken = true; // an entry ended where no start was counted
            break;
        }
        if (n >= b->left)
            break;
        entry_result* entry = &b->entries[n];
        entry->flags = 0;
        if (!b->reader->read(b->r, &in, slot_of(b, n), b->done + n, &entry->flags)) {
            b->reader->release(slot_of(b, n));
            broken = true;
            break;
        }
        entry->end = in.position;
        entry->last_line = in.line_start;
        read++;
    }
    part->read = read;
    part->broken = broken;
}

// Job 0 reads the pages on for the next stretch while the others read
// the entries of this one (the entries read lie in pages read before, and
// no other thread touches the pages meanwhile); job k reads part k - 1.
void read_job(void* context, int job, int worker)
{
    batch* b = static_cast<batch*>(context);
    if (job > 0)
        read_part(b, job - 1, worker);
    else if (b->pages)
        util_paged_text_lines_past(b->pages, b->read_to);
}

// The entries of the unbroken run from `position`, at most `left`.
int run_length(const batch* b, int part_count, int position)
{
    int expected = position, taken = 0;
    for (int k = 0; k < part_count; k++) {
        const batch_part& part = b->parts[k];
        if (part.start < 0)
            continue;
        if (part.start != expected)
            break;
        for (int i = 0; i < part.read && taken < b->left; i++, taken++)
            expected = b->entries[part.first + i].end;
        if (part.broken || taken == b->left || part.read < part.starts)
            break;
    }
    return taken;
}

// Releases the part's entries read that are not taken (`taken` entries of
// the stretch are).
void release_untaken(batch* b, int index, int taken)
{
    const batch_part& part = b->parts[index];
    for (int i = 0; i < part.read; i++)
        if (part.first + i >= taken)
            b->reader->release(slot_of(b, part.first + i));
}

} // namespace

int meas_read__batch(meas_read* r, const meas_batch_reader* reader, int done, int left,
                     void** array, int* used, int* capacity)
{
    meas_lines* in = &r->in;
    const int workers = r->workers;
    if (!in->text || workers < 2 || left < 2)
        return 0;
    meas_lines__read_ahead(in, STRETCH_BYTES);
    const int from = in->position;
    const int to = in->length - from > STRETCH_BYTES ? from + STRETCH_BYTES : in->length;
    if (to <= from)
        return 0;
    int part_count = (to - from) / PART_BYTES;
    part_count = part_count < 1 ? 1 : part_count > MAX_PARTS ? MAX_PARTS : part_count;
    const size_t size = reader->entry_size;
    batch b = {};
    b.r = r;
    b.reader = reader;
    b.text = in->text;
    b.length = in->length;
    b.pages = in->pages;
    b.read_to = (long long)to + STRETCH_BYTES;
    b.done = done;
    b.left = left;
    b.parts = static_cast<batch_part*>(calloc((size_t)part_count, sizeof(batch_part)));
    b.lines = static_cast<char*>(malloc((size_t)workers * MEAS_FILE_LINE_SIZE));
    int taken = 0;
    if (b.parts && b.lines) {
        for (int k = 0; k < part_count; k++) {
            b.parts[k].from = from + (int)((long long)(to - from) * k / part_count);
            b.parts[k].to = from + (int)((long long)(to - from) * (k + 1) / part_count);
        }
        util_work_pool_run(part_count, workers, count_part, &b);
        int entries = 0;
        for (int k = 0; k < part_count; k++) {
            b.parts[k].first = entries;
            entries += b.parts[k].starts;
        }
        if (entries > left)
            entries = left;
        b.entries = static_cast<entry_result*>(malloc(sizeof(entry_result) * (size_t)entries));
        if (b.entries && util_array_reserve(*used + entries, array, capacity, (int)size)) {
            b.slots = static_cast<char*>(*array) + (size_t)*used * size;
            util_work_pool_run(part_count + 1, workers, read_job, &b);
            taken = run_length(&b, part_count, from);
            for (int k = 0; k < part_count; k++)
                release_untaken(&b, k, taken);
        }
    }
    // The run joins the store in file order, each entry with the side
    // effects of its join; the slots of entries it drops are closed up.
    int kept = 0;
    for (int i = 0; i < taken; i++) {
        if (!reader->join(r, slot_of(&b, i), b.entries[i].flags)) {
            reader->release(slot_of(&b, i));
            continue;
        }
        if (kept != i) {
            memcpy(slot_of(&b, kept), slot_of(&b, i), size);
            memset(slot_of(&b, i), 0, size);
        }
        kept++;
    }
    if (taken > 0) {
        *used += kept;
        in->position = b.entries[taken - 1].end;
        in->line_start = b.entries[taken - 1].last_line;
        meas_read__passed(r);
    }
    free(b.entries);
    free(b.parts);
    free(b.lines);
    return taken;
}
