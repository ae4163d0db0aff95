// Registering one imported document's sheet files with a server project
// and handing each file to the upload queue (see volume_import.h).
#include "ui/documents/volume_import.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_path.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/wx/util_wx_doc_names.h"
#include "imaging/image_kind.h"
#include "ui/documents/bridge_import_upload.h"
#include "volume/kds_volume.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/intl.h>

namespace {

// Registers the sheet files of one document with the server, then passes each file on to the cache
// or the upload queue. The entry point at the end chooses between a PDF's pages and a single file;
// both paths fill zeroed new_sheet_entry records with description, type, hash and size. They meet
// in register_batch, which must get the server's answer before hand_on can run, because the ids
// and the upload status are not set anywhere here. A failure is shown in a message box and ends
// the call with false, while batches already registered stay so.
const char* const CAPTION = "Kendavor New Document";

// `extra` is appended after the translation, so a path never becomes part of the text that is
// looked up.
void refuse(const char* text, wxWindow* window, const std::string& extra = std::string())
{
    std::string message = std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str()) + extra;
    MessageBox_replace(message.c_str(), CAPTION, MB_OK | MB_ICON_INFORMATION, window);
}

const char* mime_of_type(int type)
{
    // A type outside this list gives null, which register_file turns into a refusal before
    // anything is registered.
    switch (type) {
    case IMAGE_KIND_KDI: return "image/x-kdi";
    case IMAGE_KIND_TIFF: return "image/tiff";
    case IMAGE_KIND_JPEG: return "image/jpeg";
    case IMAGE_KIND_PNG: return "image/png";
    case IMAGE_KIND_PDF: return "application/pdf";
    default: return nullptr;
    }
}

// Every way out gives the toolbar and the main timer's saving back.
struct session_hold {
    // The destructor writes fixed values, not ones saved earlier, so it also sets them after a
    // quiet run that never changed them.
    session_info* s;
    ~session_hold()
    {
        s->input_allowed = 1;
        s->pause_keepalives = 0;
    }
};

// Hands a registered sheet's file on: into the file cache when the server
// already holds it ("done" exactly), else into the upload queue with the
// size of the file as stored.
bool hand_on(session_info* s, const new_sheet_entry& entry, const std::string& path, int volume_id,
             wxWindow* window)
{
    // The entry was zeroed before registration and this code never writes upload_status, so a
    // "done" here comes from kds_new_sheets.
    if (strcmp(entry.upload_status, "done") == 0) {
        upload__move_to_cache(s, 0, volume_id, entry.sheet_id, entry.file_id, path.c_str(),
                              entry.mtime, window);
        return true;
    }
    // The size is read again from disk, not taken from the entry, and has to fit the int passed to
    // the queue; an empty file is refused as well.
    long long size = util_file_size(path.c_str());
    if (size > 0 && size < 0x7fffffffLL &&
        upload__add_file(s, 0, path.c_str(), entry.file_id, volume_id, entry.sheet_id, (int)size))
        return true;
    refuse("Unable to add the file to the upload queue:\n", window, path);
    return false;
}

// Registers entries [first, end) and hands their files on at once, so that
// a later batch refused never leaves these registered without their files.
bool register_batch(session_info* s, new_sheet_entry* entries,
                    const std::vector<std::string>& paths, int first, int end, int volume_id,
                    wxWindow* window)
{
    // An empty range counts as success: when the page count is an exact multiple of the batch
    // size, the closing call of register_pages has nothing left to send.
    if (end <= first)
        return true;
    // The server call gets a pointer to the batch's first entry and its length, while the loop
    // below keeps absolute indexes, so `entries` and `paths` must run in parallel from 0.
    if (!kds_new_sheets(s, volume_id, 1, end - first, &entries[first], window))
        return false;
    for (int i = first; i < end; i++)
        if (!hand_on(s, entries[i], paths[i], volume_id, window))
            return false;
    return true;
}

bool register_pages(session_info* s, const pdf_page_info* pages, int page_count, const char* name,
                    const char* source_url, const char* folder, int volume_id, wxWindow* window)
{
    // One zeroed block holds the entries of all pages; the unique_ptr frees it on each of the
    // returns below.
    std::unique_ptr<new_sheet_entry, decltype(&free)> block(
        (new_sheet_entry*)calloc((size_t)page_count, sizeof(new_sheet_entry)), &free);
    if (!block) {
        refuse("Out of Memory", window);
        return false;
    }
    new_sheet_entry* entries = block.get();
    std::vector<std::string> paths(page_count);
    wxFrame* frame = dynamic_cast<wxFrame*>(window);
    int registered = 0;
    for (int i = 0; i < page_count; i++) {
        const pdf_page_info& page = pages[i];
        new_sheet_entry& e = entries[i];
        memset(&e, 0, sizeof e);
        wxString progress = wxString::Format(
            wxGetTranslation("Adding sheets to Server Project: Sheet %d of %d"), i + 1, page_count);
        bridge_status_text_now(frame, progress.utf8_str());
        paths[i] = std::string(folder) + page.import_text;
        // A page without a title stops the whole import here, but pages of earlier batches are
        // already registered and handed on.
        if (!page.title[0]) {
            refuse("Sheet Description not found", window);
            return false;
        }
        // The caller's name and source address apply only to a one-page document. With more pages
        // each sheet takes its own page title and source_url stays empty from the memset.
        if (name && name[0] && page_count == 1) {
            util_strncpy(e.description, name, sizeof e.description);
            util_strncpy(e.source_url, source_url ? source_url : "", sizeof e.source_url);
        } else {
            util_strncpy(e.description, page.title, sizeof e.description);
        }
        if (util_file_size(paths[i].c_str()) < 0) {
            refuse("File not found", window);
            return false;
        }
        wxString mime;
        const char* extension = util_extension(paths[i].c_str());
        // The type comes from the file's extension here, whereas register_file derives it from the
        // image kind it is given.
        if (!util_wx_mime_type(wxString::FromUTF8(extension ? extension : ""), mime)) {
            refuse("unknown extension", window);
            return false;
        }
        util_strncpy(e.mime_type, mime.utf8_str(), sizeof e.mime_type);
        util_strncpy(e.file_sha, page.image_sha1, sizeof e.file_sha);
        e.file_size = page.image_size;
        // A hash the page already carries is reused only if it has the 40 characters of a
        // hexadecimal SHA-1 and a positive size comes with it. Otherwise the file is read and both
        // values are replaced together, so hash and size describe the same bytes.
        if (strlen(e.file_sha) != 40 || e.file_size <= 0) {
            long long size = util_sha1_file_hex(paths[i].c_str(), e.file_sha);
            e.file_size = size > 0 && size < 0x7fffffffLL ? (int)size : 0;
        }
        // With a batch size of 100, for example, 250 pages would go out as [0, 100) and [100, 200)
        // inside the loop, and [200, 250) through the call after it.
        if (i + 1 - registered == IMPORT_SERVER_BATCH) {
            if (!register_batch(s, entries, paths, registered, i + 1, volume_id, window))
                return false;
            registered = i + 1;
        }
    }
    return register_batch(s, entries, paths, registered, page_count, volume_id, window);
}

bool register_file(session_info* s, const char* file_name, const char* name, int file_type,
                   int rotation, const char* source_url, const char* folder, int volume_id,
                   wxWindow* window)
{
    new_sheet_entry e;
    memset(&e, 0, sizeof e);
    util_strncpy(e.description, name ? name : "", sizeof e.description);
    // A list of one path, so that index 0 matches the single entry when register_batch walks both.
    std::vector<std::string> paths{std::string(folder) + (file_name ? file_name : "")};
    if (!file_name || !file_name[0] || util_file_size(paths[0].c_str()) < 0) {
        refuse("File not found", window);
        return false;
    }
    const char* mime = mime_of_type(file_type);
    if (!mime) {
        refuse("unknown extension", window);
        return false;
    }
    long long size = util_sha1_file_hex(paths[0].c_str(), e.file_sha);
    // Unlike in register_pages, an unreadable, empty or oversized file is refused before the
    // server hears of it, and the cast to int below cannot overflow.
    if (size <= 0 || size >= 0x7fffffffLL) {
        refuse("error reading image file", window);
        return false;
    }
    util_strncpy(e.source_url, source_url ? source_url : "", sizeof e.source_url);
    util_strncpy(e.mime_type, mime, sizeof e.mime_type);
    e.file_size = (int)size;
    e.rotation = rotation;
    return register_batch(s, &e, paths, 0, 1, volume_id, window);
}

} // namespace

bool volume_import__add_sheets_to_server(session_info* s, const char* file_name,
                                         const pdf_page_info* pages, int page_count,
                                         const char* name, int file_type, int rotation,
                                         const char* source_url, int, const char* folder,
                                         int volume_id, bool quiet, wxWindow* window)
{
    report__log(s->log_path, "volume_import", __LINE__, 7, "volume_import__add_sheets_to_server",
                nullptr);
    // Created before the flags change, so each return below, failed or not, resets them.
    session_hold hold{s};
    if (!quiet) {
        s->input_allowed = 0;
        s->pause_keepalives = 1;
        yielding_keepalive(s);
    }
    bool ok;
    // Null pages or a count of 0 means a single file; file_name, file_type and rotation are used
    // only on that path.
    if (pages && page_count > 0) {
        if (!quiet)
            yielding_keepalive(s);
        ok = register_pages(s, pages, page_count, name, source_url, folder, volume_id, window);
    } else {
        ok = register_file(s, file_name, name, file_type, rotation, source_url, folder, volume_id,
                           window);
    }
    if (!ok)
        return false;
    // Clears the progress text that register_pages left in the status bar.
    bridge_status_text_now(dynamic_cast<wxFrame*>(window), "");
    if (!quiet)
        yielding_keepalive(s);
    return true;
}
