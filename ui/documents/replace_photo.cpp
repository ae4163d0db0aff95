// Replacing the photograph of a server project's sheet (see new_volume.h).
#include "ui/documents/new_volume.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "imaging/jpeg_exif.h"
#include "ui/documents/bridge_import_upload.h"
#include "ui/documents/import_file.h"
#include "volume/kds_volume.h"

#include <cstring>
#include <string>

#include <wx/intl.h>

// Swaps the picture of a server sheet by way of a copy in the queue folder, so the rotation is
// applied to the copy and not to the chosen file. The copy is rotated, hashed and announced with
// kds_replace_sheet, whose status then decides between the cache and the upload queue. Uploading
// is paused before the rotation and resumed after the copy is handed on; no path returns in
// between.
bool volume_import__replace_photo_file(session_info* s, const char* file_base, int volume_id,
                                       int position, int sheet_id, const char* path,
                                       wxWindow* parent)
{
    if (s->project_kind != 1 || !path || !file_base)
        return false;
    if (util_file_size(path) <= 0)
        return false;
    const std::string copy =
        std::string(s->queue_path) + import_sheet_file_name(file_base, position, ".jpg");
    util_unlink(copy.c_str());
    if (!util_copy_file(copy.c_str(), path)) {
        report__log(s->log_path, "volume_import", __LINE__, 7, "Unable to load copy file", nullptr);
        std::string text =
            std::string(wxGetTranslation("Unable to copy file:\n").utf8_str()) + path;
        MessageBox_replace(text.c_str(), "Kendavor Import Documents", MB_OK | MB_ICON_INFORMATION,
                           parent);
        return false;
    }
    upload__pause(s);
    // The orientation is reset before the copy is hashed: the server must
    // be told the bytes that will be uploaded, not those of the chosen file.
    c_jpeg_exif_rotation(copy.c_str());
    char sha[41];
    long long size = util_sha1_file_hex(copy.c_str(), sha);
    bool accepted = false;
    // The server call takes an int, so an empty or unreadable copy, or one of 0x7fffffff bytes or
    // more, sends no request and the result stays false.
    if (size > 0 && size < 0x7fffffffLL) {
        char status[11] = "";
        int file_id = 0;
        int64_t mtime = 0;
        accepted = kds_replace_sheet(s, volume_id, sheet_id, sha, (int)size, "image/jpeg", status,
                                     sizeof status, &file_id, &mtime, parent) != 0;
        if (accepted) {
            // With "done" the copy goes to the cache under its file id and is not queued; any
            // other status queues it for upload.
            if (strcmp(status, "done") == 0)
                upload__move_to_cache(s, 0, volume_id, sheet_id, file_id, copy.c_str(), mtime,
                                      parent);
            else
                upload__add_file(s, 0, copy.c_str(), file_id, volume_id, sheet_id, (int)size);
        }
    }
    upload__resume(s);
    return accepted;
}
