// The tag and text filters of the library window: the tag values offered
// at each of the three levels, the values the user chose, the SQL
// conditions of the list query that follow from them, and the status text
// of a level. Plain functions over `session_info`; no toolkit.
#pragma once

#include <string>

struct session_info;
struct sqlite3;
struct tag_choice;

// The text that stands for an empty tag among offered and chosen values.
extern const char* const LIBRARY_EMPTY_TAGS;

// Offers (level, tag-1 qualifier or null, tag-2 qualifier or null, value)
// unless an equal record (letter case ignored) is offered already. The
// length of the value when added; 0 when equal to one offered or when the
// array cannot grow.
int library__tag_choice_add(session_info* s, int level, const char* tag_1, const char* tag_2,
                            const char* value);

// Drops every chosen value of `level` that no offered value matches (with
// `details` the qualifiers must match too); everything when nothing at all
// is offered. The new count of the level's chosen values.
int library__tag_choice_remove(session_info* s, int details, int level);

// 1 when the value passes the level's choice: nothing chosen, or a chosen
// record whose present qualifiers equal the given ones and whose value is
// the value ("<Empty Tags>" stands for an empty value). Letter case counts.
int library__tag_is_selected(const session_info* s, int level, const char* tag_1,
                             const char* tag_2, const char* value);

// Adds a copy of `choice` to the chosen values of its level. 0 when the
// array cannot grow.
int library__tag_chosen_add(session_info* s, const tag_choice* choice);
// Empties the chosen values of one level (1..3), or of all with 0.
void library__tag_chosen_clear(session_info* s, int level);
// Frees the offered and chosen arrays.
void library__tag_choices_free(session_info* s);

// The condition pairs of the list query: an entry-side and an alias-side
// text per tag level; empty texts do not restrict.
struct library_conditions {
    std::string entry[3];
    std::string alias[3];
};

// Rebuilds the offered values from the database for `units` (lower case),
// trims the chosen values to them, and writes the conditions of the chosen
// values, or of the filter text when there is one. d2 and d3: tag-2 and
// tag-3 values are offered with the tags above them.
void library__filter_stage(session_info* s, sqlite3** db, const char* units, int d2, int d3,
                           library_conditions* out);

// "<All Tags>", "<Single Tag>" or "<Multiple Tags>" for a level with 0, 1
// or more chosen values.
const char* library__tag_status(const session_info* s, int level);
