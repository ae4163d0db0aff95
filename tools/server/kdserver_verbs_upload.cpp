// The stand-in server's upload verbs: permission to upload a sheet's file
// (write=upload_request) and the file's bytes themselves (write=file, on
// the account script), kept only when their SHA-1 and size match what the
// sheet was registered with.
//
// A sheet's upload status moves "waiting" -> "loading" (an upload id was
// handed out) -> "done" (the bytes arrived whole). While one client loads
// a file another first-time asker gets the upload id -1 (ask later); a
// client asking again as the secondary sender takes the upload over.
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"
#include "tools/server/kdserver_verbs.h"

#include <ctime>

namespace {

typedef std::vector<std::pair<std::string, std::string>> elements;

void verb_upload_request(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    kdserver_sheet sheet;
    if (kdserver_store_sheet_by_file(store, kdserver_to_int(kdserver_element(body, "file_id")),
                                     &sheet) != 1) {
        kdserver_add_tag(&reply->body, "upload_status", "file_id not found");
        return;
    }
    if (sheet.upload_status == "done") {
        kdserver_add_tag(&reply->body, "upload_status", "done");
        kdserver_add_tag(&reply->body, "mtime", sheet.mtime);
        return;
    }
    bool secondary = kdserver_to_int(kdserver_element(body, "want_secondary")) != 0;
    if (sheet.upload_status == "loading" && !secondary) {
        kdserver_add_tag(&reply->body, "upload_id", "-1");
        return;
    }
    sheet.upload_status = "loading";
    kdserver_store_put_sheet(store, sheet);
    kdserver_add_tag(&reply->body, "upload_id", sheet.file_id);
}

void verb_file(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    int file_id = kdserver_to_int(kdserver_param(call, "file_id"));
    kdserver_sheet sheet;
    if (call.account_id <= 0 || kdserver_store_sheet_by_file(store, file_id, &sheet) != 1) {
        kdserver_error_reply(reply, "file_id not found");
        return;
    }
    if (kdserver_to_int(kdserver_param(call, "upload_id")) != file_id ||
        sheet.upload_status != "loading") {
        kdserver_error_reply(reply, "No such upload");
        return;
    }
    if (call.body.size() != (size_t)sheet.file_size ||
        kdserver_sha1_hex(call.body) != sheet.file_sha) {
        kdserver_error_reply(reply, "SHA-1 or size mismatch");
        return;
    }
    if (!kdserver_store_put_file(store, kdserver_upload_key(file_id), call.body)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    sheet.upload_status = "done";
    sheet.mtime = (long long)time(nullptr);
    kdserver_store_put_sheet(store, sheet);
    kdserver_success_reply(reply);
}

} // namespace

std::string kdserver_upload_key(int file_id)
{
    return "upload/" + std::to_string(file_id);
}

const kdserver_verb kdserver_upload_verbs[] = {
    {"write", "upload_request", verb_upload_request},
    {"write", "file", verb_file},
    {nullptr, nullptr, nullptr},
};
