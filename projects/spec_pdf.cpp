// Specification PDFs of the open project and PDF page-size classes.
#include "projects/spec_pdf.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/import_file_entry.h"
#include "core/records/new_document_entry.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "imaging/image_check.h"
#include "measure/engine/bridge_canvas.h"
#include "projects/add_documents.h"
#include "projects/local_volumes.h"
#include "ui/documents/pdf_read.h"
#include "ui/documents/volume_import.h"
#include "ui/session/upload_glue.h"
#include "ui/session/upload_queue.h"
#include "volume/kds_volume.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <wx/defs.h>

namespace {

// Sorts a PDF into one of seven page-size classes and decides from its size and class whether it
// is kept whole or goes to the plan importer. volume_aux__add_spec_pdf drives this: files within
// the size limit are classified first, and a class at or above the session's minimum is registered
// on the server or put in the caller's pending list. Larger files and lower classes become plan
// volumes. For a local project the pending list is flushed before a plan volume is added, so
// waiting documents enter the project first.
enum page_size { LETTER, TABLOID, LARGE };

// Orientation does not matter, since the shorter and longer sides are compared separately, and
// both must fit. 8.5 x 14 is LETTER; 11 x 17 fails the 10 limit but fits 13 by 19, so it is
// TABLOID; 24 x 36 is LARGE.
page_size size_of(double width, double height)
{
    double shorter = std::min(width, height), longer = std::max(width, height);
    if (shorter <= 10 && longer <= 15)
        return LETTER;
    if (shorter <= 13 && longer <= 19)
        return TABLOID;
    return LARGE;
}

// A higher class means pages closer to letter size, so callers can compare it with a minimum. With
// no large page, 7 pages of which 2 are letter give 2 < 3 and so class 4, while 3 letter pages
// give 5. Two tabloid pages alone give 0 < 1 and class 3.
int class_of(int letter, int tabloid, int large, int pages)
{
    if (pages == 0 || (tabloid == 0 && large == 0))
        return 6;
    // Half of the pages, rounded down: half of a single middle page is
    // none, so that page alone is as good as letter pages.
    if (large == 0)
        return letter >= pages / 2 ? 5 : letter > 0 ? 4 : 3;
    // From here on at least one page is large, which caps the class at 2 however many letter pages
    // there are.
    if (letter > 0)
        return 2;
    return tabloid > 0 ? 1 : 0;
}

bool is_server(const session_info* session)
{
    return session->project.kind == 1;
}

bool is_local(const session_info* session)
{
    return session->project.kind == 3 || session->project.kind == 4;
}

// Registers the volume first, because its sheet entry needs the new volume id, and then hands over
// the file's bytes. The whole PDF is one sheet entry that carries the page count.
int add_to_server(session_info* session, const char* name, const char* source_url, const char* path,
                  int pages, wxFrame* frame, wxWindow* parent)
{
    new_sheet_entry entry = {};
    // The hash and size are taken before anything is created on the server, so an unreadable,
    // empty or over-2 GiB file leaves no volume behind. The upper bound keeps the later casts to
    // 32 bits exact.
    long long size = util_sha1_file_hex(path, entry.file_sha);
    if (size <= 0 || size > 0x7fffffffLL)
        return 0;
    int volume_id = kds_new_volume(session, session->project.project_id, name, source_url, parent);
    if (volume_id <= 0)
        return 0;
    // No description: the volume carries the name.
    util_strncpy(entry.source_url, source_url ? source_url : "", sizeof entry.source_url);
    util_strncpy(entry.mime_type, "application/pdf", sizeof entry.mime_type);
    entry.file_size = (int32_t)size;
    entry.page_count = pages;
    // The call gets the entry by address; the upload status, file id, sheet id and time used below
    // are read back from it afterwards.
    int ok = kds_new_sheets(session, volume_id, 0, 1, &entry, parent);
    // A status of "done" means the bytes need no upload, so the local file only goes to the cache;
    // with another status it is queued for upload.
    if (ok) {
        if (strcmp(entry.upload_status, "done") != 0)
            upload__add_file(session, 1, path, entry.file_id, volume_id, entry.sheet_id, (int)size);
        else
            upload__move_to_cache(session, 1, volume_id, entry.sheet_id, entry.file_id, path,
                                  entry.mtime, parent);
    }
    status_text_set_now(frame, "Adding Spec PDF to Server Project");
    return ok;
}

int keep_pending(new_document_list* pending, const char* name, const char* source_url,
                 const char* path, int pages)
{
    // Room is reserved for one more entry before the count goes up, so a failed allocation leaves
    // the list as it was.
    if (!pending || !util_array_reserve(pending->count + 1, &pending->entries, &pending->capacity))
        return 0;
    new_document_entry& entry = pending->entries[pending->count++];
    // The slot is cleared first, so fields not set here are zero. Only the path is stored, not the
    // file's contents, so the file must stay in place until the list is flushed.
    memset(&entry, 0, sizeof entry);
    entry.page_count = pages;
    util_strncpy(entry.name, name, sizeof entry.name);
    util_strncpy(entry.path, path, sizeof entry.path);
    util_strncpy(entry.source_url, source_url ? source_url : "", sizeof entry.source_url);
    return 1;
}

int add_as_plan_volume(session_info* session, const char* name, const char* source_url,
                       const char* path, new_document_list* pending, wxWindow* parent)
{
    import_file_entry entry = {};
    util_strncpy(entry.path, path, sizeof entry.path);
    util_strncpy(entry.source_url, source_url ? source_url : "", sizeof entry.source_url);
    volume_record server_volume = {};
    const volume_record* volume = &server_volume;
    // The index stays -1 for a server project, whose volume is described by the temporary record
    // here; a local project gets its position in the session's list.
    int index = -1;
    if (is_server(session)) {
        server_volume.volume_id =
            kds_new_volume(session, session->project.project_id, name, source_url, parent);
        if (server_volume.volume_id <= 0)
            return 0;
        util_strncpy(server_volume.name, name, sizeof server_volume.name);
    } else {
        // A failed flush stops the import before a new volume is created.
        if (!volume_aux__flush_new_files(session, pending))
            return 0;
        if (volume_aux__new_local_volume(session, &index, name) <= 0 || index < 0)
            return 0;
        // The pointer is taken only after the new volume is in the list, when its index is known.
        volume = &session->local_volumes[index];
    }
    return volume_import__add_files_to_plan_volume(session, false, &entry, 1, index, volume, false,
                                                   true, true, false, true, parent)
               ? 1
               : 0;
}

} // namespace

// Returns class 0 to 6, or -1 with the reason text when the file cannot be used. The page count is
// set to 0 at the start and gets its real value only on success, so a refusal leaves it at 0.
int volume_aux__classify_pdf_pages(const char* path, int* page_count, const char* converter,
                                   const char* work_folder, int, char* reason, int reason_size,
                                   const char* log_path, wxWindow* parent)
{
    *page_count = 0;
    if (reason && reason_size > 0)
        reason[0] = 0;
    // Every refusal goes through here, so `reason` may be null or have no room and the result is
    // still -1.
    auto refuse = [&](const char* text) {
        if (reason && reason_size > 0)
            util_strncpy(reason, text, reason_size);
        return -1;
    };
    if (!path || util_file_size(path) < 0)
        return refuse("File not found");
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    if (image_check_file(path, work_folder, false, &kind, &black_white, &compression, &width, &height,
                         &dpi, nullptr, 0, &factor, 400) != IMAGE_CHECK_PDF)
        return refuse("File not a pdf file");
    int pages = 0, oversized = 0;
    uint8_t password = 0;
    std::string words;
    pdf_page_info* info = pdf_get_page_info(converter, work_folder, false, path, false, 0, &pages, -1,
                                            &oversized, log_path, &password, nullptr, parent,
                                            &words);
    if (!info) {
        // A password is told apart from other read failures because it has its own message;
        // otherwise the converter's words, if there are any, follow on a second line.
        if (password)
            return refuse("PDF has password, not supported to store in Kendavor");
        // The converter's own words say why it could not read the file.
        std::string text = "Error reading PDF file";
        if (!words.empty())
            text += "\n" + words;
        return refuse(text.c_str());
    }
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < pages; i++)
        counts[size_of(info[i].width, info[i].height)]++;
    free(info);
    *page_count = pages;
    return class_of(counts[LETTER], counts[TABLOID], counts[LARGE], pages);
}

int volume_aux__add_spec_pdf(session_info* session, const char* name, const char* source_url,
                             const char* path, new_document_list* pending, wxFrame* frame,
                             wxWindow* parent)
{
    if (!session || !name || !path)
        return 0;
    int size_mb = util_file_size_mb(path);
    // The size test comes first, so a file over the limit goes to the importer without its pages
    // being read here.
    if (size_mb <= session->spec_max_mb) {
        int pages = 0;
        char reason[1200];
        int page_class = volume_aux__classify_pdf_pages(path, &pages, session->pdf2image_path,
                                                        session->server_cache_path, 0, reason,
                                                        sizeof reason, session->log_path, parent);
        // This test has to come before the class comparison: -1 would pass for a very low class
        // there, and an unreadable file would go on to the importer.
        if (page_class == -1) {
            std::string text = std::string("Can not process file:\n") + name + "\n - " + reason;
            MessageBox_replace(text.c_str(), app_title(session->organizer_mode, "Download"), wxOK,
                               parent);
            return 0;
        }
        if (page_class >= session->spec_min_class) {
            if (is_server(session))
                return add_to_server(session, name, source_url, path, pages, frame, parent);
            if (is_local(session))
                return keep_pending(pending, name, source_url, path, pages);
            return 1;
        }
    }
    return add_as_plan_volume(session, name, source_url, path, pending, parent);
}

int volume_aux__flush_new_files(session_info* session, new_document_list* pending)
{
    // No list and an empty list both count as success, which lets callers flush without checking
    // first.
    if (!pending || pending->count == 0)
        return 1;
    int ok = volume_zad__add_files(session, -1, pending->entries, pending->count);
    // The entries are released whether or not adding them worked. Pointer, count and capacity are
    // reset together, so the same list can be filled again and a second flush does nothing.
    free(pending->entries);
    pending->entries = nullptr;
    pending->count = 0;
    pending->capacity = 0;
    return ok;
}
