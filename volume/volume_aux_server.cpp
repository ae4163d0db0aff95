// Reading a server project's volume and sheet lists and the sheet-address
// list (see volume_aux.h).
#include "volume/volume_aux.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "volume/kds_volume.h"
#include "volume/reply_reader.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const SELECT_VOLUME = "Kendavor Select Volume";

// The order is that of the reply, since each tag is expected in turn, and the position is also the
// case number in store_volume_element. A change here needs the same change there and in the count.
const char* const VOLUME_TAGS[] = {"volume_id", "volume_name", "created_by", "sheet_count",
                                   "spec_file_id", "spec_sha1", "created", "modified",
                                   "has_meas", "source_url"};
const int VOLUME_TAG_COUNT = 10;

// Bound in the same way to the reply's order and to the cases of store_sheet_element.
const char* const SHEET_ELEMENTS[] = {"sheet_id", "file_id", "description", "source_url",
                                      "rotation", "uploaded", "sha1"};
const int SHEET_ELEMENT_COUNT = 7;

void message(const char* text, wxWindow* parent)
{
    // Without a parent nothing is shown, and the caller learns of the failure from the return
    // value alone.
    if (parent)
        MessageBox_replace(text, SELECT_VOLUME, MB_OK, parent);
}

// Stores element `index` of a volume entry.
void store_volume_element(int index, const char* v, volume_record* volume)
{
    switch (index) {
    case 0: volume->volume_id = reply_lead_int(v); break;
    case 1: reply_copy_decoded(volume->name, v, 399); break;
    case 2: volume->created_by = reply_lead_int(v); break;
    case 3: volume->sheet_count = volume->page_count = reply_lead_int(v); break;
    case 4:
        volume->spec_file_id = reply_lead_int(v);
        // The reply has no separate flag for a specification; a file id other than 0 makes the
        // volume one.
        volume->spec = volume->spec_file_id != 0;
        break;
    case 5: reply_copy(volume->spec_sha1, v, 40); break;
    case 6: reply_copy(volume->created, v, 10); break;
    case 7: reply_copy(volume->modified, v, 10); break;
    case 8: reply_copy(volume->has_meas, v, 1); break;
    case 9:
        reply_copy(volume->source_url, v, 2047);
        // Set with the last tag of an entry, so a volume whose entry broke off halfway keeps valid
        // at 0.
        volume->valid = 1;
        break;
    }
}

// Stores element `index` of a sheet entry.
void store_sheet_element(int index, const char* v, sheet_record* sheet)
{
    switch (index) {
    case 0: sheet->sheet_id = reply_lead_int(v); break;
    case 1: sheet->file_id = reply_lead_int(v); break;
    case 2: reply_copy_decoded(sheet->description, v, 200); break;
    case 3: reply_copy_decoded(sheet->source_url, v, 2047); break;
    case 4: {
        // A turn outside 0..3 reads as none, as the project file reader does.
        int rotation = reply_lead_int(v);
        sheet->rotation = rotation >= 0 && rotation <= 3 ? rotation : 0;
        break;
    }
    // Only the single letter t counts as true; a value of "true" fails the test on the second
    // character.
    case 5: sheet->uploaded = v[0] == 't' && v[1] == 0; break;
    case 6: reply_copy(sheet->sha1, v, 40); break;
    }
}

} // namespace

int get_server_volumes(session_info* session, frame_info* frame, view* v, vector* vec, int* count,
                       volume_record** table, int project_id, wxWindow* parent)
{
    volume_aux__free_volumes(count, table);
    int length = 0;
    char* reply = kds_volume_list(session, frame, v, vec, project_id, &length, parent);
    if (!reply) {
        report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                    "kds_volume_list returned null", nullptr);
        // project_kind is read again after the call, because a lost check-out can close the
        // project during it. With kind 0 the failure is returned without a message.
        if (session->project_kind == 0)
            return 0;
        message("Error getting volume list from server", parent);
        return 0;
    }
    reply_reader reader;
    reply_reader_begin(&reader, reply, length);
    int read_failed = 0;
    // read_failed separates a reply that could not be read from one that lacks the tag. Only the
    // first is reported as an issue, but the user sees the same text for both.
    if (!reply_reader_expect(&reader, "count", &read_failed)) {
        if (read_failed)
            report__issue(session, "volume_aux:178", 0, 0);
        message("Invalid response from server", parent);
        free(reply);
        return 0;
    }
    int announced = reply_lead_int(reader.value);
    // A negative count is treated like 0 and gives success with no volumes, unlike in
    // get_server_sheets.
    if (announced <= 0) {
        free(reply);
        return 1;
    }
    // A count the rest of the reply cannot hold never sizes the table.
    volume_record* volumes =
        reply_reader_can_hold(&reader, announced, VOLUME_TAGS, VOLUME_TAG_COUNT)
            ? (volume_record*)calloc((size_t)announced, sizeof(volume_record))
            : nullptr;
    // Null stands for two cases, a count that the reply cannot hold and a failed allocation, and
    // both end the same way.
    if (!volumes) {
        report__issue(session, "volume_aux:325", 0, 0);
        message("Error getting volume list from server", parent);
        free(reply);
        return 0;
    }
    *table = volumes;
    *count = announced;
    // The table was handed over before this loop, so a break leaves it with the caller. If 8
    // volumes are announced and the third breaks, two are complete, the third is partly filled,
    // the rest are zero, and *count is still 8 with a result of 0.
    for (int i = 0; i < announced; i++) {
        for (int t = 0; t < VOLUME_TAG_COUNT; t++) {
            if (!reply_reader_expect(&reader, VOLUME_TAGS[t])) {
                report__issue(session, "volume_aux:325", 0, 0);
                message("Error getting volume list from server", parent);
                free(reply);
                return 0;
            }
            store_volume_element(t, reader.value, &volumes[i]);
        }
    }
    free(reply);
    return 1;
}

int get_server_sheets(session_info* session, int volume_id, sheet_record** table, int* count,
                      wxWindow* parent)
{
    *table = nullptr;
    *count = 0;
    int length = 0;
    char* reply = kds_volume_sheets(session, volume_id, &length, parent);
    // No message is shown here; volume_aux__load_sheets_for_kd_volume logs the failure and tells
    // the user.
    if (!reply)
        return 0;
    reply_reader reader;
    reply_reader_begin(&reader, reply, length);
    int read_failed = 0;
    if (!reply_reader_expect(&reader, "count", &read_failed)) {
        if (read_failed)
            report__issue(session, "volume_aux:401", 0, 0);
        message("Invalid response from server", parent);
        free(reply);
        return 0;
    }
    int announced = reply_lead_int(reader.value);
    if (announced <= 0) {
        free(reply);
        // A count of 0 is a volume without sheets and succeeds, while a negative one is a failure.
        return announced == 0;
    }
    sheet_record* sheets =
        reply_reader_can_hold(&reader, announced, SHEET_ELEMENTS, SHEET_ELEMENT_COUNT)
            ? (sheet_record*)calloc((size_t)announced, sizeof(sheet_record))
            : nullptr;
    for (int i = 0; sheets && i < announced; i++) {
        for (int t = 0; t < SHEET_ELEMENT_COUNT; t++) {
            if (!reply_reader_expect(&reader, SHEET_ELEMENTS[t])) {
                // A sheet list is all or nothing: one bad element drops the sheets read so far.
                // The break leaves only the inner loop, and the null pointer then ends the outer
                // one.
                free(sheets);
                sheets = nullptr;
                break;
            }
            store_sheet_element(t, reader.value, &sheets[i]);
        }
    }
    free(reply);
    // Reached with null for a count that does not fit the reply, for lack of memory and for a
    // broken entry alike.
    if (!sheets) {
        report__issue(session, "volume_aux:520", 0, 0);
        return 0;
    }
    *table = sheets;
    *count = announced;
    return 1;
}

namespace {

// Walks the file entries of a volume-sheet-address reply in order, handing
// each file id and address to `take` until it returns false or the reply
// ends or breaks.
template <typename Take>
void walk_file_urls(const char* reply, Take take)
{
    static const char* const FILE_TAGS[] = {"sha1", "mime_type", "file_id", "file_size",
                                            "file_url"};
    reply_reader reader;
    reply_reader_begin(&reader, reply, (int)strlen(reply));
    if (!reply_reader_expect(&reader, "count"))
        return;
    int count = reply_lead_int(reader.value);
    // The count sizes no memory here, so it needs no check against the reply's length: one that is
    // too large stops at the first tag not found, and a negative one runs no pass.
    for (int i = 0; i < count; i++) {
        int id = 0;
        for (int t = 0; t < 5; t++) {
            if (!reply_reader_expect(&reader, FILE_TAGS[t]))
                return;
            // The numbers are positions in FILE_TAGS. The id comes before the address in each
            // entry, so it is known when `take` is called.
            if (t == 2)
                id = reply_lead_int(reader.value);
            if (t == 4 && !take(id, reader.value))
                return;
        }
    }
}

} // namespace

void volume_aux__file_url_from_list(const char* reply, int file_id, char* out, int out_size)
{
    // Cleared before the other tests, so a null reply or an unknown id still leaves a terminated,
    // empty string.
    if (out && out_size > 0)
        out[0] = 0;
    if (!reply || !out || out_size <= 0)
        return;
    // Returning true goes on to the next file and false stops the walk, so the first entry with
    // the id is used and the rest of the reply is not read.
    walk_file_urls(reply, [&](int id, const char* url) {
        if (id != file_id)
            return true;
        util_strncpy(out, url, out_size);
        return false;
    });
}

std::map<int, std::string> volume_aux__file_urls_from_list(const char* reply)
{
    std::map<int, std::string> urls;
    if (reply) {
        walk_file_urls(reply, [&](int id, const char* url) {
            // emplace leaves an existing key alone, which makes the first address of a repeated id
            // count; an assignment would keep the last one.
            urls.emplace(id, url);
            return true;
        });
    }
    return urls;
}
