// Loading every library of the account: the phrase replacements, each
// shared library in use, the own library, the symbol checksums, the
// company production rates and the company-wide hides, all fetched from
// the project server into the server-cache folder.
#pragma once

struct session_info;
struct vector;
class wxWindow;

// Fills the item library from the server (the account's libraries in use,
// then the own library), leaving the own library's compressed copy in the
// folder and its paths in `vec`. Messages (caption "Kendavor Load") only
// with a `parent`. 1 when every library loaded and its symbols got their
// checksums, also when the production rates or hides could not be read;
// 0 otherwise, what was loaded before the failing step then staying in the
// tables. A library the server holds none of (an account that never saved
// one) is an empty library, not a failure. `frame` is not used.
int library_load_all(session_info* session, vector* vec, wxWindow* frame, wxWindow* parent);

// Empties the company hides and, with `fetch`, downloads the hides file
// first (0 when that fails); reads it and, when it reads whole, applies
// the hides; otherwise every entry is shown. The result of reading.
int library__load_hides(session_info* session, int fetch, wxWindow* parent);
