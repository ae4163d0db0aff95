// Uploading the changed own library; see the header.
#include "ui/library/store/library_upload.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_issue.h"
#include "core/util_file.h"
#include "core/util_gzip.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "volume/kds_library.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Sends a changed library out in fixed steps: save, compress, delete the plain copy, push, clear
// the mark. A step that fails returns 0 with the mark still set, so a later call starts again from
// the save. Without a parent window the tell messages are not shown.
static void tell(const char* message, wxWindow* parent)
{
    if (parent)
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
}

int library__upload(session_info* session, vector* vec, wxWindow* parent)
{
    if (!session || !vec || !vec->library_path || !vec->library_path[0] || !library__is_changed(vec))
        return 1;
    if (!save_library(session, vec)) {
        report__issue(session, "Error saving Kenda-Library file locally.", 0, 0);
        return 0;
    }
    std::string gz_path = std::string(vec->library_path) + ".gz";
    // The record owns library_path_z as a malloc string: the old one is freed before strdup makes
    // the new one, and it is set even when the compressing below fails.
    free(vec->library_path_z);
    vec->library_path_z = strdup(gz_path.c_str());
    if (!util_wx_gzip_file(vec->library_path, gz_path.c_str())) {
        tell("Error zipping Kenda-Library file locally.", parent);
        return 0;
    }
    util_unlink(vec->library_path);
    if (!kds_push_library(session, gz_path.c_str(), parent)) {
        report__issue(session, "error uploading library to server", 0, 0);
        tell("Error saving Kenda-Library file to server.", parent);
        return 0;
    }
    library__clear_changed(vec);
    return 1;
}
