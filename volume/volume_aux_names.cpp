// Numbering repeated names, labels, count texts and look-ups over volume
// and sheet lists (see volume_aux.h).
#include "volume/volume_aux.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

// Gives every later record whose name equals an earlier one's (ASCII case
// ignored) the numbers 1, 2, ... in list order; the first of each name 0.
template <typename Record, typename Name>
void number_repeats(int count, Record* table, Name name)
{
    if (!table)
        return;
    // Zero also serves as the mark for "not yet numbered" below. Numbers left from an earlier run
    // would make their records be skipped.
    for (int i = 0; i < count; i++)
        table[i].dup_number = 0;
    for (int i = 0; i < count; i++) {
        // A record with a number already belongs to an earlier name's group. For Plan, PLAN, Roof,
        // plan the first pass gives 1 to PLAN and 2 to the last, Roof finds no partner, and the
        // result is 0, 1, 0, 2.
        if (table[i].dup_number != 0)
            continue;
        int next = 1;
        for (int j = i + 1; j < count; j++)
            if (table[j].dup_number == 0 && strcasecmp(name(table[i]), name(table[j])) == 0)
                table[j].dup_number = next++;
    }
}

void number_volumes(int count, volume_record* volumes)
{
    // The record is taken by reference because the returned pointer leads into it; a copy would be
    // gone before the names are compared.
    number_repeats(count, volumes, [](const volume_record& v) { return v.name; });
    // sheet_count can be above 0 while no sheets are loaded, so the pointer is tested too.
    for (int i = 0; volumes && i < count; i++)
        if (!volumes[i].spec && volumes[i].sheets)
            volume_aux__number_duplicate_sheets(volumes[i].sheet_count, volumes[i].sheets);
}

} // namespace

void volume_aux__number_duplicate_sheets(int count, sheet_record* table)
{
    number_repeats(count, table, [](const sheet_record& s) { return s.description; });
}

void volume_aux__number_sheets_if_any(int count, sheet_record* table)
{
    if (count != 0)
        volume_aux__number_duplicate_sheets(count, table);
}

void volume_aux__number_duplicate_names(session_info* session, frame_info* frame)
{
    // The loaded flag wins over project_kind. volume_aux__volume_count tests in the same order, so
    // both speak of the same list.
    if (session->kdv_loaded)
        number_volumes(session->kdv_volume_count, session->kdv_volumes);
    else if (session->project_kind == 3 || session->project_kind == 4)
        number_volumes(session->local_volume_count, session->local_volumes);
    else if (session->project_kind == 1)
        number_volumes(frame->tmp_volume_ct, frame->tmp_volumes);
}

void volume_aux__volume_label(const char* name, const volume_record* volume, char* out,
                              int out_size)
{
    if (!out || out_size <= 0)
        return;
    std::string label = name ? name : "";
    // The name may be null, but the volume is read without a test and must exist.
    const char* created = volume->created;
    const char* modified = volume->modified;
    if (created[0] || modified[0]) {
        label += "  (";
        if (created[0] && modified[0] && strcmp(created, modified) != 0)
            label += std::string(created) + ", " + modified;
        else
            label += created[0] ? created : modified;
        label += ")";
    }
    // The label is built at full length and cut only here, to fit the caller's buffer.
    util_strncpy(out, label.c_str(), out_size);
}

void volume_aux__sort_number_text(int number, char* out, int out_size)
{
    if (!out || out_size <= 0)
        return;
    out[0] = 0;
    if (number > 0) {
        char text[16];
        // Blanks sort before digits, so padded texts compare like numbers up to 9999: "   9" comes
        // before "  10". A larger number simply takes more room, and 16 bytes hold any 32-bit int.
        snprintf(text, sizeof text, "%4d", number);
        util_strncpy(out, text, out_size);
    }
}

int volume_aux__sheet_index_by_id(int count, const sheet_record* table, int sheet_id)
{
    for (int i = 0; table && i < count; i++)
        if (table[i].sheet_id == sheet_id)
            return i;
    return -1;
}

int volume_aux__volume_count(session_info* session, frame_info* frame)
{
    // An open project without volumes gives 0, while -1 means that the kind has no list here.
    if (session->kdv_loaded)
        return session->kdv_volume_count;
    if (session->project_kind == 3 || session->project_kind == 4)
        return session->local_volume_count;
    if (session->project_kind == 1)
        return frame->tmp_volume_ct;
    return -1;
}

bool volume_aux__has_source_url(const char* url, int count, const volume_record* table)
{
    if (!url || !table)
        return false;
    for (int i = 0; i < count; i++) {
        // The comparison is exact, case included. An empty url equals the source_url of any record
        // that has none.
        if (strcmp(table[i].source_url, url) == 0)
            return true;
        for (int j = 0; table[i].sheets && j < table[i].sheet_count; j++)
            if (strcmp(table[i].sheets[j].source_url, url) == 0)
                return true;
    }
    return false;
}
