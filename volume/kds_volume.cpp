// The server verbs of volumes and sheets (see kds_volume.h).
#include "volume/kds_volume.h"

#include "core/bridge_checkout_lost.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "volume/kds_verb.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const SOURCE = "kds_volume";
// Counted in bytes before escaping, so the text sent can be longer: 1000 ampersands become 5000
// bytes of "&amp;".
const int TEXT_LIMIT = 1000;
// Caption of the parse-failure box for the verbs that read ids from their reply. The verbs that
// only expect success pass a null caption instead and show no box.
const char* const NEW_DOCUMENT = "Kendavor New Document";

// Common start of the bodies that concern one volume: the user id, then the volume id. Verbs
// naming a project or two volumes build their own start.
std::string volume_body(session_info* session, int volume_id)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "volume_id", volume_id);
    return body;
}

// Reads a whole number that fits 32 bits; 0 for anything else.
int read_int(const char* value, int* number)
{
    // Parsing into 64 bits first lets a too large value be noticed instead of wrapped:
    // "2147483648" parses, exceeds INT32_MAX and is refused. On failure *number keeps its old
    // value.
    long long read = 0;
    if (!util_to_int64(value, &read) || read < INT32_MIN || read > INT32_MAX)
        return 0;
    *number = (int)read;
    return 1;
}

// Reads the file_id element when it comes next: a negative value counts as
// 0; any other element is left to be read next and the id stays. Then
// upload_status and mtime must follow. 1 when the id is not 0 and both
// were read.
int read_file_reply(kds_reply_reader* reader, int* file_id, char* upload_status, int status_size,
                    int64_t* mtime, int* sheet_id)
{
    char value[1001];
    // kds_read moves past an element even when its tag is not the wanted one, so the place is
    // remembered for stepping back.
    int mark = reader->position;
    if (kds_read(reader, "file_id", value, sizeof value)) {
        int id = 0;
        // Text that is no number, or does not fit 32 bits, also ends as 0 here, so it fails below
        // just like a negative id.
        if (!read_int(value, &id) || id < 0)
            id = 0;
        *file_id = id;
    } else {
        // Without this step back, the element that stood in place of file_id would be lost and the
        // next read would fail on the one after it.
        reader->position = mark;
    }
    // Catches both an id the reply set to 0 and a missing file_id when the caller had none to
    // start with. The remaining elements are then left unread.
    if (*file_id == 0)
        return 0;
    // kds_new_sheets passes a pointer and so requires a sheet_id element here; kds_replace_sheet
    // passes null, and upload_status must then come directly.
    if (sheet_id) {
        if (!kds_read(reader, "sheet_id", value, sizeof value) || !read_int(value, sheet_id))
            return 0;
    }
    // Ten characters and the terminator fill the 11-byte status buffers of kds_new_sheets exactly.
    // A longer status fails the reply rather than being cut.
    if (!kds_read(reader, "upload_status", value, sizeof value) || strlen(value) > 10)
        return 0;
    // This copy happens before mtime is checked, so the caller's status buffer may have changed
    // even when the function returns 0.
    if (upload_status && status_size > 0)
        util_strncpy(upload_status, value, status_size);
    if (!kds_read(reader, "mtime", value, sizeof value))
        return 0;
    long long time = 0;
    // An empty mtime element is accepted and leaves the time at 0; text that is not empty must be
    // a number. *mtime is set only after this test.
    if (value[0] && !util_to_int64(value, &time))
        return 0;
    *mtime = time;
    return 1;
}

} // namespace

int kds_new_volume(session_info* session, int project_id, const char* name,
                   const char* source_url, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "project_id", project_id);
    kds_add_text(&body, "volume_name", name, TEXT_LIMIT);
    // A null source_url still sends the element, empty, because a null text appends nothing
    // between the tags.
    kds_add_text(&body, "source_url", source_url, TEXT_LIMIT);
    kds_reply reply;
    // No reply means a plain 0 without the parse box, which is kept for replies that came but
    // could not be used.
    if (!reply.send(session, "write=new_volume", &body, parent))
        return 0;
    char value[101];
    int volume_id = 0;
    // A reply of -5 is read successfully into volume_id, so it must be set back to 0 here; a
    // missing or unreadable id ends the same way.
    if (!reply.read("volume_id", value, sizeof value) || !read_int(value, &volume_id) ||
        volume_id <= 0)
        volume_id = 0;
    if (!volume_id)
        kds_parse_failed(parent, NEW_DOCUMENT);
    return volume_id;
}

int kds_set_volume_name(session_info* session, int volume_id, const char* name, wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    kds_add_text(&body, "volume_name", name, TEXT_LIMIT);
    // Success is decided by the first element of the reply alone.
    return kds_expect_success(session, "write=volume_name", &body, parent, nullptr);
}

int kds_delete_volume(session_info* session, int volume_id, wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    return kds_expect_success(session, "write=delete_volume", &body, parent, nullptr);
}

int kds_move_volume(session_info* session, int volume_id, int project_id, wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "project_id", project_id);
    return kds_expect_success(session, "write=move_volume", &body, parent, nullptr);
}

char* kds_volume_list(session_info* session, frame_info* frame, view* v, vector* vec,
                      int project_id, int* length, wxWindow* parent)
{
    std::string query = kds_query("read=volume_list", session->user_id);
    kds_add_param_number(&query, "project_id", project_id);
    *length = 0;
    // *length is already 0 at this point, so both null returns below leave the caller with a
    // matching length.
    kds_reply reply;
    // The final 1 is return_errors: error replies come back as text, so the checkout error can be
    // recognised below.
    if (!reply.send(session, query, nullptr, parent, 1))
        return nullptr;
    char value[1001];
    // For a normal list this read fails on the tag and only moves the reader. The text is then
    // released whole, and the object no longer frees it.
    if (!reply.read("error", value, sizeof value)) {
        *length = reply.length;
        return reply.release();
    }
    // The text must match exactly, as it is the one error that changes local state. Other errors
    // simply give null, and the reply is freed with the object.
    if (strcmp(value, "Project not checked out") == 0)
        project_checkout_lost(session, frame, v, vec, value);
    return nullptr;
}

int kds_volume_sort(session_info* session, int project_id, const volume_record* volumes,
                    int count, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "project_id", project_id);
    kds_add_number(&body, "volume_count", count);
    body.append("\n");
    // One line per volume, such as "<volume_id>7</volume_id><sort>2</sort>". The sort is taken
    // from the record, so the array order itself does not set it.
    for (int i = 0; i < count; i++) {
        kds_add_number(&body, "volume_id", volumes[i].volume_id);
        kds_add_number(&body, "sort", volumes[i].sort);
        body.append("\n");
    }
    return kds_expect_success(session, "write=volume_sort", &body, parent, nullptr);
}

char* kds_volume_sheets(session_info* session, int volume_id, int* length, wxWindow* parent)
{
    std::string query = kds_query("read=volume_sheets", session->user_id);
    kds_add_param_number(&query, "volume_id", volume_id);
    // Sent through kds_send rather than kds_reply because the raw text goes straight to the
    // caller, who frees it.
    return kds_send(session, query, nullptr, length, 0, 0, parent);
}

int kds_new_sheets(session_info* session, int volume_id, int plans, int count,
                   new_sheet_entry* entries, wxWindow* parent)
{
    report__log(session->log_path, SOURCE, __LINE__, REPORT_TRACE, "kds_new_sheets, top", nullptr);
    // A count of 0 is allowed, even with null entries, and is still sent; other bad arguments stop
    // before the server is contacted.
    if (count < 0 || (count > 0 && !entries))
        return 0;
    // The body grows to fit every entry: nothing is ever cut.
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "sheet_count", count);
    body.append(plans ? "<type>plans</type>\n" : "<type>specs</type>\n");
    for (int i = 0; i < count; i++) {
        const new_sheet_entry& e = entries[i];
        kds_add_number(&body, "sheet_id", e.sheet_id);
        kds_add_text(&body, "sheet_description", e.description, TEXT_LIMIT);
        kds_add_text(&body, "source_url", e.source_url, TEXT_LIMIT);
        // The limit is the array size, 41, one more than the 40 digits of a hash, so a full hash
        // is never cut.
        kds_add_text(&body, "file_sha", e.file_sha, sizeof e.file_sha);
        kds_add_number(&body, "file_size", e.file_size);
        kds_add_text(&body, "mime_type", e.mime_type, sizeof e.mime_type);
        kds_add_number(&body, "rotation", e.rotation);
        kds_add_number(&body, "page_count", e.page_count);
        body.append("\n");
    }
    kds_reply reply;
    if (!reply.send(session, "write=volume_sheets", &body, parent))
        return 0;
    report__log(session->log_path, SOURCE, __LINE__, REPORT_TRACE,
                "kds_new_sheets, done talking to server", nullptr);

    char value[1001];
    // Starts at -1, which no accepted count can equal.
    int announced = -1;
    // The announced count must match before an entry is touched: with 3 entries sent and a
    // sheet_count of 2, the loop is skipped and they stay as they were.
    int ok = reply.read("sheet_count", value, sizeof value) && read_int(value, &announced) &&
             announced == count;
    // All entries are read through the same reader, so the server's answers must come in the order
    // the entries were sent. The first fault ends the loop.
    for (int i = 0; ok && i < count; i++) {
        new_sheet_entry& e = entries[i];
        // Starting from the entry's own id lets a reply without file_id keep it: an entry with 12
        // stays at 12 and can succeed, while one with 0 fails.
        int file_id = e.file_id;
        // The sheet id, time and status go into locals first, so an entry whose answer breaks off
        // halfway does not get a mix of old and new values.
        int sheet_id = e.sheet_id;
        int64_t mtime = 0;
        char status[11] = "";
        ok = read_file_reply(&reply.reader, &file_id, status, sizeof status, &mtime, &sheet_id);
        // A negative id read sets the entry's id to 0 even though it fails.
        e.file_id = file_id;
        if (ok) {
            e.sheet_id = sheet_id;
            util_strncpy(e.upload_status, status, sizeof e.upload_status);
            e.mtime = mtime;
        }
    }
    if (!ok) {
        kds_parse_failed(parent, NEW_DOCUMENT);
        return 0;
    }
    report__log(session->log_path, SOURCE, __LINE__, REPORT_TRACE,
                "kds_new_sheets, done parsing reply, returning success", nullptr);
    return 1;
}

int kds_replace_sheet(session_info* session, int volume_id, int sheet_id, const char* file_sha,
                      int file_size, const char* mime_type, char* upload_status,
                      int upload_status_size, int* file_id, int64_t* mtime, wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "sheet_id", sheet_id);
    // Only pointers arrive here, so the limits are written out: 40 and 30 bytes, the text lengths
    // new_sheet_entry has room for.
    kds_add_text(&body, "file_sha", file_sha, 40);
    kds_add_number(&body, "file_size", file_size);
    kds_add_text(&body, "mime_type", mime_type, 30);
    kds_reply reply;
    if (!reply.send(session, "write=replace_sheet", &body, parent))
        return 0;
    // With a null file_id the start is 0, so the reply itself must then name a positive id to
    // succeed.
    int id = file_id ? *file_id : 0;
    int64_t time = 0;
    int ok = read_file_reply(&reply.reader, &id, upload_status, upload_status_size, &time, nullptr);
    // Stored even on failure, so a caller whose id was 12 finds 0 after a reply with a negative
    // file_id. *mtime, in contrast, changes only on success.
    if (file_id)
        *file_id = id;
    if (ok && mtime)
        *mtime = time;
    if (!ok)
        kds_parse_failed(parent, NEW_DOCUMENT);
    return ok;
}

int kds_rotate_sheets(session_info* session, int volume_id, int sheet_id, int rotation, int mode,
                      wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "sheet_id", sheet_id);
    kds_add_number(&body, "rotation", rotation);
    body.append("\n");
    // Any mode other than 0 and 2, negative ones included, selects the "rest" verb; the body is
    // the same for all three.
    const char* verb = mode == 0   ? "write=rotate_sheet"
                       : mode == 2 ? "write=rotate_alt_sheets"
                                   : "write=rotate_rest_sheets";
    return kds_expect_success(session, verb, &body, parent, nullptr);
}

int kds_set_sheet_description(session_info* session, int volume_id, int sheet_id,
                              const char* description, wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "sheet_id", sheet_id);
    kds_add_text(&body, "sheet_description", description, TEXT_LIMIT);
    body.append("\n");
    return kds_expect_success(session, "write=sheet_description", &body, parent, nullptr);
}

int kds_delete_sheets(session_info* session, int volume_id, int count, const char* sheets,
                      wxWindow* parent)
{
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "delete_count", count);
    body.append("\n");
    // The text is already made of elements, so it is appended raw; kds_add_text would turn each
    // "<" into an entity. Null sends the count with no elements.
    if (sheets)
        body.append(sheets);
    return kds_expect_success(session, "write=delete_sheets", &body, parent, nullptr);
}

int kds_move_sheets(session_info* session, int count, const int* sheet_ids, int from_volume_id,
                    int to_volume_id, int sheet_id_increment, int move, wxWindow* parent)
{
    if (count < 0 || (count > 0 && !sheet_ids))
        return 0;
    // Built without volume_body, since this request names two volumes under tags of their own
    // instead of one volume_id.
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "from_volume_id", from_volume_id);
    kds_add_number(&body, "to_volume_id", to_volume_id);
    kds_add_number(&body, "move_count", count);
    kds_add_number(&body, "sheet_id_increment", sheet_id_increment);
    body.append("\n");
    for (int i = 0; i < count; i++) {
        kds_add_number(&body, "sheet_id", sheet_ids[i]);
        body.append("\n");
    }
    // Moving and copying send an identical body; the verb alone tells the server which is meant.
    return kds_expect_success(session, move ? "write=move_sheets" : "write=copy_sheets", &body,
                              parent, nullptr);
}

int kds_sheet_sort(session_info* session, int volume_id, const sheet_record* sheets, int count,
                   wxWindow* parent)
{
    // An empty list with a null pointer passes and is sent with a sheet_count of 0.
    if (count < 0 || (count > 0 && !sheets))
        return 0;
    std::string body = volume_body(session, volume_id);
    kds_add_number(&body, "sheet_count", count);
    body.append("\n");
    // Each id is directly followed by its sort number on the same line, which keeps the pairs
    // together whatever order the array has.
    for (int i = 0; i < count; i++) {
        kds_add_number(&body, "sheet_id", sheets[i].sheet_id);
        kds_add_number(&body, "sort", sheets[i].sort);
        body.append("\n");
    }
    return kds_expect_success(session, "write=sheet_sort", &body, parent, nullptr);
}
