// The title of a page for the layout file: the page's own label when the
// PDF gives it one that says more than its number, else "Page N".
#pragma once

namespace poppler {
class page;
}

// Longest title in bytes (the layout file's title line holds "Title=" and
// at most this many bytes).
enum { PAGE_TITLE_MAX = 200 };

// Writes the title of `page` (number `page_number`, from 1) into `title`
// of `size` bytes (at least PAGE_TITLE_MAX + 1): UTF-8, control characters
// and line breaks turned into blanks, cut to PAGE_TITLE_MAX bytes at a
// character boundary. Returns 1 when the title is the default "Page N", 0
// when it is the page's own label.
int page_title_get(const poppler::page* page, int page_number, char* title, int size);
