// The library window's tag and text filters (see library_filters.h).
//
// A chosen "<Empty Tags>" admits the entries whose tag at that level is
// empty: an empty tag is NULL in table entries and '' in table aliases, so
// its condition tests for both.
#include "ui/library/library_filters.h"

#include "core/records/session_info.h"
#include "core/util_array.h"
#include "core/util_line_reader.h"
#include "core/util_string.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

// Narrows the library by tags on three levels and by a typed text, producing SQL conditions for
// entries and for aliases. For each level a query lists the tags found under the conditions built
// so far; these become the offered choices, chosen tags no longer offered are dropped, and a
// condition is built when a listed tag is left out. The levels must run from 1 to 3, since each
// query takes the conditions of those before it. Offered and chosen tags live in the session, and
// an empty chosen list means no restriction.
const char* const LIBRARY_EMPTY_TAGS = "<Empty Tags>";

namespace {

bool same_nocase(const char* a, const char* b)
{
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

bool same_exact(const char* a, const char* b)
{
    return strcmp(a ? a : "", b ? b : "") == 0;
}

tag_chosen_list* chosen(session_info* s, int level)
{
    return level >= 1 && level <= 3 ? &s->tag_chosen[level - 1] : nullptr;
}

// An SQL literal of a non-empty text.
std::string literal(const char* text)
{
    // Twice the length leaves room for doubling each character, and the 8 more for the enclosing
    // quotes and the end: a text of four quote characters needs 8 + 2 + 1 = 11 of 16 bytes.
    std::vector<char> buffer(strlen(text) * 2 + 8);
    // In SQL a comparison with NULL is not true, so a text that cannot be quoted matches no row
    // and the statement stays well formed.
    if (!item_db__quote(text, buffer.data(), (int)buffer.size()))
        return "NULL";
    return buffer.data();
}

// The condition that one tag column has `value`, or is empty.
std::string tag_test(const std::string& column, const char* value)
{
    if (!value || !*value)
        return "( " + column + " IS NULL OR " + column + " = '' )";
    return column + " = " + literal(value);
}

// The tags of one result line; `fields` of them. False when a field does
// not fit.
bool read_tags(const char* line, int fields, char tags[3][LIBRARY_TAG_SIZE])
{
    int p = 0;
    for (int i = 0; i < fields; i++)
        if (!util_next_field(line, &p, tags[i], LIBRARY_TAG_SIZE))
            return false;
    return true;
}

// One remaining listing's tags for a combination condition.
struct combo {
    std::string tags[3];
};

// "( ( a AND b ) OR ( ... ) )" over the remaining combinations; empty when
// none remains.
std::string combo_condition(const std::vector<combo>& rows, int fields, const char* prefix)
{
    // A row with tags "A" and empty gives ( ( tag_1 = 'A' AND ( tag_2 IS NULL OR tag_2 = '' ) ) ).
    // The outer brackets keep the ORs together when the condition is joined with others.
    std::string out;
    const char* names[3] = {"tag_1", "tag_2", "tag_3"};
    for (const combo& row : rows) {
        out += out.empty() ? "( ( " : " OR ( ";
        for (int t = 0; t < fields; t++) {
            if (t)
                out += " AND ";
            out += tag_test(std::string(prefix) + names[t], row.tags[t].c_str());
        }
        out += " )";
    }
    if (!out.empty())
        out += " )";
    return out;
}

// "( col IN ( ... ) OR <col empty> )" over the remaining single values.
std::string value_condition(const std::vector<std::string>& values, bool empty_kept,
                            const std::string& column)
{
    // IN does not match NULL, so empty tags need their own test. "A", "B" and empty give ( tag_1
    // IN ( 'A', 'B' ) OR ( tag_1 IS NULL OR tag_1 = '' ) ).
    std::string in;
    for (const std::string& v : values)
        in += (in.empty() ? "" : ", ") + literal(v.c_str());
    std::string out;
    if (!in.empty())
        out = column + " IN ( " + in + " )";
    if (empty_kept)
        out += (out.empty() ? "" : " OR ") + tag_test(column, "");
    return out.empty() ? out : "( " + out + " )";
}

// One level: offer its values, trim the chosen ones, and build its
// conditions when a value was excluded. `fields` tags per line (1 without
// details, the level with them).
void run_level(session_info* s, int level, int fields, item_db_rows* rows,
               library_conditions* out, bool* replaced_above)
{
    const int details = fields > 1;
    const char* column = level == 1 ? "tag_1" : level == 2 ? "tag_2" : "tag_3";
    // This first pass offers the values; the second tests them against the chosen tags. Trimming
    // stands between the two because it needs the complete offer and settles which tags the second
    // pass finds chosen.
    for (int i = 0; i < rows->count; i++) {
        char tags[3][LIBRARY_TAG_SIZE] = {};
        if (!read_tags(rows->rows[i], fields, tags))
            break;
        const char* value = tags[fields - 1];
        // Such values are not offered. The second pass does not skip them, so once tags are chosen
        // they count as left out.
        if (strstr(value, "---"))
            continue;
        library__tag_choice_add(s, level, details ? tags[0] : nullptr,
                                details && level == 3 ? tags[1] : nullptr,
                                value[0] ? value : LIBRARY_EMPTY_TAGS);
    }
    if (chosen(s, level)->count > 0)
        library__tag_choice_remove(s, details, level);

    bool excluded = false;
    std::vector<std::string> values;
    bool empty_kept = false;
    std::vector<combo> combos;
    for (int i = 0; i < rows->count; i++) {
        char tags[3][LIBRARY_TAG_SIZE] = {};
        if (!read_tags(rows->rows[i], fields, tags))
            break;
        const char* value = tags[fields - 1];
        if (!library__tag_is_selected(s, level, details ? tags[0] : nullptr,
                                      details && level == 3 ? tags[1] : nullptr, value)) {
            excluded = true;
            continue;
        }
        if (details) {
            combo c;
            for (int t = 0; t < fields; t++)
                c.tags[t] = tags[t];
            combos.push_back(c);
        } else if (value[0]) {
            values.push_back(value);
        } else {
            empty_kept = true;
        }
    }
    // With no value left out a condition would change nothing, so the slots stay empty.
    if (!excluded)
        return;
    const int slot = level - 1;
    if (details) {
        if (combos.empty())
            return;
        // A kept pair "A" and "B" on level 2 names both tags, so a "B" under another first tag is
        // not let in by it.
        out->entry[slot] = combo_condition(combos, fields, "");
        out->alias[slot] = combo_condition(combos, fields, "aliases.");
        // Each combination names the tags above it itself.
        for (int above = 0; above < slot; above++) {
            out->entry[above].clear();
            out->alias[above].clear();
        }
        *replaced_above = true;
    } else {
        out->entry[slot] = value_condition(values, empty_kept, column);
        out->alias[slot] = value_condition(values, empty_kept, std::string("aliases.") + column);
    }
}

const char* or_null(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

int library__tag_choice_add(session_info* s, int level, const char* tag_1, const char* tag_2,
                            const char* value)
{
    if (!s || !value)
        return 0;
    // Tags are compared without case, so "Pipe" and "PIPE" are one choice and the first spelling
    // stays. A null tag above differs from an empty one: null means the level is listed without
    // details.
    for (int i = 0; i < s->tag_choice_count; i++) {
        const tag_choice& c = s->tag_choices[i];
        if (c.level == level && c.has_tag_1 == (tag_1 != nullptr) &&
            c.has_tag_2 == (tag_2 != nullptr) && (!tag_1 || same_nocase(c.tag_1, tag_1)) &&
            (!tag_2 || same_nocase(c.tag_2, tag_2)) && same_nocase(c.value, value))
            return 0;
    }
    if (!util_array_reserve(s->tag_choice_count + 1, &s->tag_choices, &s->tag_choice_capacity))
        return 0;
    tag_choice& c = s->tag_choices[s->tag_choice_count++];
    memset(&c, 0, sizeof c);
    c.level = level;
    c.has_tag_1 = tag_1 != nullptr;
    c.has_tag_2 = tag_2 != nullptr;
    util_strncpy(c.tag_1, tag_1 ? tag_1 : "", sizeof c.tag_1);
    util_strncpy(c.tag_2, tag_2 ? tag_2 : "", sizeof c.tag_2);
    util_strncpy(c.value, value, sizeof c.value);
    return (int)strlen(c.value);
}

int library__tag_choice_remove(session_info* s, int details, int level)
{
    tag_chosen_list* list = s ? chosen(s, level) : nullptr;
    if (!list)
        return 0;
    // With nothing offered, no chosen tag can stay.
    if (s->tag_choice_count == 0) {
        library__tag_chosen_clear(s, level);
        return 0;
    }
    const bool with_tag_2 = level == 3 && details;
    // `i` moves on just for a kept tag, since a removal shifts the next one into its place. With
    // A, B and C chosen and A and C offered, B goes at index 1 and C is then tested at index 1.
    for (int i = 0; i < list->count;) {
        const tag_choice& want = list->items[i];
        bool offered = false;
        for (int k = 0; k < s->tag_choice_count && !offered; k++) {
            const tag_choice& c = s->tag_choices[k];
            offered = c.level == level && c.has_tag_1 == (details != 0) &&
                      c.has_tag_2 == with_tag_2 && (!details || same_nocase(c.tag_1, want.tag_1)) &&
                      (!with_tag_2 || same_nocase(c.tag_2, want.tag_2)) &&
                      same_nocase(c.value, want.value);
        }
        if (offered) {
            i++;
            continue;
        }
        util_array_remove(i, 1, list->items, list->count);
        list->count--;
    }
    return list->count;
}

int library__tag_is_selected(const session_info* s, int level, const char* tag_1,
                             const char* tag_2, const char* value)
{
    if (!s || level < 1 || level > 3)
        return 1;
    const tag_chosen_list& list = s->tag_chosen[level - 1];
    if (list.count == 0)
        return 1;
    const char* v = value ? value : "";
    for (int i = 0; i < list.count; i++) {
        const tag_choice& c = list.items[i];
        // A tag above is compared when both the caller and the choice have one, so a choice made
        // without details matches under whichever tag stands above. Unlike the offer, this
        // comparison heeds case.
        if (tag_1 && c.has_tag_1 && !same_exact(c.tag_1, tag_1))
            continue;
        if (tag_2 && c.has_tag_2 && !same_exact(c.tag_2, tag_2))
            continue;
        // Query lines hold an empty tag as empty text, while the choice holds the "<Empty Tags>"
        // label, so the two are matched here.
        if (same_exact(c.value, v) || (!v[0] && same_exact(c.value, LIBRARY_EMPTY_TAGS)))
            return 1;
    }
    return 0;
}

int library__tag_chosen_add(session_info* s, const tag_choice* choice)
{
    tag_chosen_list* list = s && choice ? chosen(s, choice->level) : nullptr;
    if (!list || !util_array_reserve(list->count + 1, &list->items, &list->capacity))
        return 0;
    list->items[list->count++] = *choice;
    return 1;
}

void library__tag_chosen_clear(session_info* s, int level)
{
    for (int l = 1; l <= 3; l++) {
        // Level 0 clears the three levels together.
        if (level && level != l)
            continue;
        tag_chosen_list* list = chosen(s, l);
        // Resetting the struct after the free clears pointer, count and capacity together, so the
        // list can be filled again.
        free(list->items);
        *list = tag_chosen_list{};
    }
}

void library__tag_choices_free(session_info* s)
{
    library__tag_chosen_clear(s, 0);
    free(s->tag_choices);
    s->tag_choices = nullptr;
    s->tag_choice_count = s->tag_choice_capacity = 0;
}

void library__filter_stage(session_info* s, sqlite3** db, const char* units, int d2, int d3,
                           library_conditions* out)
{
    *out = library_conditions{};
    // Just the count goes back to 0; the array is kept for refilling.
    s->tag_choice_count = 0;
    bool replaced = false;

    item_db_rows rows;
    // When the query fails, nothing has been offered yet, so the removal finds an empty offer and
    // clears level 1, as the other levels do directly.
    if (library_db__distinct_tag1(db, units, &rows) >= 0)
        run_level(s, 1, 1, &rows, out, &replaced);
    else if (chosen(s, 1)->count > 0)
        library__tag_choice_remove(s, 0, 1);
    item_db__free_rows(&rows);

    if (library_db__distinct_tag2(db, units, or_null(out->entry[0]), or_null(out->alias[0]), d2,
                                  &rows) >= 0)
        run_level(s, 2, d2 ? 2 : 1, &rows, out, &replaced);
    else
        library__tag_chosen_clear(s, 2);
    item_db__free_rows(&rows);

    // With d2 set, the level 2 condition may name tag_1 as well, and slot 0 is then empty; passing
    // both slots covers either case.
    if (library_db__distinct_tag3(db, units, or_null(out->entry[0]), or_null(out->alias[0]),
                                  or_null(out->entry[1]), or_null(out->alias[1]), d3, &rows) >= 0)
        run_level(s, 3, d3 ? 3 : 1, &rows, out, &replaced);
    else
        library__tag_chosen_clear(s, 3);
    item_db__free_rows(&rows);

    // Done after the three levels, so the typed text does not change which tags are offered. It
    // may stand anywhere in a field: "pipe" is searched as '%pipe%'.
    if (s->lib_filter_text[0]) {
        std::string pattern = std::string("%") + s->lib_filter_text + "%";
        if (pattern.size() > 99)
            pattern.resize(99);
        const std::string p = literal(pattern.c_str());
        out->entry[0] = "( tag_1 LIKE " + p + " OR tag_2 LIKE " + p + " OR tag_3 LIKE " + p +
                        " OR item_num LIKE " + p + " OR item_desc LIKE " + p + " )";
        out->alias[0] = "( aliases.tag_1 LIKE " + p + " OR aliases.tag_2 LIKE " + p +
                        " OR aliases.tag_3 LIKE " + p + " OR item_num LIKE " + p +
                        " OR item_desc LIKE " + p + " )";
    }
}

const char* library__tag_status(const session_info* s, int level)
{
    // A null session or a level outside 1 to 3 counts as nothing chosen.
    const int count = s && level >= 1 && level <= 3 ? s->tag_chosen[level - 1].count : 0;
    return count == 0 ? "<All Tags>" : count == 1 ? "<Single Tag>" : "<Multiple Tags>";
}
