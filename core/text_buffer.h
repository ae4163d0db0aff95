// A growable text in memory, in which the writers of the larger text files
// build the whole file before they take the text over and write it out.
#pragma once

// A heap record owned by whoever created it (textbuf_create); freed by
// textbuf_release, which hands the text over.
// Invariants: length + 1 <= capacity; data[length] == 0.
struct text_buffer {
    char* data;   // heap block holding the text, zero-terminated at length
    int length;   // bytes of text, without the terminator
    int capacity; // bytes allocated for data
};

// A new empty buffer of `capacity` bytes (at least 1); null when memory ran
// out or the capacity is below 1.
text_buffer* textbuf_create(int capacity);

// Appends `text`. 1, or 0 when memory ran out (the buffer is then exactly
// as it was). A null text appends nothing.
int textbuf_add(const char* text, text_buffer* buffer);

// Appends `text` and a line feed; results as textbuf_add.
int textbuf_add_line(const char* text, text_buffer* buffer);

// Appends the first `count` bytes of `text` (which need no terminator) and
// a line feed: textbuf_add_line for a writer that already knows the
// length. Results as textbuf_add; a negative count appends nothing and
// fails.
int textbuf_add_line_n(const char* text, int count, text_buffer* buffer);

// Frees the record and returns its data block with the text's length in
// *length; the caller now owns the block and frees it with free(). Null
// when either argument is null.
char* textbuf_release(text_buffer* buffer, int* length);
