// Loading a sheet of a server, local, file-server or single-document
// project: where its file comes from by the project kind, the SHA-1 check
// of a server copy, and the prefetch of the next server sheet.
#include "volume/volume_sheet_set.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_volume_fetch.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "imaging/image_kind.h"
#include "imaging/prefetch_bridge.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "volume/sheet_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The default for disk_probe below. Its result is compared with 98 to tell a full disk from a
// damaged file.
int util_wx_disk_used_percent(const char* path);  // core/wx

namespace {

// Kept as a pointer so that volume_sheet__set_disk_probe can replace it. It is never null, because
// the setter puts the default back when given null. There is one for the whole process, not one
// per session.
volume_sheet_disk_probe disk_probe = util_wx_disk_used_percent;

void trace(session_info* session, int line, const char* text, const char* extra = nullptr,
           int level = REPORT_TRACE)
{
    report__log(session->log_path, __FILE__, line, level, text, extra);
}

void say(const char* message, wxWindow* parent)
{
    MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_EXCLAMATION, parent);
}

// The mount point of the disk that holds `path` (the path itself when the
// walk up cannot be made), so that a checksum message can name that disk.
std::string disk_of(const char* path)
{
    std::string here = path;
    // Trailing slashes are cut so that the search for the last slash finds the real parent. The
    // size test keeps the root "/" itself.
    while (here.size() > 1 && here.back() == '/')
        here.pop_back();
    struct stat info;
    if (here.empty() || stat(here.c_str(), &info) != 0)
        return path;
    // A directory whose parent lies on another device is a mount point. With a disk mounted at
    // /mnt/data, the path /mnt/data/cache climbs to /mnt/data and stops there, since /mnt has a
    // different st_dev.
    dev_t device = info.st_dev;
    while (here.size() > 1) {
        size_t slash = here.rfind('/');
        // For a directory right under the root the cut would give an empty string, so "/" is set
        // instead. A relative name without a slash ends the loop at the next test.
        std::string parent = slash == 0 ? "/" : here.substr(0, slash);
        if (slash == std::string::npos || stat(parent.c_str(), &info) != 0 ||
            info.st_dev != device)
            break;
        here = parent;
    }
    return here;
}

// The SHA-1 test of a downloaded server copy; false (after its message,
// the file deleted on a mismatch) when the copy must not be shown.
bool server_copy_sound(session_info* session, const sheet_record& sheet, const char* path,
                       wxWindow* parent)
{
    // A SHA-1 digest in hex has 40 digits. A record without one offers nothing to compare with, so
    // the copy passes unchecked.
    if (strlen(sheet.sha1) != 40)
        return true;
    trace(session, __LINE__, "load_kd_sheet, checking chksum");
    struct stat info;
    bool present = stat(path, &info) == 0;
    // The size is read only when stat succeeded, because `info` is not filled otherwise. The same
    // flag then picks the message for an empty or a missing file.
    if (!present || info.st_size == 0) {
        trace(session, __LINE__, "file not found", path);
        say(present ? "Empty File retrieved. Please try again."
                    : "Failed to load file. Please try again.",
            parent);
        return false;
    }
    // Room for 40 hex digits and the terminator. It starts empty, so a hash call that writes
    // nothing ends as a mismatch and not as a match.
    char digest[41] = "";
    util_sha1_file_hex(path, digest);
    // The comparison is case-sensitive, so the record's digest has to use the same letter case as
    // util_sha1_file_hex.
    if (strcmp(digest, sheet.sha1) == 0)
        return true;
    std::string disk = disk_of(session->cache_path);
    char message[600];
    // Up to 98 percent used, the message speaks of a damaged file; from 99 on it blames the full
    // disk.
    if (disk_probe(session->cache_path) <= 98) {
        trace(session, __LINE__, "SHA MISMATCH: reading cache file before image load.", path);
        snprintf(message, sizeof message,
                 "Data double-check failed. The image file on your hard drive (%s)\n"
                 "appears to not be correct. This is possibly due to a firewall\n"
                 "interfering with Kendavor or a failing hard drive in this computer.\n\n"
                 "    Deleting old file, please try again.",
                 disk.c_str());
    } else {
        snprintf(message, sizeof message,
                 "Data double-check failed and it appears that it\n"
                 "was caused by your hard drive (%s) being full.",
                 disk.c_str());
    }
    say(message, parent);
    // Deleted in both cases, so that the bad copy does not stay behind to be found by the next
    // try.
    unlink(path);
    return false;
}

// The extension of a file name without its dot ("" when none).
std::string extension_of(const char* name)
{
    // The search for the dot starts at the last slash, so a dot in a folder name does not count:
    // "a.b/plan" gives "" and "a.b/plan.tar.gz" gives "gz".
    const char* slash = strrchr(name, '/');
    const char* dot = strrchr(slash ? slash : name, '.');
    return dot ? dot + 1 : "";
}

// One load into the view (its own set) or into another set.
bool load_file(session_info* session, int peek, frame_info* frame, view* v, sheet_images* target,
               vector* vec, const char* path, int page, int dpi, int running_number,
               const char* extension, double zoom, const init_view* initial, wxWindow* parent)
{
    // The view's own set takes the document path, which also gets the vector, `peek` and the
    // initial view. Another set gets only the image, at `zoom`.
    if (target == &v->images)
        return file_load_document_file(session, frame, v, vec, peek, path, page, dpi, initial);
    // Running numbers 0 and -1 load without a status text; a number such as 7 shows "Loading Image
    // 7" with the extension.
    if (running_number != 0 && running_number != -1) {
        char text[120];
        snprintf(text, sizeof text, "Loading Image %d ( .%s )", running_number, extension);
        bridge_status_text_now(frame->window, text);
    }
    image__load(session, target, v->sheet_id >= 0, zoom, path, page, dpi, running_number > 0,
                parent);
    // Success is read from the set itself after the load, not from the load call.
    return image_is_loaded(target);
}

// Finds a volume by its id, not by its position. The result points into frame->tmp_volumes and is
// valid only as long as that table. Null means no table or no such id, and load_kd_sheet then
// treats the sheet as an ordinary one.
const volume_record* table_volume(const frame_info* frame, int volume_id)
{
    for (int i = 0; frame->tmp_volumes && i < frame->tmp_volume_ct; i++)
        if (frame->tmp_volumes[i].volume_id == volume_id)
            return &frame->tmp_volumes[i];
    return nullptr;
}

// A server sheet by its file id: download, check, load, prefetch the next.
bool load_server_sheet(session_info* session, int peek, frame_info* frame, view* v,
                       sheet_images* target, vector* vec, int volume_id, sheet_record* sheets,
                       int count, int index, int running_number, int dpi, double zoom,
                       const init_view* initial, wxWindow* parent)
{
    const sheet_record& sheet = sheets[index];
    char line[80];
    snprintf(line, sizeof line, "loading file_id: %d", sheet.file_id);
    trace(session, __LINE__, line);
    char path[SHEET_PATH_SIZE] = "";
    char extension[16] = "";
    volume_get__file_by_id(session, volume_id, sheet.sheet_id, sheet.file_id, sheet.sha1, path,
                           sizeof path, extension, sizeof extension, 0, 1, running_number,
                           frame->window, parent);
    trace(session, __LINE__, "load_kd_sheet, back from volume_download_file_by_id");
    // No copy to show is a failed load: the image still on screen is the
    // previous sheet's and must not pass for this one.
    if (!path[0])
        return false;
    // The check has to come before the load, because on a mismatch it deletes the file at `path`.
    if (!server_copy_sound(session, sheet, path, parent))
        return false;
    // The extension is taken from the file's content rather than from the one the download
    // returned. It serves for the status text of load_file.
    char found[8] = "";
    image_extension_by_content(path, found, sizeof found);
    trace(session, __LINE__, "load_kd_sheet, calling file__load_document_file");
    bool loaded = load_file(session, peek, frame, v, target, vec, path, 1, dpi, running_number,
                            found, zoom, initial, parent);
    trace(session, __LINE__, "load_kd_sheet, back from file__load_document_file");
    // The prefetch waits until this sheet's own load is over, and also runs when that load failed.
    // With 5 sheets, index 3 queues sheet 4, while index 4 has no next one.
    if (index < count - 1 && session->speed_thread) {
        const sheet_record& next = sheets[index + 1];
        char url[SHEET_URL_SIZE];
        // Without an address nothing is queued. The address stands both for the source and for the
        // place to fetch from, and the next sheet's digest goes along with it.
        if (volume_get__file_url_by_id(session, volume_id, next.sheet_id, next.file_id, url,
                                       sizeof url, parent))
            volume_wx__prefetch(session, url, url, "", next.sha1, 0);
    }
    return loaded;
}

} // namespace

void volume_sheet__set_disk_probe(volume_sheet_disk_probe probe)
{
    // Null restores the default probe, which keeps disk_probe callable at all times.
    disk_probe = probe ? probe : util_wx_disk_used_percent;
}

// Loads one sheet into `target`, which is either the view's own set or another one. Several
// choices below depend on that: the resolution, the volume record used and the way the image is
// loaded.
bool load_kd_sheet(session_info* session, int peek, frame_info* frame, view* v,
                   sheet_images* target, vector* vec, int volume_id, sheet_record* sheets,
                   int sheet_count, int index, int running_number, const init_view* initial,
                   wxWindow* parent)
{
    trace(session, __LINE__, "load_kd_sheet", nullptr, REPORT_DETAIL);
    report__stopwatch_start(session->log_path, __FILE__, __LINE__, REPORT_TRACE, 2);
    // Tested before the view is written, so a bad index leaves the view describing its previous
    // sheet.
    if (!sheets || index < 0 || index >= sheet_count) {
        trace(session, __LINE__, "load_kd_sheet returning, invalid sheet_index");
        return false;
    }
    const sheet_record& sheet = sheets[index];
    // The view takes on the new sheet before the file is fetched, so after a failed load it
    // already names the new sheet. A caller that must keep its view passes a copy, as
    // volume_sheet__load_image does.
    v->sheet_index = index;
    v->sheet_id = sheet.sheet_id;
    v->sheet_rotation = sheet.rotation;
    util_strncpy(v->sheet_desc, sheet.description, sizeof v->sheet_desc);
    double zoom = initial ? initial->zoom : 1.0;
    bool own = target == &v->images;
    int dpi = image_render_dpi(session->import_ask_dpi, running_number > 0, session->import_dpi);
    if (own) {
        // A PDF page is rendered at the resolution its measurements were
        // made at, whichever phase recorded it first.
        int phases = session->project.phase_count > 0 ? session->project.phase_count : 1;
        // The first phase with a stored resolution wins: if phase 0 has none, phase 1 has 300 and
        // phase 2 has 200, the page is rendered at 300. At least one phase is asked, even when the
        // project counts none.
        for (int phase = 0; phase < phases; phase++) {
            int stored = -1;
            if (vector_saved__scale_dpi(meas_modify__phase_store(vec, phase), sheet.sheet_id,
                                        &stored, nullptr, nullptr)) {
                dpi = stored;
                break;
            }
        }
    } else if (running_number >= 0) {
        // Another set with a running number of 0 or more is rendered at a fixed 200. With -1 it
        // keeps the value from image_render_dpi.
        dpi = 200;
    }
    trace(session, __LINE__, "load_kd_sheet, ready to load the sheet");

    bool loaded = true;
    char path[SHEET_PATH_SIZE] = "";
    int page = 1;
    switch (session->project_kind) {
    case 1: {
        // The table is searched only for another set, which may belong to a different volume than
        // the open one. The view's own set uses the frame's volume fields.
        const volume_record* volume = own ? nullptr : table_volume(frame, volume_id);
        if (own && frame->volume_pdf) {
            // In a PDF volume the sheet id is the page number within the one document.
            loaded = file_load_document_file(session, frame, v, vec, peek, frame->volume_doc_path,
                                             sheet.sheet_id, dpi, initial);
        } else if (volume && volume->spec && volume->doc_path[0]) {
            // Here the page follows from the position in the list, and pages count from 1: index 0
            // loads page 1.
            loaded = load_file(session, peek, frame, v, target, vec, volume->doc_path, index + 1,
                               dpi, running_number, "pdf", zoom, initial, parent);
        } else {
            loaded = load_server_sheet(session, peek, frame, v, target, vec, volume_id, sheets,
                                       sheet_count, index, running_number, dpi, zoom, initial,
                                       parent);
        }
        break;
    }
    case 6:
        // For a negative sheet id, source_url is itself the path of the file to open.
        if (sheet.sheet_id < 0) {
            util_strncpy(path, sheet.source_url, sizeof path);
        } else if (frame->volume_pdf) {
            // The whole volume is one file, so each of its sheets opens the same path and differs
            // only in the page, which is the sheet id.
            util_strncpy(path, frame->volume_file_base, sizeof path);
            page = sheet.sheet_id;
        } else {
            // No slash is put between the first two parts, so one of them has to bring it.
            snprintf(path, sizeof path, "%s%s/%s", session->local_projects_path,
                     session->project.path, sheet.file_name);
        }
        trace(session, __LINE__, "load_kd_sheet, calling file__load_file with local file", path);
        loaded = load_file(session, peek, frame, v, target, vec, path, page, dpi, running_number,
                           extension_of(path).c_str(), zoom, initial, parent);
        trace(session, __LINE__, "load_kd_sheet, back from file__load_file");
        break;
    case 3:
    case 4: {
        const volume_record* volume = own ? nullptr : table_volume(frame, volume_id);
        int found;
        if (volume && volume->spec) {
            found = volume_zad__get_file(session, volume->new_file, volume->file_base,
                                         volume->old_file_name, path, sizeof path);
        } else if (frame->volume_pdf) {
            // The file belongs to the volume and not to the sheet, so the frame's volume fields
            // name it and the sheet id picks the page.
            found = volume_zad__get_file(session, frame->volume_new_file, frame->volume_file_base,
                                         "", path, sizeof path);
            page = sheet.sheet_id;
        } else {
            found = volume_zad__get_file(session, sheet.new_file, sheet.file_name,
                                         sheet.old_file_name, path, sizeof path);
        }
        trace(session, __LINE__, "load_kd_sheet, calling file__load_file with zad file", path);
        // When the file was not found, && stops before load_file, so an unusable path is not
        // opened.
        loaded = found && load_file(session, peek, frame, v, target, vec, path, page, dpi,
                                    running_number, extension_of(path).c_str(), zoom, initial,
                                    parent);
        break;
    }
    default:
        break;
    }
    trace(session, __LINE__, "load_kd_sheet");
    report__stopwatch_delay(session->log_path, __FILE__, __LINE__, REPORT_TRACE, 2);
    return loaded;
}
