// The extract_text command: the words file with the positioned characters
// of every page. Lines: "p" and the page number (from 1) where a page
// begins; "c", a blank, the character, two blanks and "left,top,width,height"
// of its box in pixels of the page rendered at the given resolution; "s"
// after each word; "end" at the end. A character outside ASCII is written
// as "?" (the search treats every such character as a separator anyway).
#pragma once

struct pdf_document;

// Writes the words file of `pdf` to `words_path` with boxes at `asked_dpi`
// (-1: each page's own resolution, as extract renders it). The file is
// written whole or not at all. Returns PDF2IMAGE_OK or PDF2IMAGE_WRITE.
int words_file_write(const pdf_document* pdf, int asked_dpi, const char* words_path);
