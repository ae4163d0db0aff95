// A file's text read into pages of its own, for a reader that goes
// through it once from the start: the text is read on as the reader nears
// the end of what was read, and the pages it has passed are used again for
// the text ahead (or handed back to the system), so that a large text and
// what it is read into are never both held whole, and a large file costs
// no more fresh pages than a few steps of its text.
#pragma once

#include <cstddef>

struct util_paged_text {
    char* text;      // the file's bytes as far as read, with a zero byte after them once all are
    char* pages;     // the mapping that holds them (text lies at a huge page boundary in it)
    int length;      // bytes of the file
    int loaded;      // bytes of text read so far, from the start
    size_t mapped;   // bytes of the mapping
    size_t step;     // bytes read at a time (a multiple of the system page size)
    size_t released; // bytes from the start passed by the reader (their bytes are gone)
    size_t reused;   // bytes from the start whose pages were reused or handed back
    int fd;          // the file while bytes are left to read, else -1
    bool failed;     // a read failed or the file ended before its size
};

// Reads the file at `path` whole, as util_read_file does: false (and *out
// empty) when the path is null or the file cannot be opened or read, is
// empty or is 2 GiB or larger.
bool util_paged_text_read(const char* path, util_paged_text* out);

// Opens the file at `path` to be read in steps of `step` bytes (rounded up
// to the system page size; 0 for 2 MiB) and reads its first step. The same
// refusals as util_paged_text_read. The caller reads on with
// util_paged_text_lines_past and frees with util_paged_text_free.
bool util_paged_text_open(const char* path, util_paged_text* out, size_t step);

// Reads on until the whole lines read reach past byte `from` of the text,
// or all of it is read; returns where those whole lines end: the text's
// length once all is read, else just past a line end ("\r" or "\n") that
// is followed by a byte read that starts a line, so that a reader that
// stops there sees every line as the whole text has it. -1 when a read
// failed or the file ended early (pages->failed is then set).
int util_paged_text_lines_past(util_paged_text* pages, long long from);

// Marks the bytes before byte `upto` of the text as passed, a step at a
// time: the reader never looks at them again, and their pages serve the
// text still to be read or are handed back. A reader calls it with the
// earliest position it may still look at.
void util_paged_text_release(util_paged_text* pages, int upto);

// Frees the pages, closes the file and empties *pages.
void util_paged_text_free(util_paged_text* pages);
