// The project list and closing projects (see projects_aux.h).
#include "volume/projects_aux.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/user_list_entry.h"
#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/file_cache_temp.h"
#include "volume/kds_project.h"
#include "volume/volume_set.h"
#include "volume/zad_store.h"
#include "volume/reply_reader.h"
#include "volume/sheet_pages.h"
#include "volume/volume_aux.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The 19 elements of one project entry, in the order the server sends them.
const char* const PROJECT_TAGS[] = {
    "project_id", "status",        "user_id",      "bid_date",    "bid_time",
    "bid_zone",   "project",       "note",         "proj_status_id", "created_by",
    "volume_count", "shared",      "priv_url",     "review",      "publisher_url",
    "publisher_id", "created",     "worked_on",    "sent_from"};
// The positions in this table are the case numbers of store_project_element, so inserting or
// reordering a tag means renumbering the cases with it.
const int PROJECT_TAG_COUNT = (int)(sizeof PROJECT_TAGS / sizeof PROJECT_TAGS[0]);

// The display name of user `user_id` in the session's user list, or null.
const char* user_name(const session_info* session, int user_id)
{
    // The list pointer is tested in the loop condition, so a session without a user list simply
    // finds no name.
    for (int i = 0; session->users && i < session->user_count; i++)
        if (session->users[i].user_id == user_id)
            return session->users[i].name;
    return nullptr;
}

// Stores element `index` (its value in the reader) into `p`.
void store_project_element(const session_info* session, int index, const char* v,
                           project_record* p)
{
    switch (index) {
    case 0: p->project_id = reply_lead_int(v); p->kind = project_kind_server; break;
    case 1: reply_copy(p->status, v, 83); break;
    case 2:
        p->user_id = reply_lead_int(v);
        // Only a positive id is looked up. When the user is not in the session's list, owner_name
        // is left untouched.
        if (p->user_id > 0) {
            if (const char* name = user_name(session, p->user_id))
                util_strncpy(p->owner_name, name, sizeof p->owner_name);
        }
        break;
    case 3: reply_copy(p->bid_date, v, 10); break;
    case 4: reply_copy(p->bid_time, v, 8); break;
    case 5: reply_copy(p->bid_zone, v, 5); break;
    // Free texts go through the decoding copy because the reply escapes them. The limits here
    // count characters without the terminator, so the field needs one byte more than the number
    // given.
    case 6: reply_copy_decoded(p->name, v, 603); break;
    case 7: reply_copy_decoded(p->note, v, 323); break;
    case 8: p->proj_status_id = reply_lead_int(v); break;
    case 9: p->created_by = reply_lead_int(v); break;
    case 10:
        p->volume_count = reply_lead_int(v);
        // No element carries the sort mode, so it is stamped here alongside the volume count.
        // projects_aux__compare reads the mode from the record, not from the session.
        p->sort_mode = (uint32_t)session->project_list_sort;
        break;
    case 11: p->shared = reply_lead_int(v); break;
    case 12: p->priv_url = reply_lead_int(v) != 0; break;
    case 13: p->review = reply_lead_int(v) != 0; break;
    case 14: reply_copy_decoded(p->publisher_url, v, 120); break;
    case 15: reply_copy_decoded(p->publisher_id, v, 123); break;
    case 16: p->created = reply_lead_uint64(v); break;
    case 17: p->worked_on = reply_lead_uint64(v); break;
    case 18: p->sent_from = reply_lead_int(v); break;
    }
}

// Reads the server's project list into the free slots after the local
// records. 1, or 0 when the list must be emptied.
int read_server_projects(session_info* session, reply_reader* reader, int count)
{
    // An account without server projects is not an error: the local records already in the list
    // stay.
    if (count <= 0)
        return 1;
    // A count beyond what the reply can hold is a broken entry: it must
    // never size the list.
    if (!reply_reader_can_hold(reader, count, PROJECT_TAGS, PROJECT_TAG_COUNT) ||
        !util_array_reserve(session->project_count + count, &session->project_list,
                            &session->project_list_capacity))
        return 0;
    for (int i = 0; i < count; i++) {
        project_record* p = &session->project_list[session->project_count + i];
        for (int t = 0; t < PROJECT_TAG_COUNT; t++) {
            // The elements must come in table order with none left out. The first mismatch gives
            // up the whole reply, since later values could no longer be matched to their fields.
            if (!reply_reader_expect(reader, PROJECT_TAGS[t]))
                return 0;
            store_project_element(session, t, reader->value, p);
        }
    }
    // The count is raised only after the last entry was read, so half-filled records are never
    // counted as part of the list.
    session->project_count += count;
    return 1;
}

} // namespace

bool projects_aux__is_project_kind(uint32_t kind)
{
    return kind >= 1 && kind <= 4;
}

bool projects_aux__is_external_kind(uint32_t kind)
{
    return kind == 5 || kind == 6;
}

bool projects_aux__is_local_kind(uint32_t kind)
{
    return kind >= 2 && kind <= 4;
}

void projects_aux__free_list(session_info* session)
{
    free(session->project_list);
    // Pointer, capacity and count are reset together, so a later reserve starts from nothing
    // instead of trusting the capacity of freed memory.
    session->project_list = nullptr;
    session->project_list_capacity = 0;
    session->project_count = 0;
}

int projects_aux__fetch_list(session_info* session, wxWindow* parent)
{
    projects_aux__free_list(session);
    util_array_reserve(10, &session->project_list, &session->project_list_capacity);
    volume_zad__get_projects(session, &session->project_list_capacity, 1, parent);
    // Marks where the old-format records begin, so the loop below stamps kind and sort mode on
    // those alone and leaves the records from volume_zad__get_projects as they were filled.
    int first_old = session->project_count;
    klocal_get_projects(session, &session->project_list_capacity);
    for (int i = first_old; i < session->project_count; i++) {
        session->project_list[i].kind = project_kind_old_local;
        session->project_list[i].sort_mode = (uint32_t)session->project_list_sort;
    }

    int length = 0;
    char* reply = kds_project_list(session, &length, parent);
    if (!reply) {
        // Without a reply the local records remain usable, so the result is still 1. Basic mode
        // skips the message, and archived_count keeps its earlier value.
        if (!session->basic_mode)
            MessageBox_replace("Error getting list of server projects", "Kendavor",
                               MB_OK | MB_ICON_INFORMATION, parent);
        return 1;
    }
    reply_reader reader;
    reply_reader_begin(&reader, reply, length);
    if (!reply_reader_expect(&reader, "archived_count")) {
        free(reply);
        return 0;
    }
    session->archived_count = reply_lead_int(reader.value);
    if (!reply_reader_expect(&reader, "count")) {
        free(reply);
        return 0;
    }
    int ok = read_server_projects(session, &reader, reply_lead_int(reader.value));
    // The reply can go before the result is looked at: the reader holds the last tag in its own
    // buffer, which the log call below still uses.
    free(reply);
    if (!ok) {
        report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                    "projects_aux__fetch_list, broken project entry", reader.tag);
        // Unlike a bad header, a broken entry also discards the local records, so the caller gets
        // an empty list with the 0.
        projects_aux__free_list(session);
        return 0;
    }
    return 1;
}

int projects_aux__status_text(const char* reply, int reply_length, int n, char* out, int out_size)
{
    if (!reply)
        return 0;
    reply_reader reader;
    reply_reader_begin(&reader, reply, reply_length);
    if (!reply_reader_expect(&reader, "count"))
        return 0;
    int count = reply_lead_int(reader.value);
    // The reader only moves forward, so the names before the n-th are read and dropped. A negative
    // n, or one at or beyond the count, falls through to 0.
    for (int i = 0; i < count; i++) {
        if (!reply_reader_expect(&reader, "project_status"))
            return 0;
        if (i == n) {
            // The reply escapes its texts; the name is the account's own.
            if (out && out_size > 0)
                reply_copy_decoded(out, reader.value, out_size - 1);
            return 1;
        }
    }
    return 0;
}

int projects_aux__status_index(const char* reply, int reply_length, const char* text)
{
    // This test comes before the one for an empty text, so a missing reply gives -1 even when no
    // status name was asked for.
    if (!reply)
        return -1;
    if (!text || !text[0])
        return 0;
    reply_reader reader;
    reply_reader_begin(&reader, reply, reply_length);
    if (!reply_reader_expect(&reader, "count"))
        return 0;
    int count = reply_lead_int(reader.value);
    if (count <= 0)
        return 0;
    for (int i = 0; i < count; i++) {
        if (!reply_reader_expect(&reader, "project_status"))
            return -1;
        char name[sizeof reader.value];
        // The name is decoded before comparing, since `text` is in plain form: "Won &amp; Closed"
        // in the reply matches "Won & Closed". When a name occurs twice, the first position is
        // returned.
        reply_copy_decoded(name, reader.value, (int)sizeof name - 1);
        if (strcmp(name, text) == 0)
            return i;
    }
    return -1;
}

void projects_aux__reset_project_flags(session_info* session)
{
    // The Auto-Type options that are not preferences were chosen for the
    // sheets of the last document; Fix Case is a stored preference and stays.
    session->autotype_fill_num = 0;
    session->autotype_fill_desc = 0;
    session->autotype_narrow = 0;
    session->autotype_phantom_spaces = 0;
    session->autotype_italic_num = 0;
    session->autotype_italic_desc = 0;
    session->autotype_skip_desc = 0;
    session->autotype_auto_adjust = 0;
    // Each viewer's flag is cleared together with its code below, so no code from the previous
    // project remains behind a flag that is off.
    session->review_on = 0;
    session->scope_on = 0;
    session->tour_on = 0;
    session->review_code[0] = 0;
    session->scope_code[0] = 0;
    session->tour_code[0] = 0;
    session->keepalive_failures = 0;
}

void projects_aux__clear_kdv_description(session_info* session)
{
    session->kdv_limited = 0;
    session->kdv_no_measure = 0;
    session->kdv_sizes_known = 0;
    session->kdv_min_version[0] = 0;
    session->kdv_load_file[0] = 0;
    session->kdv_load_page = 0;
    session->kdv_search_term[0] = 0;
    session->kdv_bid_date[0] = 0;
    session->kdv_bid_time[0] = 0;
    session->kdv_bid_zone[0] = 0;
    session->kdv_cache_prefix[0] = 0;
    session->kdv_speed_script[0] = 0;
    session->kdv_speed_kdvurl[0] = 0;
}

void projects_aux__unload_kdv(session_info* session, int delete_document)
{
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE, "projects_aux__unload_kdv, top",
                nullptr);
    session->kdv_loaded = 0;
    session->kdv_pdf_expanded = 0;
    // A preview link's flags left set would keep the next project from
    // measuring, and its texts would be offered to it.
    projects_aux__clear_kdv_description(session);
    free(session->kdv_description);
    session->kdv_description = nullptr;
    if (delete_document) {
        // Only a link file the program fetched is deleted: one the user
        // opened stays where it is.
        if (session->kdv_link_fetched && session->kdv_file_path[0])
            unlink(session->kdv_file_path);
        // The path is forgotten even when the file was kept. Without `delete_document` the path,
        // the fetched flag and the fetched-document list all survive the unload.
        session->kdv_file_path[0] = 0;
        session->kdv_link_fetched = 0;
        volume_sheet__free_fetched_documents(session);
    }
    memset(&session->kdv_project, 0, sizeof session->kdv_project);
    volume_aux__free_volume_list(&session->kdv_volume_count, &session->kdv_volumes);
    session->kdv_volume_count = 0;
    // The next link's loader grows the list from nothing.
    session->kdv_volume_capacity = 0;
}

void projects_aux__unload(session_info* session, frame_info* frame, view* v, vector* vec)
{
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE, "projects_aux__unload, top",
                nullptr);
    // A loaded internet project is tested first, whatever project_kind says. Only kinds 3 and 4
    // have their local volume list freed here; other kinds go straight on to the steps they share.
    if (session->kdv_loaded)
        projects_aux__unload_kdv(session, 1);
    else if (session->project_kind == 3 || session->project_kind == 4)
        volume_aux__free_local_volumes(session);
    volume_aux__unload_volume(session, frame, v, vec, 0);
    // So does the sheet list Arrange Sheets and its dialogs worked on: the
    // next project's first volume would be given it as its own sheets.
    volume_aux__free_sheet_list(&frame->pending_sheet_ct, &frame->pending_sheets);
    // Whatever the file cache holds for the project goes with it.
    volume_cache__release_project_files(session);
    // -1 stands for no volume. Clearing the file base and PDF flag with it keeps the frame from
    // referring to files of the closed project.
    frame->last_volume_id = -1;
    frame->volume_file_base[0] = 0;
    frame->volume_pdf = 0;
    // The kind is cleared only now because the choice of what to free above depends on it.
    session->project_kind = 0;
    session->project.kind = 0;
    session->project.project_id = 0;
    session->project.name[0] = 0;
    session->project.path[0] = 0;
    session->project.phase_count = 0;
    session->phase_count = 0;
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE, "projects_aux__unload", nullptr);
}

int volume_aux__match_kdv_project(session_info* session, wxWindow* parent)
{
    // The result is not needed: after a failure the list holds just the local records or nothing,
    // and the search below copes with both.
    projects_aux__fetch_list(session, parent);
    project_record& target = session->kdv_server_project;
    // Kind 0 means no match. Only the kind is reset, so the other fields may still describe an
    // earlier match and count for something only when the kind is nonzero.
    target.kind = 0;
    // The first match wins. Local records precede server ones in the list, so a local copy is
    // chosen over the server project with the same publisher address and id.
    for (int i = 0; i < session->project_count; i++) {
        const project_record& p = session->project_list[i];
        if (strcmp(p.publisher_url, session->kdv_project.publisher_url) != 0 ||
            strcmp(p.publisher_id, session->kdv_project.publisher_id) != 0)
            continue;
        // The fields are copied one by one, and those not named here keep their earlier values in
        // the target.
        target.kind = p.kind;
        target.project_id = p.project_id;
        target.created_by = p.created_by;
        target.zipped = p.zipped;
        target.created = p.created;
        // The whole path: a cut one could name another folder that a later
        // delete or rename would hit.
        util_strncpy(target.path, p.path, sizeof target.path);
        util_strncpy(target.name, p.name, sizeof target.name);
        util_strncpy(target.bid_date, p.bid_date, sizeof target.bid_date);
        util_strncpy(target.bid_time, p.bid_time, sizeof target.bid_time);
        util_strncpy(target.bid_zone, p.bid_zone, sizeof target.bid_zone);
        util_strncpy(target.note, p.note, sizeof target.note);
        util_strncpy(target.publisher_url, p.publisher_url, sizeof target.publisher_url);
        util_strncpy(target.publisher_id, p.publisher_id, sizeof target.publisher_id);
        break;
    }
    // `p` points into this list, so it is freed only after the copying. This also drops any list
    // the session held before the call.
    projects_aux__free_list(session);
    return target.kind != 0;
}
