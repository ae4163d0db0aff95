// The rules of the annotation link dialogs and of the compare selection,
// without windows: the sheet rows they list, the sheet they suggest, the
// link option they open with, the web addresses they accept, and the
// working list of described web addresses.
#pragma once

#include "core/records/vector_saved.h"

#include <string>
#include <vector>

struct sheet_record;

// `text` cut to at most `max_bytes` bytes without splitting a UTF-8 letter.
std::string link_text_cut(const std::string& text, int max_bytes);

// `text` without white space at both ends.
std::string link_trim(const std::string& text);

// Whether `url` may be stored as a link that a click hands to the browser:
// it starts with "http://" or "https://" (either case) followed by a host,
// and holds no white space or control character. Other schemes (file:,
// javascript:, ...) would run on the machine of whoever follows the link.
bool link_url_acceptable(const char* url);

// One row of a sheet list: the mark column, the name column and the sheet's
// index in the sheet table.
struct link_sheet_row {
    std::string mark;
    std::string name;
    int index;
};

// The rows for `sheets`: only those whose description holds `filter`
// (ASCII letters in any case; empty: all), with `with_marks` only those
// marked in phase `phase` (measurements or annotations; "*" in the mark
// column), and `current_suffix` after the description of sheet
// `current_index` (-1: none).
std::vector<link_sheet_row> link_sheet_rows(const sheet_record* sheets, int count,
                                            const char* filter, bool with_marks, int phase,
                                            int current_index, const std::string& current_suffix);

// Whether an annotation record links to sheet `sheet_id` of the loaded
// volume `volume_id`: shown (hidden 0) and its volume that one or -3.
bool link_points_to(const annot& record, int volume_id, int sheet_id);

// The sheet a new link suggests, as an index into `sheets`: on the loaded
// volume with the current sheet `current_index` not the last, the first
// later sheet that no record of `store` links to (the next one when all
// are linked); row 0 otherwise.
int link_default_sheet(const vector_saved* store, const sheet_record* sheets, int count,
                       bool loaded_volume, int volume_id, int current_index);

// The option the link dialog opens with for `given` (-1: from the
// annotation): 1 for a new annotation, else 2 with web addresses, 4 for a
// jump-back link, else 1.
int link_initial_option(int given, bool new_annotation, const annot& a);

// Whether the annotation now carries a link (a sheet, a jump back or web
// addresses).
bool link_annotation_has_link(const annot& a);

// The list of described web addresses being edited: malloc'd rows, the
// selected one and the added one not yet applied (-1 for none).
struct multilink_list {
    ref_url* rows = nullptr;
    int count = 0;
    int capacity = 0;
    int selected = -1;
    int new_row = -1;
};

void multilink_free(multilink_list* list);
// A copy of `count` rows of `urls`; false when memory ran out.
bool multilink_copy(multilink_list* list, const ref_url* urls, int count);
// Adds an empty pending row at the end and selects it.
bool multilink_add_new(multilink_list* list);
// Writes the trimmed texts into the selected row (description cut to 403
// bytes, address to 2,047); the pending row becomes an ordinary one.
void multilink_apply(multilink_list* list, const std::string& desc, const std::string& url);
// Removes row `row`; the selection goes, and the pending mark with it.
void multilink_remove(multilink_list* list, int row);
// Exchanges rows r and r + 1.
void multilink_swap(multilink_list* list, int r);
// Drops the pending row, if any.
void multilink_drop_pending(multilink_list* list);
// Whether the typed texts would change the selected row: a non-empty
// trimmed address that differs, or the same one with another description.
bool multilink_entry_changed(const multilink_list* list, const std::string& desc,
                             const std::string& url);
// Whether Save List may be pressed: a row that is not the pending one.
bool multilink_can_save(const multilink_list* list);
// The first row whose address is not acceptable, -1 when none.
int multilink_first_bad_url(const multilink_list* list);
// The text of row `row` in the list: "<New URL>" for the pending row, the
// description when it has one, else the address.
std::string multilink_row_text(const multilink_list* list, int row, const std::string& new_text);
