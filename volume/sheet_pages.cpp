// Page lists of document volumes (see sheet_pages.h).
#include "volume/sheet_pages.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/pdf_page_info.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_pages_to_entries.h"
#include "core/util_string.h"
#include "imaging/image_check.h"
#include "imaging/pdf_fetch_page.h"
#include "imaging/view_load.h"
#include "volume/sheet_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Tells the user why the pages cannot be listed, under the title of the
// edition running; the result is then 0.
int refuse(const session_info* session, wxFrame* status_window, wxWindow* parent,
           const char* message)
{
    // Without a parent there is no box, but the status text is cleared and the result is the same.
    if (parent)
        MessageBox_replace(message, app_title(session->organizer_mode, nullptr),
                           MB_OK | MB_ICON_INFORMATION, parent);
    // Removes the "Reading PDF file" that explore may have left there.
    bridge_status_text(status_window, 0, "");
    return 0;
}

// The check of a document before its pages are listed: 1 for a PDF; 0
// after the message for a file that is no image or an unsupported one,
// or silently for any other verdict.
int check_document(session_info* session, const char* path, wxFrame* status_window,
                   wxWindow* parent)
{
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    // Only the verdict matters here; the other outputs are received because the call fills them
    // in, and are then dropped.
    int verdict = image_check_file(path, session->server_cache_path, false, &kind, &black_white,
                                   &compression, &width, &height, &dpi, nullptr, 0, &factor,
                                   SHEET_REPAIR_DPI);
    if (verdict == IMAGE_CHECK_PDF)
        return 1;
    if (verdict == IMAGE_CHECK_REFUSED || verdict == IMAGE_CHECK_CANNOT_OPEN)
        return refuse(session, status_window, parent, "File not valid Image");
    if (verdict == IMAGE_CHECK_GIF || verdict == IMAGE_CHECK_ZIP ||
        verdict == IMAGE_CHECK_PROJECT_LINK)
        return refuse(session, status_window, parent, "Unsupported file type");
    return 0;
}

// The page list of `path` at the program's render resolution (null when
// the converter gives none).
pdf_page_info* explore(session_info* session, const char* path, wxFrame* status_window,
                       wxWindow* parent, int* page_count, int* first_oversized)
{
    // Shown at once, because the page listing that follows is one blocking call.
    bridge_status_text_now(status_window, "Reading PDF file");
    int dpi = image_render_dpi(session->import_ask_dpi != 0, false, session->import_dpi);
    uint8_t password_needed = 0;
    // The list belongs to the caller, which must free it or pass it on for conversion. The
    // password flag is not handed on.
    return pdf_get_page_info(session->pdf2image_path, session->server_cache_path, false, path,
                             false, 0, page_count, dpi, first_oversized, session->log_path,
                             &password_needed, nullptr, parent);
}

} // namespace

// Lists the pages of a loaded volume once and keeps them in its record. The stages are locating or
// fetching the document, checking it, listing its pages and converting the list. A failure at any
// stage returns 0 with `page_count` at 0 and pages_loaded unset, so a later call starts over.
int volume_sheet__load_kdv_pages(session_info* session, int volume_index, int* page_count,
                                 wxFrame* status_window, wxWindow* parent)
{
    if (page_count)
        *page_count = 0;
    if (!session || session->kdv_loaded <= 0 || !session->kdv_volumes || volume_index < 0 ||
        volume_index >= session->kdv_volume_count)
        return 0;
    volume_record& volume = session->kdv_volumes[volume_index];
    if (!volume.source_url[0] && !volume.file_base[0])
        return 0;
    // A repeated call is answered from the record, without another fetch and without replacing a
    // sheet array that is in use.
    if (volume.pages_loaded) {
        if (page_count)
            *page_count = volume.sheet_count;
        return 1;
    }

    char path[SHEET_PATH_SIZE] = "";
    bool downloaded = false;
    // A document that is already local is used directly. `downloaded` then stays false, so no
    // fetched-document entry is added for it below.
    if (volume.doc_path[0]) {
        util_strncpy(path, volume.doc_path, sizeof path);
    } else {
        int64_t file_time = 0;
        volume_get__internet_proj_url(session, volume.source_url, volume.source_url, nullptr,
                                      path, sizeof path, &file_time, 0, 0, status_window, parent);
        // An empty path is the only sign that the fetch failed. The status text is cleared here
        // because refuse is not used.
        if (!path[0]) {
            bridge_status_text(status_window, 0, "");
            return 0;
        }
        volume.file_time = (uint64_t)file_time;
        downloaded = true;
    }

    if (!check_document(session, path, status_window, parent))
        return 0;
    int count = 0;
    int first_oversized = 0;
    pdf_page_info* pages = explore(session, path, status_window, parent, &count, &first_oversized);
    if (!pages)
        return refuse(session, status_window, parent, "Error reading pdf file");
    // One page over the limit refuses the whole document; volume_sheet__load_spec_pages lists such
    // a document. Pages count from 1 here, and 0 means none is too large. The list has not been
    // handed on yet, so it is freed here.
    if (first_oversized > 0) {
        free(pages);
        char text[101];
        snprintf(text, sizeof text, "Error, page %d exceeds 52x40 inche maximum page size",
                 first_oversized);
        return refuse(session, status_window, parent, text);
    }

    // Sets the count and the array together; a null array is taken as failure.
    util_wx_pages_to_entries(count, &pages, &volume.sheet_count, &volume.sheets);
    if (!volume.sheets)
        return refuse(session, status_window, parent, "Error reading pdf file");
    // The array is exactly full, so adding a sheet later must grow it first.
    volume.sheet_capacity = volume.sheet_count;
    volume.page_count = volume.sheet_count;
    // The path is remembered only for a volume without a file_base; one that has it keeps its
    // doc_path as it was.
    if (!volume.file_base[0])
        util_strncpy(volume.doc_path, path, sizeof volume.doc_path);
    // Set only after the sheet fields are filled, because later calls return sheet_count on the
    // strength of this flag alone.
    volume.pages_loaded = 1;
    // The result is ignored: when the entry cannot be added, the page list is still good.
    if (downloaded)
        volume_sheet__add_fetched_document(session, volume.source_url, path, volume.sheet_count);
    if (page_count)
        *page_count = volume.sheet_count;
    return 1;
}

// The pages go to the frame's pending fields and not into the volume record, so the volume is not
// marked as loaded. `path` is cleared first and filled only on success.
int volume_sheet__load_spec_pages(session_info* session, frame_info* frame, int volume_index,
                                  uint8_t* needed_download, char* path, wxFrame* status_window,
                                  wxWindow* parent)
{
    if (path)
        path[0] = 0;
    if (!session || !frame ||
        !volume_get__spec_pdf(session, frame, volume_index, needed_download, status_window))
        return 0;
    // `volume_index` is not checked in this function, so volume_get__spec_pdf has to succeed
    // before the array is indexed. It also has to come first because doc_path is read right after
    // it.
    const volume_record& volume = frame->tmp_volumes[volume_index];
    if (!check_document(session, volume.doc_path, status_window, parent))
        return 0;
    int count = 0;
    int first_oversized = 0;  // a page over the limit is listed all the same
    pdf_page_info* pages =
        explore(session, volume.doc_path, status_window, parent, &count, &first_oversized);
    if (!pages)
        return refuse(session, status_window, parent, "Error reading pdf file");
    util_wx_pages_to_entries(count, &pages, &frame->pending_sheet_ct, &frame->pending_sheets);
    // Ties the pending sheets to their volume; the three pending fields are valid only together.
    frame->pending_volume_id = volume.volume_id;
    if (path)
        util_strncpy(path, volume.doc_path, SHEET_PATH_SIZE);
    return 1;
}

// Appends without looking for an entry with the same address, so callers decide when to add. Gives
// 0 when an argument is null or the array cannot grow.
int volume_sheet__add_fetched_document(session_info* session, const char* url, const char* path,
                                       int page_count)
{
    if (!session || !url || !path)
        return 0;
    // Room is made before the count goes up, so a failed growth leaves the list as it was. Growing
    // may move the array, so the reference below is taken afterwards and must not be kept across
    // another call.
    if (!util_array_reserve(session->fetched_document_count + 1, &session->fetched_documents,
                            &session->fetched_document_capacity))
        return 0;
    fetched_document& entry = session->fetched_documents[session->fetched_document_count++];
    // New array space may hold old bytes; clearing it gives every field not set below a defined
    // value.
    memset(&entry, 0, sizeof entry);
    util_strncpy(entry.url, url, sizeof entry.url);
    util_strncpy(entry.path, path, sizeof entry.path);
    entry.page_count = page_count;
    return 1;
}

void volume_sheet__free_fetched_documents(session_info* session)
{
    if (!session)
        return;
    free(session->fetched_documents);
    // Pointer, count and capacity are reset together, so a second call frees null and the next add
    // starts from an empty list.
    session->fetched_documents = nullptr;
    session->fetched_document_count = 0;
    session->fetched_document_capacity = 0;
}
