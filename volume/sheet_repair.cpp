// The repair check of a cached sheet file.
#include "volume/sheet_files.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/image_check.h"
#include "imaging/image_kind.h"
#include "imaging/wx/sheet_convert_wx.h"

#include <cstdio>
#include <cstring>
#include <string>

// Checks a cached sheet file and, where the check asks for it, replaces it with a converted copy
// under the same name. The conversion goes to a second file beside the original, which stays
// untouched until the rename. The result is 0 for bad arguments or a file the check refuses or
// cannot open, and 1 otherwise. A failed conversion also gives 1, but with `path` emptied, so
// callers must look at `path` as well as the result.
int volume_get__fix_cache_file(session_info* session, char* path, wxFrame* status_window,
                               wxWindow* parent)
{
    if (!session || !path || !path[0])
        return 0;
    int kind = 0;
    bool black_white = false;
    int compression = 0, width = 0, height = 0, dpi = 0;
    double factor = 1;
    char note[200] = "";
    int verdict = image_check_file(path, session->server_cache_path, false, &kind, &black_white,
                                   &compression, &width, &height, &dpi, note, sizeof note,
                                   &factor, SHEET_REPAIR_DPI);
    if (verdict == IMAGE_CHECK_REFUSED || verdict == IMAGE_CHECK_CANNOT_OPEN)
        return 0;
    if (verdict != IMAGE_CHECK_CONVERT && verdict != IMAGE_CHECK_COLOR_TIFF)
        return 1;

    std::string text = std::string("Fixing Image: ") + note;
    char shown[101];
    util_strncpy(shown, text.c_str(), sizeof shown);
    bridge_status_text_now(status_window, shown);
    report__log(session->log_path, "volume_get", __LINE__, 7, "calling wxSafeYield", nullptr);
    yield_check_cancel();
    report__log(session->log_path, "volume_get", __LINE__, 7, "back from wxSafeYield", nullptr);

    char converted[SHEET_PATH_SIZE + 8];
    snprintf(converted, sizeof converted, "%s_tmp", path);
    // Read before the rename, because the converted file carries its own, newer time. The old time
    // goes onto the copy first, so the file has it from the moment it takes the name.
    long long old_time = util_file_mtime(path);
    bool ok = image_convert_sheet_file(1, kind, path, session->server_cache_path, converted,
                                       sizeof converted, false, SHEET_REPAIR_DPI);
    if (ok) {
        util_set_file_mtime(converted, old_time);
        ok = util_rename_replace(path, converted) == 1;
    }
    // Both files go, the original too, so the next load finds no cached file under this name
    // instead of the one that could not be converted.
    if (!ok) {
        util_unlink(converted);
        util_unlink(path);
        path[0] = 0;
        if (parent)
            MessageBox_replace("Error repairing image.", "Kendavor", MB_OK | MB_ICON_INFORMATION,
                               parent);
    }
    return 1;
}

int volume_get__fix_cache_file_if_present(session_info* session, char* path,
                                          wxFrame* status_window, wxWindow* parent)
{
    // An absent file counts as nothing to repair, so it gives 1 and leaves `path` as it was.
    if (!path || !path[0] || util_file_size(path) < 0)
        return 1;
    return volume_get__fix_cache_file(session, path, status_window, parent);
}
