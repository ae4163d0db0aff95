// A file's whole text read into pages of its own, for a reader that goes
// through it once from the start: the pages it has passed can be handed
// back to the system while it reads on, so that a large text and what it
// is read into are never both held whole.
#pragma once

#include <cstddef>

struct util_paged_text {
    char* text;      // the file's bytes, with a zero byte after them
    char* pages;     // the mapping that holds them (text lies at a huge page boundary in it)
    int length;      // bytes of text
    size_t mapped;   // bytes of the mapping
    size_t released; // bytes from the start already handed back
};

// Reads the file at `path` as util_read_file does: false (and *out
// empty) when the path is null or the file cannot be opened or read, is
// empty or is 2 GiB or larger.
bool util_paged_text_read(const char* path, util_paged_text* out);

// Hands back the whole pages before byte `upto` of the text, a huge page
// (2 MiB) at a time; their bytes read as zeros from then on. A reader
// calls it with the earliest position it may still look at.
void util_paged_text_release(util_paged_text* pages, int upto);

// Frees the pages and empties *pages.
void util_paged_text_free(util_paged_text* pages);
