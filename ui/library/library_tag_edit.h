// The rules behind the tag dialogs of the library window: the rows of the
// tag value chooser and the filter they leave, and changing the tags of
// the selected listings (one listing, copies under new tags, or one tag of
// many). Plain functions over `session_info`; no toolkit.
#pragma once

#include "ui/library/library_rows.h"

#include <string>
#include <vector>

struct session_info;
struct tag_choice;
struct vector;
class wxWindow;

// The widest tag a tag field takes, in characters.
enum { LIBRARY_TAG_FIELD_CHARS = 50 };

// Rebuilds the chooser rows: copies of the offered values (`tag_choices`)
// of the chooser level `tag_add_level`, in their order. The row count; 0
// also when the array cannot grow (then no rows).
int library__tag_add_rows_build(session_info* s);
// Frees the chooser rows.
void library__tag_add_rows_free(session_info* s);

// The chooser's label of an offered value: its tag 1 and " - " when
// qualified by it ("<Empty Tag> - " for an empty one), likewise its tag 2,
// then the value.
std::string library__tag_add_row_label(const tag_choice& row);

// Whether chooser row `row` shows as selected: the level has chosen values
// and the row's value is among them.
bool library__tag_add_row_chosen(const session_info* s, int row);

// Takes the chooser's selection as the level's filter: the chosen values
// become the rows at `selected` (indexes in list order) when some but not
// all rows are selected; all or none leaves the level unfiltered. Then the
// rows are freed.
void library__tag_add_apply(session_info* s, const std::vector<long>& selected);

// The details option of the chooser level changed: drops the chosen values
// of level 3, and at level 2 those of level 2 as well.
void library__tag_details_changed(session_info* s);

// The three tags of one listing: the alias's tags for an alias row, else
// the entry's. False when it cannot be read.
bool library__listing_tags(session_info* s, const library_row_ids& row, std::string tags[3]);

// Makes a tag of a field's text (UTF-8): cut to 203 bytes at a character
// boundary into `tag` (204 bytes), line ends become blanks, blanks at both
// ends go. Toolkit-side (core/wx's plain-text rule).
void library__tag_from_field(const char* text, char* tag, int size);

// Saves a copy of every listed entry under the three tags (aliases or new
// own entries, as saving an item decides; its notices over `parent`).
// Runs only when the copies flag is set, and clears it. True when the list
// should be rebuilt: false when nothing ran or an entry could not be read.
bool library__save_edited_tags(session_info* s, vector* v, const char* tag_1, const char* tag_2,
                               const char* tag_3, const std::vector<library_row_ids>& rows,
                               wxWindow* parent);

// The common value of tag `level` (1..3) over the rows: *value is the first
// row's tag when every row's is equal to it without regard to case, else
// empty. False when a row cannot be read (then *value is unchanged).
bool library__edit_tag_value(session_info* s, const std::vector<library_row_ids>& rows, int level,
                             std::string* value);

// Sets tag `level` (1..3) of every row to `value`, keeping its other two
// tags; a refused change goes on with the next row. True when every row was
// read (rebuild the list); false when one could not be.
bool library__save_tag_multi(session_info* s, vector* v, int level, const char* value,
                             const std::vector<library_row_ids>& rows);
