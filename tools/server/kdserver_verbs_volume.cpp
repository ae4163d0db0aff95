// The stand-in server's verbs of volumes, sheets and files: the volume and
// sheet lists, new and replaced sheet files with their upload status, file
// addresses, upload requests, and measurement files pushed whole, by tail
// or by 2,048-byte chunks (stored only when the assembled bytes match the
// announced SHA-1 and size).
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"
#include "tools/server/kdserver_verbs.h"
#include "tools/server/kdserver_static.h"

#include <ctime>

namespace {

// Tag and value pairs in the order they stood in the body, with repeated tags kept. Several verbs
// need both: sort_pairs reads neighbouring elements, verb_write_volume_sheets cuts the list into
// blocks, and the delete, move and copy verbs walk repeated sheet_id elements. A map would break
// them.
typedef std::vector<std::pair<std::string, std::string>> elements;

// Shared by the first push, which hashes this many bytes for its chunk_2k_sha1 answer, and by the
// chunk verb, which uses it for offsets and as the upper limit of a chunk. Both sides of the
// exchange must use the same number.
const size_t CHUNK = 2048;

int body_int(const elements& body, const char* tag)
{
    return kdserver_to_int(kdserver_element(body, tag));
}

// Server files are served by the stand-in itself (kdserver_static.h).
std::string file_url(const kdserver_call& call, int file_id)
{
    // The path depends on the file id alone, so a sheet given a new file id by verb_replace_sheet
    // also gets a new address.
    return call.origin + kdserver_server_file_path(file_id);
}

// Maps a store result to a reply: above 0 is success, below 0 means the row does not exist and
// gives the caller's `missing` text, and exactly 0 is a failure of the store itself.
void done_or_missing(int rc, kdserver_reply* reply, const char* missing)
{
    if (rc > 0) {
        kdserver_success_reply(reply);
    } else {
        kdserver_error_reply(reply, rc < 0 ? missing : "Store failed");
    }
}

void verb_new_volume(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    kdserver_volume volume;
    volume.project_id = body_int(body, "project_id");
    volume.created_by = kdserver_acting_user(call, &body);
    volume.name = kdserver_element(body, "volume_name");
    volume.source_url = kdserver_element(body, "source_url");
    std::vector<kdserver_volume> existing;
    kdserver_store_volumes(store, volume.project_id, &existing);
    // The new volume takes the number after the project's current count: with three volumes listed
    // it gets sort 4.
    volume.sort = (int)existing.size() + 1;
    int id = kdserver_store_new_volume(store, volume);
    if (id <= 0) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    kdserver_add_tag(&reply->body, "volume_id", id);
}

// Changes one stored volume by `change`.
template <typename Change>
void change_volume(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
                   Change change)
{
    elements body = kdserver_body_elements(call.body);
    kdserver_volume volume;
    // A negative or zero result skips the change and goes straight to done_or_missing, so `change`
    // runs only on a volume that was really loaded.
    int rc = kdserver_store_volume(store, body_int(body, "volume_id"), &volume);
    if (rc > 0) {
        change(body, &volume);
        // Reusing rc lets the one call below report the outcome of the write as well as that of
        // the lookup.
        rc = kdserver_store_update_volume(store, volume);
    }
    done_or_missing(rc, reply, "Volume not found");
}

void verb_volume_name(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    change_volume(store, call, reply, [](const elements& body, kdserver_volume* volume) {
        volume->name = kdserver_element(body, "volume_name");
    });
}

void verb_move_volume(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    change_volume(store, call, reply, [](const elements& body, kdserver_volume* volume) {
        // Only the project changes. Sheets are looked up by volume id, so they follow the volume
        // without being touched; the sort number is carried over as it was.
        volume->project_id = body_int(body, "project_id");
    });
}

void verb_delete_volume(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    done_or_missing(kdserver_store_delete_volume(store, body_int(body, "volume_id")), reply,
                    "Volume not found");
}

// A volume whose document was registered as a specification PDF
// ("<type>specs</type>"): the volume list names its file as the spec file.
std::string volume_scope(int volume_id)
{
    // The writer of the mark (verb_write_volume_sheets) and its reader (is_spec_volume) must both
    // build the scope here, or the mark would not be found.
    return "volume:" + std::to_string(volume_id);
}

bool is_spec_volume(kdserver_store* store, int volume_id)
{
    std::string type;
    // A volume without a stored type, or one whose lookup fails, counts as an ordinary volume.
    return kdserver_store_get_value(store, volume_scope(volume_id), "type", &type) == 1 &&
           type == "specs";
}

void verb_volume_list(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::vector<kdserver_volume> volumes;
    if (!kdserver_store_volumes(store, kdserver_to_int(kdserver_param(call, "project_id")), &volumes)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    std::string& r = reply->body;
    kdserver_add_tag(&r, "count", (long long)volumes.size());
    for (const kdserver_volume& v : volumes) {
        std::vector<kdserver_sheet> sheets;
        // The sheets are loaded for their count and for the first one's file, which stands for the
        // whole document in a specification volume.
        kdserver_store_sheets(store, v.volume_id, &sheets);
        r += '\n';
        kdserver_add_tag(&r, "volume_id", v.volume_id);
        kdserver_add_tag(&r, "volume_name", kdserver_xml_escape(v.name));
        kdserver_add_tag(&r, "created_by", v.created_by);
        kdserver_add_tag(&r, "sheet_count", (long long)sheets.size());
        // The mark can be set before the volume has a sheet, so the emptiness test is what makes
        // sheets[0] below valid.
        bool spec = is_spec_volume(store, v.volume_id) && !sheets.empty();
        // An ordinary volume still gets both spec tags, with 0 and an empty hash, so each record
        // has the same tags in the same order.
        kdserver_add_tag(&r, "spec_file_id", spec ? sheets[0].file_id : 0);
        kdserver_add_tag(&r, "spec_sha1", spec ? kdserver_xml_escape(sheets[0].file_sha) : "");
        kdserver_add_tag(&r, "created", "");
        kdserver_add_tag(&r, "modified", "");
        kdserver_add_tag(&r, "has_meas", "f");
        kdserver_add_tag(&r, "source_url", kdserver_xml_escape(v.source_url));
    }
}

// The id and sort pairs of a sort body, after its `count_tag`.
std::vector<std::pair<int, int>> sort_pairs(const elements& body, const char* id_tag)
{
    std::vector<std::pair<int, int>> pairs;
    // Only an id directly followed by its sort makes a pair; anything else is passed over. For
    // volume_id 7, sort 2, volume_id 9, sort 1 the result is (7,2) and (9,1). Writing the limit as
    // i + 1 < size keeps an empty body from wrapping round, as size() - 1 would.
    for (size_t i = 0; i + 1 < body.size(); i++) {
        if (body[i].first == id_tag && body[i + 1].first == "sort")
            pairs.emplace_back(kdserver_to_int(body[i].second), kdserver_to_int(body[i + 1].second));
    }
    return pairs;
}

void verb_volume_sort(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    for (const auto& pair : sort_pairs(body, "volume_id")) {
        kdserver_volume volume;
        // An id that cannot be loaded is skipped and the remaining pairs are still applied; the
        // reply is success either way.
        if (kdserver_store_volume(store, pair.first, &volume) <= 0) continue;
        volume.sort = pair.second;
        kdserver_store_update_volume(store, volume);
    }
    kdserver_success_reply(reply);
}

void verb_read_volume_sheets(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::vector<kdserver_sheet> sheets;
    if (!kdserver_store_sheets(store, kdserver_to_int(kdserver_param(call, "volume_id")), &sheets)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    std::string& r = reply->body;
    kdserver_add_tag(&r, "count", (long long)sheets.size());
    for (const kdserver_sheet& s : sheets) {
        r += '\n';
        kdserver_add_tag(&r, "sheet_id", s.sheet_id);
        kdserver_add_tag(&r, "file_id", s.file_id);
        kdserver_add_tag(&r, "description", kdserver_xml_escape(s.description));
        kdserver_add_tag(&r, "source_url", kdserver_xml_escape(s.source_url));
        kdserver_add_tag(&r, "rotation", s.rotation);
        // Only "done" counts as uploaded; a sheet that is "waiting" or "loading" is reported as
        // "f".
        kdserver_add_tag(&r, "uploaded", s.upload_status == "done" ? "t" : "f");
        kdserver_add_tag(&r, "sha1", kdserver_xml_escape(s.file_sha));
    }
}

// The reply part of a stored file: file_id, [sheet_id,] upload_status, mtime.
void add_file_part(std::string* r, const kdserver_sheet& s, bool with_sheet_id)
{
    kdserver_add_tag(r, "file_id", s.file_id);
    // New sheets need their id in the answer because verb_write_volume_sheets may have given them
    // another than the client asked for. A replaced sheet keeps the id the client named, so it is
    // left out there.
    if (with_sheet_id) kdserver_add_tag(r, "sheet_id", s.sheet_id);
    kdserver_add_tag(r, "upload_status", s.upload_status);
    kdserver_add_tag(r, "mtime", s.mtime);
}

// A file the account holds already (uploaded whole under another sheet,
// same SHA-1 and size) is not uploaded again: the new sheet is "done" at
// once, with the held file's time and bytes.
void take_held_file(kdserver_store* store, int account, kdserver_sheet* s)
{
    kdserver_sheet held;
    std::string bytes;
    // The steps run in this order and stop at the first that fails, leaving the sheet "waiting" so
    // that the client uploads the file as usual. The bytes are copied under the new sheet's own
    // key, so s->file_id must be assigned before the call.
    if (account <= 0 || s->file_sha.empty() ||
        kdserver_store_done_file(store, account, s->file_sha, s->file_size, &held) != 1 ||
        kdserver_store_get_file(store, kdserver_upload_key(held.file_id), &bytes) != 1 ||
        !kdserver_store_put_file(store, kdserver_upload_key(s->file_id), bytes))
        return;
    // Set only after the bytes are stored. This changes just the struct; the caller has to write
    // the sheet afterwards.
    s->upload_status = "done";
    s->mtime = held.mtime;
}

// Registers new sheets: each block of elements from sheet_id to page_count
// becomes a sheet with a new file id, waiting for its upload.
void verb_write_volume_sheets(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    int volume_id = body_int(body, "volume_id");
    int account = kdserver_acting_user(call, &body);
    // The mark belongs to the volume, not to the sheets, and is what is_spec_volume later reads
    // for the volume list and for verb_file_url.
    if (kdserver_element(body, "type") == "specs")
        kdserver_store_set_value(store, volume_scope(volume_id), "type", "specs");
    std::vector<kdserver_sheet> added;
    // Collects the fields of the block being read. sheet_id starts it afresh and page_count closes
    // it, so a block without page_count registers nothing, and a field coming after page_count is
    // lost at the next sheet_id.
    kdserver_sheet sheet;
    for (const auto& e : body) {
        const std::string& tag = e.first;
        if (tag == "sheet_id") {
            // Without this reset a field missing from one block would be inherited from the block
            // before.
            sheet = kdserver_sheet();
            sheet.volume_id = volume_id;
            sheet.sheet_id = kdserver_to_int(e.second);
        } else if (tag == "sheet_description") {
            sheet.description = e.second;
        } else if (tag == "source_url") {
            sheet.source_url = e.second;
        } else if (tag == "file_sha") {
            sheet.file_sha = e.second;
        } else if (tag == "file_size") {
            sheet.file_size = kdserver_to_int(e.second);
        } else if (tag == "mime_type") {
            sheet.mime_type = e.second;
        } else if (tag == "rotation") {
            sheet.rotation = kdserver_to_int(e.second);
        } else if (tag == "page_count") {
            sheet.page_count = kdserver_to_int(e.second);
            added.push_back(sheet);
        }
    }
    std::vector<kdserver_sheet> existing;
    kdserver_store_sheets(store, volume_id, &existing);
    int next_id = 1;
    // Starts one above the highest id in use: sheets 1, 2 and 5 give 6, and an empty volume gives
    // 1.
    for (const kdserver_sheet& s : existing) next_id = std::max(next_id, s.sheet_id + 1);
    std::string& r = reply->body;
    kdserver_add_tag(&r, "sheet_count", (long long)added.size());
    for (kdserver_sheet& s : added) {
        kdserver_sheet taken;
        // A requested id is kept unless it is not positive or already in use. With next_id 6,
        // requests for 0, 10 and 5 (in use) become 6, 10 and 11. Each sheet is stored before the
        // next pass, so an id repeated within one request is also found to be taken.
        if (s.sheet_id <= 0 || kdserver_store_sheet(store, volume_id, s.sheet_id, &taken) == 1)
            s.sheet_id = next_id;
        // Moves past a kept id too, so a later sheet numbered by the server cannot land on it.
        next_id = std::max(next_id, s.sheet_id + 1);
        s.sort = s.sheet_id;
        s.file_id = kdserver_store_new_file_id(store);
        s.upload_status = "waiting";
        s.mtime = (long long)time(nullptr);
        // Has to come after "waiting" and the current time are set, since it may overwrite both,
        // and before the sheet is stored, so that "done" is saved with it.
        if (s.file_id > 0) take_held_file(store, account, &s);
        if (s.file_id <= 0 || !kdserver_store_put_sheet(store, s)) {
            kdserver_error_reply(reply, "Store failed");
            return;
        }
        r += '\n';
        add_file_part(&r, s, true);
    }
}

void verb_replace_sheet(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    kdserver_sheet sheet;
    int rc = kdserver_store_sheet(store, body_int(body, "volume_id"), body_int(body, "sheet_id"), &sheet);
    if (rc <= 0) {
        kdserver_error_reply(reply, rc < 0 ? "Sheet not found" : "Store failed");
        return;
    }
    // Only the file's own fields are replaced; description, rotation, sort and page count stay as
    // loaded.
    sheet.file_sha = kdserver_element(body, "file_sha");
    sheet.file_size = body_int(body, "file_size");
    sheet.mime_type = kdserver_element(body, "mime_type");
    // A new id gives the new bytes their own upload key, so they do not overwrite those of the
    // former file. The status returns to "waiting" with it, because nothing has been uploaded
    // under this id yet.
    sheet.file_id = kdserver_store_new_file_id(store);
    sheet.upload_status = "waiting";
    sheet.mtime = (long long)time(nullptr);
    if (sheet.file_id <= 0 || !kdserver_store_put_sheet(store, sheet)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    add_file_part(&reply->body, sheet, false);
}

// Turns the sheet (mode 0), every other sheet from it (mode 2) or it and
// every later sheet (mode 1) of its volume.
void rotate(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply, int mode)
{
    elements body = kdserver_body_elements(call.body);
    int first = body_int(body, "sheet_id");
    std::vector<kdserver_sheet> sheets;
    kdserver_store_sheets(store, body_int(body, "volume_id"), &sheets);
    // Stays -1 when the volume does not hold the sheet, which also covers an empty volume.
    int index = -1;
    for (size_t i = 0; i < sheets.size(); i++)
        if (sheets[i].sheet_id == first) index = (int)i;
    if (index < 0) {
        kdserver_error_reply(reply, "Sheet not found");
        return;
    }
    // "Later" means later in the list the store returned, not a higher sheet id. With six sheets
    // and index 1, mode 0 turns position 1, mode 1 turns positions 1 to 5, and mode 2 turns 1, 3
    // and 5.
    for (size_t i = (size_t)index; i < sheets.size(); i++) {
        if (mode == 0 && (int)i != index) break;
        if (mode == 2 && (i - (size_t)index) % 2 != 0) continue;
        // The value is stored as the sheet's new rotation, not added to the old one, so repeating
        // the call changes nothing more.
        sheets[i].rotation = body_int(body, "rotation");
        kdserver_store_put_sheet(store, sheets[i]);
    }
    kdserver_success_reply(reply);
}

void verb_rotate_sheet(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { rotate(s, c, r, 0); }
void verb_rotate_alt(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { rotate(s, c, r, 2); }
void verb_rotate_rest(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { rotate(s, c, r, 1); }

void verb_sheet_description(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    kdserver_sheet sheet;
    int rc = kdserver_store_sheet(store, body_int(body, "volume_id"), body_int(body, "sheet_id"), &sheet);
    if (rc > 0) {
        sheet.description = kdserver_element(body, "sheet_description");
        // From here rc speaks for the write, so a failed save is reported as "Store failed" and
        // not as a missing sheet.
        rc = kdserver_store_put_sheet(store, sheet);
    }
    done_or_missing(rc, reply, "Sheet not found");
}

void verb_delete_sheets(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    int volume_id = body_int(body, "volume_id");
    // The body may name many sheets, so the whole list is walked instead of asking for a single
    // sheet_id element.
    for (const auto& e : body)
        if (e.first == "sheet_id") kdserver_store_delete_sheet(store, volume_id, kdserver_to_int(e.second));
    kdserver_success_reply(reply);
}

// Copies the listed sheets into the target volume with their ids raised by
// the increment; a move then deletes them from the source.
void move_or_copy(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply, bool move)
{
    elements body = kdserver_body_elements(call.body);
    int from = body_int(body, "from_volume_id");
    int to = body_int(body, "to_volume_id");
    int increment = body_int(body, "sheet_id_increment");
    for (const auto& e : body) {
        if (e.first != "sheet_id") continue;
        kdserver_sheet sheet;
        // The first sheet that cannot be loaded ends the verb with an error; those handled before
        // it have already been moved or copied.
        if (kdserver_store_sheet(store, from, kdserver_to_int(e.second), &sheet) <= 0) {
            kdserver_error_reply(reply, "Sheet not found");
            return;
        }
        // The delete comes before the write, with the sheet held in memory. If source and target
        // are the same volume and the increment is 0, deleting last would remove the sheet just
        // written.
        if (move) kdserver_store_delete_sheet(store, from, sheet.sheet_id);
        sheet.volume_id = to;
        // Sheet 3 with an increment of 10 becomes sheet 13 and sorts as 13; its former sort number
        // is dropped. The file id is unchanged, so no bytes are copied and a copy shares its file
        // with the source sheet.
        sheet.sheet_id += increment;
        sheet.sort = sheet.sheet_id;
        kdserver_store_put_sheet(store, sheet);
    }
    kdserver_success_reply(reply);
}

void verb_move_sheets(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { move_or_copy(s, c, r, true); }
void verb_copy_sheets(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { move_or_copy(s, c, r, false); }

void verb_sheet_sort(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    int volume_id = body_int(body, "volume_id");
    for (const auto& pair : sort_pairs(body, "sheet_id")) {
        kdserver_sheet sheet;
        // As with volumes, a sheet that cannot be loaded is skipped without stopping the others.
        if (kdserver_store_sheet(store, volume_id, pair.first, &sheet) <= 0) continue;
        sheet.sort = pair.second;
        kdserver_store_put_sheet(store, sheet);
    }
    kdserver_success_reply(reply);
}

void verb_file_url(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    kdserver_sheet s;
    int volume_id = kdserver_to_int(kdserver_param(call, "volume_id"));
    int sheet_id = kdserver_to_int(kdserver_param(call, "sheet_id"));
    // A specification volume's PDF is asked for without a sheet id.
    std::vector<kdserver_sheet> sheets;
    // Falls back to the first sheet only for a marked volume that has one. Otherwise sheet_id
    // stays as given, and the lookup below decides.
    if (sheet_id <= 0 && is_spec_volume(store, volume_id) &&
        kdserver_store_sheets(store, volume_id, &sheets) && !sheets.empty())
        sheet_id = sheets[0].sheet_id;
    if (kdserver_store_sheet(store, volume_id, sheet_id, &s) != 1) {
        // A missing sheet is told in a `response` tag of the body here, not through
        // kdserver_error_reply.
        kdserver_add_tag(&reply->body, "response", "sheet not found");
        return;
    }
    kdserver_add_tag(&reply->body, "sha1", kdserver_xml_escape(s.file_sha));
    kdserver_add_tag(&reply->body, "mime_type", kdserver_xml_escape(s.mime_type));
    // The address is given whatever the upload status is, so this tag tells the client whether the
    // bytes have arrived.
    kdserver_add_tag(&reply->body, "upload_status", s.upload_status);
    kdserver_add_tag(&reply->body, "file_size", s.file_size);
    kdserver_add_tag(&reply->body, "file_url", file_url(call, s.file_id));
}

void verb_volume_sheet_urls(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::vector<kdserver_sheet> sheets;
    kdserver_store_sheets(store, kdserver_to_int(kdserver_param(call, "volume_id")), &sheets);
    std::string& r = reply->body;
    // Gives the fields of verb_file_url for a whole volume at once, with the file id in place of
    // the upload status.
    kdserver_add_tag(&r, "count", (long long)sheets.size());
    for (const kdserver_sheet& s : sheets) {
        kdserver_add_tag(&r, "sha1", kdserver_xml_escape(s.file_sha));
        kdserver_add_tag(&r, "mime_type", kdserver_xml_escape(s.mime_type));
        kdserver_add_tag(&r, "file_id", s.file_id);
        kdserver_add_tag(&r, "file_size", s.file_size);
        kdserver_add_tag(&r, "file_url", file_url(call, s.file_id));
    }
}

// Measurement pushes. The part of an unfinished push is kept under its own
// key until the rest makes the whole file.
std::string partial_key(const kdserver_call& call)
{
    // One part is kept for each volume and phase, so a new interrupted push replaces the part of
    // an earlier one. The prefix keeps it apart from the finished file, whose key is otherwise the
    // same.
    return "partial/" + kdserver_measurement_key(kdserver_to_int(kdserver_param(call, "volume_id")),
                                                 kdserver_to_int(kdserver_param(call, "phase_num")));
}

std::string whole_key(const kdserver_call& call)
{
    return kdserver_measurement_key(kdserver_to_int(kdserver_param(call, "volume_id")),
                                    kdserver_to_int(kdserver_param(call, "phase_num")));
}

// Stores the assembled bytes when they match the announced SHA-1 and size.
void store_if_whole(kdserver_store* store, const kdserver_call& call, const std::string& bytes,
                    kdserver_reply* reply, const char* mismatch_retry)
{
    // Nothing is written on a mismatch: the finished file stored earlier and the held part both
    // stay as they were.
    if (bytes.size() != (size_t)kdserver_to_int(kdserver_param(call, "size")) ||
        kdserver_sha1_hex(bytes) != kdserver_param(call, "sha1")) {
        // The chunk verb passes a text, which turns a mismatch into a request to retry; the whole
        // push and the tail pass null and get an error.
        if (mismatch_retry) {
            kdserver_add_tag(&reply->body, "retry", mismatch_retry);
        } else {
            kdserver_error_reply(reply, "SHA-1 or size mismatch");
        }
        return;
    }
    if (!kdserver_store_put_file(store, whole_key(call), bytes)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    // The part is emptied only after the whole file is stored, so a failed store leaves it for
    // another attempt. Later chunks are then refused, since even chunk 2 needs 2,048 bytes held.
    kdserver_store_put_file(store, partial_key(call), std::string());
    kdserver_success_reply(reply);
}

void verb_write_volume_measurements(kdserver_store* store, const kdserver_call& call,
                                    kdserver_reply* reply)
{
    // Without the partial_push fault the body is taken as the complete file and checked at once;
    // the rest of this function plays a push that broke off.
    if (call.fault.kind != kdserver_fault_kind::partial_push) {
        store_if_whole(store, call, call.body, reply, nullptr);
        return;
    }
    // With a body of 5,000 bytes, the number 3,000 keeps 3,000 bytes, 9,000 keeps all 5,000 and -1
    // keeps none. A negative number must be raised to 0 before the cast, or it would turn into a
    // huge size and keep the whole body.
    size_t kept = std::min(call.body.size(), (size_t)std::max(call.fault.number, 0));
    std::string part = call.body.substr(0, kept);
    // Stored before the answer is built, because the tail and chunk verbs continue from exactly
    // these bytes.
    kdserver_store_put_file(store, partial_key(call), part);
    kdserver_add_tag(&reply->body, "retry", "");
    if (call.fault.text == "chunk") {
        // Covers only the first chunk of what was kept, or less if the part is shorter. The
        // client's next chunk is number 2.
        kdserver_add_tag(&reply->body, "chunk_2k_sha1", kdserver_sha1_hex(part.substr(0, CHUNK)));
    } else {
        // The tail verb expects this same hash back as partial_sha1.
        kdserver_add_tag(&reply->body, "partial_sha1", kdserver_sha1_hex(part));
        // The size is the switch's number even beyond the body, as a
        // confused server would say it.
        kdserver_add_tag(&reply->body, "partial_size", call.fault.number);
    }
}

void verb_volume_measurements_tail(kdserver_store* store, const kdserver_call& call,
                                   kdserver_reply* reply)
{
    std::string part;
    // The hash shows that client and server mean the same part, and tail_size that the tail itself
    // came in full. Either failing is refused before anything is joined.
    if (kdserver_store_get_file(store, partial_key(call), &part) != 1 ||
        kdserver_sha1_hex(part) != kdserver_param(call, "partial_sha1") ||
        call.body.size() != (size_t)kdserver_to_int(kdserver_param(call, "tail_size"))) {
        kdserver_error_reply(reply, "No such partial upload");
        return;
    }
    store_if_whole(store, call, part + call.body, reply, nullptr);
}

// Chunk n lands at (n - 1) x 2,048 of the part held; the file is stored
// once the part has the announced size.
void verb_volume_measurements_chunk(kdserver_store* store, const kdserver_call& call,
                                    kdserver_reply* reply)
{
    std::string part;
    int number = kdserver_to_int(kdserver_param(call, "chunk_num"));
    // Chunk 2 lands at 2,048 and chunk 3 at 4,096. The 0 for lower numbers only keeps the
    // subtraction from wrapping; the next condition refuses them, since the first chunk came with
    // the original push.
    size_t offset = number >= 2 ? (size_t)(number - 1) * CHUNK : 0;
    if (number < 2 || kdserver_store_get_file(store, partial_key(call), &part) != 1 ||
        part.size() < offset || call.body.size() > CHUNK ||
        kdserver_sha1_hex(call.body) != kdserver_param(call, "chunk_sha1")) {
        kdserver_add_tag(&reply->body, "retry", "chunk failed");
        return;
    }
    // Everything held beyond the offset is cut off first, so a chunk sent again replaces its
    // earlier bytes instead of being appended twice. Any later chunks are dropped too and must be
    // sent again.
    part = part.substr(0, offset) + call.body;
    kdserver_store_put_file(store, partial_key(call), part);
    // For an announced size of 5,000, chunk 2 brings the part to 4,096 and asks for more; chunk 3
    // with 904 bytes completes it. A part that has grown past the size also goes on, and fails the
    // exact check in store_if_whole.
    if (part.size() < (size_t)kdserver_to_int(kdserver_param(call, "size"))) {
        kdserver_add_tag(&reply->body, "retry", "chunk received");
        return;
    }
    store_if_whole(store, call, part, reply, "chunk failed");
}

} // namespace

// The first two columns together choose the handler: "volume_sheets" appears under both "read" and
// "write" with different functions. The row of null pointers marks the end, so new verbs go above
// it.
const kdserver_verb kdserver_volume_verbs[] = {
    {"write", "new_volume", verb_new_volume},
    {"write", "volume_name", verb_volume_name},
    {"write", "delete_volume", verb_delete_volume},
    {"write", "move_volume", verb_move_volume},
    {"read", "volume_list", verb_volume_list},
    {"write", "volume_sort", verb_volume_sort},
    {"read", "volume_sheets", verb_read_volume_sheets},
    {"write", "volume_sheets", verb_write_volume_sheets},
    {"write", "replace_sheet", verb_replace_sheet},
    {"write", "rotate_sheet", verb_rotate_sheet},
    {"write", "rotate_alt_sheets", verb_rotate_alt},
    {"write", "rotate_rest_sheets", verb_rotate_rest},
    {"write", "sheet_description", verb_sheet_description},
    {"write", "delete_sheets", verb_delete_sheets},
    {"write", "move_sheets", verb_move_sheets},
    {"write", "copy_sheets", verb_copy_sheets},
    {"write", "sheet_sort", verb_sheet_sort},
    {"read", "file_url", verb_file_url},
    {"read", "volume_sheet_urls", verb_volume_sheet_urls},
    {"write", "volume_measurements", verb_write_volume_measurements},
    {"write", "volume_measurements_tail", verb_volume_measurements_tail},
    {"write", "volume_measurements_2k_chunk", verb_volume_measurements_chunk},
    {nullptr, nullptr, nullptr},
};
