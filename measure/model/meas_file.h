// The measurement file of a volume and phase: the reader that fills a
// freshly prepared store from the file's text, the writer that renders the
// current phase's store and puts it over its file, and the scanners that
// look into a file without building a store.
//
// The file is line-oriented UTF-8: key=value lines, records opened by a
// block line ("group:") and closed by their end line ("end_group"), each
// list preceded by its count line, every number locale-free. The first
// line is "kendavor measurements:" (or "kendavor scope:"), the second
// "measurement_ver=17".
#pragma once

#include "core/records/vector_saved.h"

#include <cstdio>

struct session_info;
struct util_paged_text;
struct vector;
class wxWindow;

enum {
    MEAS_FILE_VERSION = 17,
    MEAS_FILE_LINE_SIZE = 4200 // line buffer: longer lines are cut and read on as the next line
};

// Parses `length` bytes of `text` into `store`, which was just created and
// given its `path` (without a path: 0 at once). Leading empty lines are
// skipped; a text with nothing else is an empty store. Returns 1 when the
// whole text was read, -1 when its first line is not one of the two
// headers (an older file; the store is left empty and may be read again),
// 0 on any other deviation: then the records read so far stay in the store
// for the caller to free, and its `path` is released so that the store can
// never be written over the file that failed to load. A version above 17
// shows the upgrade notice (owned by `parent`) and gives 0. `session`
// (may be null) carries the problem report of a repaired measurement. The
// caller keeps and frees `text`. `modified` is clear after a success.
int load_measure_file(vector_saved* store, session_info* session, const char* text, int length,
                      wxWindow* parent);

// As load_measure_file over the text of a file in pages of its own
// (util_paged_text_read or util_paged_text_open), read on as the reader
// goes, whose pages are used again or handed back as the reader passes
// them: a large file and the store it becomes are never both held whole.
// The caller frees `pages` after; its text is spent. When pages->failed is
// set after, the file could not be read to its end and the result stands
// for the part that was read.
int load_measure_file_pages(vector_saved* store, session_info* session, util_paged_text* pages,
                            wxWindow* parent);

enum { MEAS_FILE_UNREADABLE = -2 };

// Reads the store's file (its `path`) in pages of their own and loads it
// with load_measure_file_pages: its result, or MEAS_FILE_UNREADABLE, with
// the store untouched, when the file cannot be read or is empty (see
// util_read_file). A file that fails partway through gives
// MEAS_FILE_UNREADABLE with the store's path cleared (the store holds what
// was read; its owner frees it).
int load_measure_file_at_path(vector_saved* store, session_info* session, wxWindow* parent);

// Renders the store of `v`'s current phase and replaces its file with the
// text (written to a temporary file beside it, then renamed over it).
// Returns the text written (the caller frees it with free()) with its
// length in *length, and then clears `modified` and sets `upload_pending`.
// Returns null when nothing was to be written (no store, `modified` clear,
// no path, or measurements or annotations but no scale record): *length 0,
// flags unchanged. Returns null with *length -1 when the file could not be
// written: the store and its flags stay as they were (`modified` still
// set), and the file on disk is the previous one.
char* measure_write_file(vector* v, int* length);

// Renders `store` as the text of its measurement file (what
// measure_write_file writes), without the refusals and without touching
// the file or the flags; raw quantities that are not numbers are set to 0
// in the store first. Null when memory ran out. The caller frees the text.
char* meas_file__render(vector_saved* store, int* length);

// Reads an optional generic description block ("generic_desc_count=" and
// its "generic:" entries) from the memory text `text` of `length` bytes
// at *position, or from the open `file` when that is given (an empty line
// is then skipped before each expected line). The entries are appended to
// the growable array (*generics, *count, *capacity) with `from_library`.
// When the next line is not "generic_desc_count=" the position (or file
// offset) is put back and 1 returned. 1 when the block was read, 0 at the
// first deviation (a count outside 0..1,000,000, an item number over 60 or
// a description over 250 characters, a missing line). `line` is the
// caller's buffer of `line_size` bytes.
int mea_read__read_generics(const char* text, int length, int* position, FILE* file,
                            int from_library, char* line, int line_size, int* count,
                            generic_desc** generics, int* capacity);

// The same from the open `file` only, for the library file reader: the
// first and fourth arguments are not used (lines go into a buffer of the
// reader's own).
int mea_read__read_generics(char* unused, FILE* file, int from_library, char* unused_line,
                            int* count, generic_desc** generics, int* capacity);

// True when the file at `path` starts with "kendavor measurements:" and has
// a "group_count=" or "annotation_count=" line above 0. A count line that
// does not parse gives false at once; so does a missing file.
bool mea_read__has_content(const char* path);

// Lists the sheet ids that carry measurements and those that carry
// annotations, in file order, each run of equal ids entered once, in new
// arrays (*measure_ids, *annot_ids; null when empty) that the caller frees
// with free(). Returns 1 when the file exists but does not start with
// "kendavor measurements:" (an older file), else 0, also when the scan
// stopped at a malformed entry (the lists then hold what was found) or the
// file is missing.
int measure_file_sheet_ids(const char* path, int** measure_ids, int* measure_count,
                           int** annot_ids, int* annot_count);
