// Auto-Type outside its window: the OCR engine's language data (fetched
// from the web server into "<cache>tessdata"), the engine's tab-separated
// output read back as one line of text per region image, the case and
// character fixes of single words, the pixel operations that prepare
// region images (3 bytes per pixel, rows back to back; a mono test looks
// at the first byte only), the regions in pixels, and the sheet margins
// that let the regions follow title blocks from sheet to sheet.
#pragma once

#include "core/records/geom_types.h"

#include <cstdint>

class wxFrame;
class wxWindow;
struct frame_info;
struct session_info;
struct sheet_images;
struct vector;
struct view;

// The text read from one region image.
struct ocr_line_text {
    double confidence;   // mean of the word confidences; 0 without words
    char text[1001];     // the words, at most 1000 bytes, UTF-8, terminated
};

// Bytes kept of one list line and the longest data file name.
enum { OCR_LIST_LINE_MAX = 199, OCR_DATA_NAME_MAX = 79 };

// Largest expanded language data file accepted (the engine's largest
// official data sets stay well below it).
enum : long long { OCR_DATA_MAX_BYTES = 200LL * 1024 * 1024 };

// Fetches the language data list from the web server and each data file it
// names into `folder` + "tessdata/" (created when missing). Debian's
// "eng.traineddata" is copied in when no English data is there (so that
// the engine can run offline). `status_window` (may be null) shows the
// download progress; messages go to `parent`. True when both data files
// of the list are present and current; false without a message when the
// list cannot be fetched or is not for English.
bool volume_auto__fetch_ocr_data(session_info* s, const char* folder, wxFrame* status_window,
                                 wxWindow* parent);

// One data file: `data_folder` (with its separator) + `name` is current
// when its SHA-256 equals `expected_sha256` (nothing is downloaded).
// Otherwise `url` is fetched (3600 s), written to a scratch ".gz" beside
// the target, expanded beside it, checked against the SHA-256 and the size
// cap, and renamed over the target; a failure keeps the old file. Names
// other than plain file names ending ".traineddata" are refused. Messages
// "Error loading ocr data file.", "Error saving ocr data file." and
// "Failed to unzip ocr data file." (caption "Kendavor") name the step that
// failed. True when the file is current.
bool volume_auto__fetch_traineddata(session_info* s, const char* data_folder, const char* name,
                                    const char* expected_sha256, const char* url,
                                    wxFrame* status_window, wxWindow* parent);

// True for a plain data file name: 1..79 bytes of letters, digits, '_',
// '-' and '.', ending ".traineddata", no leading '.'.
bool volume_auto__data_name_ok(const char* name);

// Reads the engine's output at `path`: one record per page of the output,
// placed by its page number (page 1 is record 0), so that a page without
// words still has its (empty) record and never shifts the readings of the
// pages after it. `join` drops the blank between two words of one line
// whose gap is at most 0.37 character widths. True when the header is
// right, `expected` > 0 and every page lies in 1..expected; then *out
// (allocated here with `expected` zeroed records, freed by the caller with
// free) holds them. Otherwise false and *out null.
bool volume_auto__read_tsv(const char* path, bool join, ocr_line_text** out, int expected);

// The same over `size` bytes of output in memory (the reader behind
// volume_auto__read_tsv).
bool volume_auto__read_tsv_text(const char* data, long long size, bool join, ocr_line_text** out,
                                int expected);

// Corrects the digit and letter confusions and the case of one word of
// `length` bytes (at least 2) in place; `first` keeps a small word ("Of",
// "And", ...) capitalised at the start of a name.
void volume_auto__fix_word_case(char* word, int length, bool first);

// True when the `length` bytes of `word` are exactly `table_word`.
bool volume_auto__starts_with(const char* word, const char* table_word, int length);

// Region 1 or 2 of `v` in pixels of a width x height image, moved by
// `offset` (x, y). False, with a rectangle of height and width 1, for
// another region number, a region not drawn or one of no size.
bool volume_auto__region_rect(const vector* v, int width, int height, const double offset[2],
                              int region, geom_rect* out);

// Keeps both regions, moved by their offsets (`offsets` = number x, y,
// description x, y, in units of 1 / scale), inside a width x height image;
// corrects the offsets in place. A scale of 0 or less changes nothing.
void volume_auto__region_rects(const vector* v, int width, int height, double offsets[4],
                               double scale);

// Pixel operations on 3-byte buffers of width x height; each does nothing
// (or returns 0) for a null buffer or a side below 1.

// Whitens every inner black pixel whose 8 neighbours are all non-black.
void volume_auto__remove_specks(unsigned char* buffer, int width, int height);

// Target (target_width x target_height) white; each source pixel whose
// first byte is at most 126 paints its scaled place black.
void volume_auto__scale_to_mono(const unsigned char* source, int width, int height,
                                unsigned char* target, int target_width, int target_height,
                                double scale);

// Target black; each source pixel whose first byte is above 126 paints its
// place (x_scale, y_scale) white.
void volume_auto__scale_to_mono_inverted(const unsigned char* source, int width, int height,
                                         unsigned char* target, int target_width,
                                         int target_height, double x_scale, double y_scale);

// Pixels whose first byte is 0.
long long volume_auto__count_black(int width, int height, const unsigned char* buffer);

// The brightness threshold (50..225) from the histogram of average
// brightness in steps of 25; 100 for an empty buffer.
int volume_auto__mono_threshold(const unsigned char* buffer, int width, int height);

// Pixels whose average brightness is above the threshold become white,
// the others black.
void volume_auto__binarize(unsigned char* buffer, int width, int height);

// Copies source row `row` (source_width pixels) into the same target row
// from column `shift` on, stopping at the target width.
void volume_auto__copy_row(int row, int shift, int source_width, const unsigned char* source,
                           int target_width, unsigned char* target);

// Copies source column `column` (source_height rows) into the target
// column, its last row landing `shift` rows above the target's bottom.
void volume_auto__copy_rotated(int column, int shift, int source_width, int source_height,
                               const unsigned char* source, int target_width, int target_height,
                               unsigned char* target);

// The first index from 19 on at which the mean of the last 5 values rises
// at least 0.18 above the mean of the 15 before them; `length` when none;
// 19 when `length` is below 20.
int volume_auto__find_margin_edge(const double* profile, int length);

// Measures the margin of the sheet in the view and keeps it as the
// reference margin of the session. True when it was found (else the
// reference is (0, 0)).
bool autoadjust_setup(session_info* s, frame_info* f, view* v, vector* vec);

// Measures the margin of sheet `sheet` (index in the loaded volume, whose
// stored rotation is taken) from `images` and stores reference - margin,
// turned by that rotation, as the offsets of result `result`. With
// `one_region` the offset goes to the selected region only, unless both
// move together. True when the margin was found.
bool automove(session_info* s, frame_info* f, view* v, vector* vec, int sheet, int result,
              bool one_region, sheet_images* images);

// The offset (x, y) for a sheet shown with `rotation` quarter turns whose
// margin is `margin` against the reference `reference`. False (nothing
// stored) for a rotation outside 0..3.
bool volume_auto__margin_offset(int rotation, const double reference[2], const double margin[2],
                                double offset[2]);

// Deletes both images of every Auto-Type result and the array; the count
// becomes 0.
void volume_auto__free_results(session_info* s);

// Ends Auto-Type's region drawing: clears the status bar when a drawing was
// in progress, returns the drawing stage, the chosen-orientation and
// redetect flags and both carried offsets to their idle values, and drops
// the region rectangles of `vec` (region editing off). True when there were
// regions to drop (the caller then repaints the sheet).
bool volume_auto__clear_rects(session_info* s, frame_info* f, vector* vec);
