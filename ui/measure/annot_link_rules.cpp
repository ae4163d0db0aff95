// The plain rules behind the link and compare dialogs.
#include "ui/measure/annot_link_rules.h"

#include "core/records/volume_records.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_links.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Rules for texts, sheet rows and address lists that the link and compare dialogs call without
// touching a window. Text is trimmed by link_trim and then cut by link_text_cut before it goes
// into the fixed-size fields of a ref_url row. The multilink functions work on one multilink_list
// whose selected and new_row are indices into its rows, with -1 for none. Adding and removing rows
// keeps these indices in step, while multilink_swap leaves them to its caller.
std::string link_text_cut(const std::string& text, int max_bytes)
{
    // A text of exactly max_bytes passes whole. The limit does not count the terminating null, so
    // callers that fill a fixed field pass its size less one.
    if ((int)text.size() <= max_bytes)
        return text;
    return text.substr(0, (size_t)util_utf8_prefix_length(text.c_str(), max_bytes));
}

std::string link_trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone has to leave here, because substr would throw with npos as its start.
    if (first == std::string::npos)
        return std::string();
    // For "  ab " the first kept index is 2 and the last is 3, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool link_url_acceptable(const char* url)
{
    // The scheme is the one following a link accepts; a stored link also
    // needs a host and no blanks.
    if (!vector_annot_aux__web_address(url))
        return false;
    const size_t start = strncasecmp(url, "http://", 7) == 0 ? 7 : 8;
    if (url[start] == 0 || url[start] == '/')
        return false;
    // The bytes are read as unsigned, since the bytes of a UTF-8 letter would be negative in a
    // signed char and count as control characters.
    for (const unsigned char* c = (const unsigned char*)url; *c; c++)
        if (*c <= ' ' || *c == 127)
            return false;
    return true;
}

std::vector<link_sheet_row> link_sheet_rows(const sheet_record* sheets, int count,
                                            const char* filter, bool with_marks, int phase,
                                            int current_index, const std::string& current_suffix)
{
    std::vector<link_sheet_row> rows;
    const bool filtered = filter && filter[0];
    for (int i = 0; sheets && i < count; i++) {
        const sheet_record& sheet = sheets[i];
        if (filtered && !util_stristr(sheet.description, filter))
            continue;
        // A phase outside 0 to 11 counts as unmarked, so together with with_marks it gives an
        // empty list.
        const bool marked = phase >= 0 && phase < 12 && sheet.phase_marks[phase][0] != 0;
        if (with_marks && !marked)
            continue;
        // The row carries the index in the sheet table, which differs from its place in the list
        // once sheets are left out: with sheets 0 and 2 kept, the second row holds 2.
        link_sheet_row row{marked ? "*" : "", sheet.description, i};
        if (i == current_index)
            row.name += current_suffix;
        rows.push_back(row);
    }
    return rows;
}

bool link_points_to(const annot& record, int volume_id, int sheet_id)
{
    return record.hidden == 0 && (record.ref_volume_id == volume_id || record.ref_volume_id == -3) &&
           record.ref_sheet_id == sheet_id;
}

int link_default_sheet(const vector_saved* store, const sheet_record* sheets, int count,
                       bool loaded_volume, int volume_id, int current_index)
{
    if (!loaded_volume || !sheets || current_index < 0 || current_index >= count - 1)
        return 0;
    // Without a store there are no records, and the sheet after the current one is returned at
    // once.
    const int records = store ? vector_saved__annot_count(store) : 0;
    // On sheet 2 of 6, with records linking to sheets 3 and 4, the search returns 5.
    for (int candidate = current_index + 1; candidate < count; candidate++) {
        bool linked = false;
        for (int n = 0; n < records && !linked; n++) {
            annot record;
            memset(&record, 0, sizeof record);
            // An unreadable record ends the search at the candidate in hand.
            if (!vector_saved__peek_annot(store, n, &record))
                return candidate;
            linked = link_points_to(record, volume_id, sheets[candidate].sheet_id);
        }
        if (!linked)
            return candidate;
    }
    return current_index + 1;
}

int link_initial_option(int given, bool new_annotation, const annot& a)
{
    if (given >= 0)
        return given;
    if (new_annotation)
        return 1;
    // Addresses are tested before the volume, so an annotation that has both opens with option 2.
    if (a.ref_url_count != 0)
        return 2;
    if (a.ref_volume_id == -2)
        return 4;
    return 1;
}

bool link_annotation_has_link(const annot& a)
{
    return (a.ref_volume_id != 0 && a.ref_sheet_id != 0) || a.ref_url_count != 0;
}

void multilink_free(multilink_list* list)
{
    // Free accepts null, and the fresh value below puts both indices back to -1, so the list can
    // be filled or freed again right away.
    free(list->rows);
    *list = multilink_list();
}

bool multilink_copy(multilink_list* list, const ref_url* urls, int count)
{
    // The old rows go first, so urls must not point into this same list.
    multilink_free(list);
    if (!urls || count <= 0)
        return true;
    // The count is still 0 here, so a failed reservation leaves an empty list.
    if (!util_array_reserve_exact(count, &list->rows, &list->capacity))
        return false;
    memcpy(list->rows, urls, sizeof(ref_url) * (size_t)count);
    list->count = count;
    return true;
}

bool multilink_add_new(multilink_list* list)
{
    if (!util_array_reserve(list->count + 1, &list->rows, &list->capacity))
        return false;
    // The new row is zeroed because its texts are read as null-terminated strings before anything
    // is applied to it.
    memset(&list->rows[list->count], 0, sizeof(ref_url));
    // There is room for one pending row only; the dialog keeps its New button off while one
    // exists.
    list->new_row = list->selected = list->count;
    list->count++;
    return true;
}

void multilink_apply(multilink_list* list, const std::string& desc, const std::string& url)
{
    if (list->selected < 0 || list->selected >= list->count)
        return;
    ref_url& row = list->rows[list->selected];
    // Trimming comes before cutting, so leading blanks use up none of the room. The longest result
    // fills the field exactly, together with its null.
    const std::string d = link_text_cut(link_trim(desc), VS_URL_DESC_SIZE - 1);
    const std::string u = link_text_cut(link_trim(url), VS_URL_SIZE - 1);
    memcpy(row.desc, d.c_str(), d.size() + 1);
    memcpy(row.url, u.c_str(), u.size() + 1);
    list->new_row = -1;
}

void multilink_remove(multilink_list* list, int row)
{
    if (row < 0 || row >= list->count)
        return;
    // The helper is given the count from before the removal, so the decrement has to follow it.
    util_array_remove(row, 1, list->rows, list->count);
    list->count--;
    // The pending index moves with its row: with new_row 4, removing row 1 makes it 3.
    if (row == list->new_row)
        list->new_row = -1;
    else if (list->new_row > row)
        list->new_row--;
    list->selected = -1;
}

void multilink_swap(multilink_list* list, int r)
{
    if (r < 0 || r + 1 >= list->count)
        return;
    ref_url keep = list->rows[r];
    list->rows[r] = list->rows[r + 1];
    list->rows[r + 1] = keep;
}

void multilink_drop_pending(multilink_list* list)
{
    if (list->new_row < 0)
        return;
    // Both indices are saved first because multilink_remove clears them. With row 3 pending, a
    // selection of 1 stays 1 and a selection of 3 becomes -1.
    const int pending = list->new_row, selected = list->selected;
    multilink_remove(list, pending);
    list->selected = selected == pending ? -1 : selected > pending ? selected - 1 : selected;
}

bool multilink_entry_changed(const multilink_list* list, const std::string& desc,
                             const std::string& url)
{
    const std::string u = link_trim(url);
    // An empty address is never a change, so clearing the field neither enables Apply nor raises
    // the question at Save.
    if (u.empty())
        return false;
    if (list->selected < 0 || list->selected >= list->count)
        return true;
    const ref_url& row = list->rows[list->selected];
    return u != row.url || link_trim(desc) != row.desc;
}

bool multilink_can_save(const multilink_list* list)
{
    // A pending row alone gives 1 > 1, which is false; with one ordinary row beside it, 2 > 1
    // holds.
    return list->count > (list->new_row >= 0 ? 1 : 0);
}

int multilink_first_bad_url(const multilink_list* list)
{
    // The pending row is passed over because its empty address would fail the check.
    for (int i = 0; i < list->count; i++)
        if (i != list->new_row && !link_url_acceptable(list->rows[i].url))
            return i;
    return -1;
}

std::string multilink_row_text(const multilink_list* list, int row, const std::string& new_text)
{
    if (row == list->new_row)
        return new_text;
    const ref_url& r = list->rows[row];
    return r.desc[0] ? r.desc : r.url;
}
