// The tag chooser's rows and the tag changes of the library window (see
// library_tag_edit.h).
#include "ui/library/library_tag_edit.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "measure/model/item_calc_group.h"
#include "ui/library/library_filters.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_item_copy.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Turns the tag chooser's selection into a per-level filter and rewrites the tags of selected
// listings. For the chooser, the session holds the state: the build call copies the offered values
// of one level into rows, the label and chosen queries read them, and apply stores the picks and
// frees the rows, so each round starts with a build. The tag edits work on row ids instead,
// reading each listing from the item database and handing the changed tags to the store, row by
// row and without undoing earlier rows on failure.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library_dialogs", line, REPORT_TRACE, text, nullptr);
}

int chooser_level(const session_info* s)
{
    // An out-of-range level falls back to 1, which keeps the `level - 1` index into `tag_chosen`
    // within 0..2.
    return s->tag_add_level >= 1 && s->tag_add_level <= 3 ? s->tag_add_level : 1;
}

} // namespace

int library__tag_add_rows_build(session_info* s)
{
    // Only the count is reset; the array and its capacity are reused by the next build.
    s->tag_add_row_count = 0;
    const int level = chooser_level(s);
    for (int i = 0; i < s->tag_choice_count; i++) {
        if (s->tag_choices[i].level != level)
            continue;
        if (!util_array_reserve(s->tag_add_row_count + 1, &s->tag_add_rows,
                                &s->tag_add_row_capacity)) {
            s->tag_add_row_count = 0;
            return 0;
        }
        s->tag_add_rows[s->tag_add_row_count++] = s->tag_choices[i];
    }
    return s->tag_add_row_count;
}

void library__tag_add_rows_free(session_info* s)
{
    free(s->tag_add_rows);
    s->tag_add_rows = nullptr;
    s->tag_add_row_count = s->tag_add_row_capacity = 0;
}

std::string library__tag_add_row_label(const tag_choice& row)
{
    // With tag 1 "A", an empty tag 2 and value "x" this gives "A - <Empty Tag> - x"; an
    // unqualified tag adds nothing.
    std::string label;
    if (row.has_tag_1)
        label += row.tag_1[0] ? std::string(row.tag_1) + " - " : "<Empty Tag> - ";
    if (row.has_tag_2)
        label += row.tag_2[0] ? std::string(row.tag_2) + " - " : "<Empty Tag> - ";
    return label + row.value;
}

bool library__tag_add_row_chosen(const session_info* s, int row)
{
    if (row < 0 || row >= s->tag_add_row_count)
        return false;
    const int level = chooser_level(s);
    if (s->tag_chosen[level - 1].count == 0)
        return false;
    const tag_choice& r = s->tag_add_rows[row];
    // Null means the row is not qualified by that tag, while an empty string means it is qualified
    // by an empty one.
    return library__tag_is_selected(s, level, r.has_tag_1 ? r.tag_1 : nullptr,
                                    r.has_tag_2 ? r.tag_2 : nullptr, r.value) != 0;
}

void library__tag_add_apply(session_info* s, const std::vector<long>& selected)
{
    const int level = chooser_level(s);
    library__tag_chosen_clear(s, level);
    // Every row chosen filters out nothing: the level stays unfiltered.
    if (!selected.empty() && (long)selected.size() < s->tag_add_row_count)
        for (long row : selected)
            if (row >= 0 && row < s->tag_add_row_count)
                library__tag_chosen_add(s, &s->tag_add_rows[row]);
    // Another apply needs a new build first: with no rows left it would just clear the level's
    // filter.
    library__tag_add_rows_free(s);
}

void library__tag_details_changed(session_info* s)
{
    library__tag_chosen_clear(s, 3);
    if (chooser_level(s) == 2)
        library__tag_chosen_clear(s, 2);
}

bool library__listing_tags(session_info* s, const library_row_ids& row, std::string tags[3])
{
    // A positive `alias_rowid` marks an alias row; otherwise the source and entry ids find the
    // listing.
    if (row.alias_rowid > 0) {
        library_alias alias;
        if (!library_db__get_alias(&s->item_db, row.alias_rowid, &alias))
            return false;
        tags[0] = alias.tag_1;
        tags[1] = alias.tag_2;
        tags[2] = alias.tag_3;
        return true;
    }
    library_item_ptr entry = library_item_new();
    if (!entry || !library_db__get_entry(&s->item_db, row.source_id, row.entry_id, entry.get()))
        return false;
    tags[0] = entry->tag_1;
    tags[1] = entry->tag_2;
    tags[2] = entry->tag_3;
    return true;
}

void library__tag_from_field(const char* text, char* tag, int size)
{
    util_strncpy(tag, text ? text : "", size);
    util_wx_plain_text_c(tag, size, 1);
}

bool library__save_edited_tags(session_info* s, vector* v, const char* tag_1, const char* tag_2,
                               const char* tag_3, const std::vector<library_row_ids>& rows,
                               wxWindow* parent)
{
    if (!s->edit_tags_for_copies)
        return false;
    // Cleared before anything can fail, so one request runs at most once and a retry must set the
    // flag again.
    s->edit_tags_for_copies = 0;
    trace(s, __LINE__, "library__save_edited_tags");
    library_item_ptr entry = library_item_new(), copy = library_item_new();
    if (!entry || !copy)
        return false;
    for (const library_row_ids& row : rows) {
        // Copies saved for earlier rows stay saved when a later entry cannot be read.
        if (!library_db__get_entry(&s->item_db, row.source_id, row.entry_id, entry.get()))
            return false;
        // The same buffer serves every row, so it is zeroed to keep the previous copy's fields out
        // of this one.
        memset(copy.get(), 0, sizeof(measure_item));
        item_calc_copy_item(copy.get(), entry.get());
        copy->source_id = entry->source_id;
        util_strncpy(copy->tag_1, tag_1, sizeof copy->tag_1);
        util_strncpy(copy->tag_2, tag_2, sizeof copy->tag_2);
        util_strncpy(copy->tag_3, tag_3, sizeof copy->tag_3);
        // Each copy's own outcome (saved, already saved, refused) is told
        // by the save; the next entry is copied either way.
        library__save_item(s, v, copy.get(), 0, parent);
    }
    return true;
}

bool library__edit_tag_value(session_info* s, const std::vector<library_row_ids>& rows, int level,
                             std::string* value)
{
    if (level < 1 || level > 3)
        return false;
    std::string first;
    // "Pipe" and "pipe" give "Pipe"; "Pipe" and "Duct" give an empty value. The first mismatch
    // ends the loop, so later rows are not read. Without rows the value is empty and the result
    // true.
    for (size_t i = 0; i < rows.size(); i++) {
        std::string tags[3];
        if (!library__listing_tags(s, rows[i], tags))
            return false;
        if (i == 0) {
            first = tags[level - 1];
        } else if (strcasecmp(first.c_str(), tags[level - 1].c_str()) != 0) {
            value->clear();
            return true;
        }
    }
    *value = first;
    return true;
}

bool library__save_tag_multi(session_info* s, vector* v, int level, const char* value,
                             const std::vector<library_row_ids>& rows)
{
    if (level < 1 || level > 3)
        return false;
    trace(s, __LINE__, "library__save_tag_multi");
    for (const library_row_ids& row : rows) {
        std::string tags[3];
        if (!library__listing_tags(s, row, tags))
            return false;
        // The store call takes all three tags, so the other two are passed back as just read from
        // this row.
        tags[level - 1] = value ? value : "";
        // A refused change (a shared entry's own tags) leaves that row.
        library__set_entry_tags(s, v, row.source_id, row.entry_id, row.alias_rowid,
                                tags[0].c_str(), tags[1].c_str(), tags[2].c_str());
    }
    return true;
}
