// The open project's volume table and a volume's sheet list by project
// kind, copying and freeing lists (see volume_aux.h).
#include "volume/volume_aux.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_volume_fetch.h"
#include "core/records/pdf_page_info.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_pages_to_entries.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/image_check.h"
#include "imaging/pdf_fetch_page.h"
#include "volume/sheet_files.h"
#include "volume/sheet_pages.h"
#include "volume/upload_queue_calls.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

bool file_exists(const char* path)
{
    // An empty path counts as missing without asking the system. Anything stat can reach passes, a
    // directory included.
    struct stat info;
    return path[0] && stat(path, &info) == 0;
}

void sheet_message(session_info* session, const char* text, wxWindow* parent)
{
    MessageBox_replace(text, app_title(session->organizer_mode, nullptr), MB_OK, parent);
}

// The local path of a server specification volume's document into its
// doc_path, from the file cache or the upload queue; fetched (with its page
// list built into *table) only with `fetch`. 1 when doc_path is set.
int server_spec_document(session_info* session, frame_info* frame, int volume_index,
                         sheet_record** table, int* count, int fetch, wxWindow* parent)
{
    volume_record& volume = frame->tmp_volumes[volume_index];
    volume.spec = 1;
    // A remembered path whose file has gone is dropped, so that the lookups below run again
    // instead of returning a dead path.
    if (volume.doc_path[0] && !file_exists(volume.doc_path))
        volume.doc_path[0] = 0;
    if (!volume.doc_path[0]) {
        char address[2048];
        // The file id is first turned into a cache address, and only when that fails is the upload
        // queue asked for a pending path. An empty doc_path afterwards is taken as not found.
        if (cache_id_check_cache(session->cache_path, volume.spec_file_id, address,
                                 sizeof address)) {
            unsigned char needs_check = 0;
            volume_cache__check_cache(session, address, volume.doc_path, sizeof volume.doc_path,
                                      &needs_check, 1);
        } else {
            upload__find_pending_path(session, volume.spec_file_id, volume.doc_path,
                                      sizeof volume.doc_path);
        }
    }
    if (volume.doc_path[0])
        return 1;
    // Without fetch the search ends here, and volume_aux__load_sheets_for_kd_volume passes the 0
    // on with an empty list.
    if (!fetch)
        return 0;
    uint8_t needed = 0;
    char path[1024] = "";
    // The path arrives in a local buffer and is copied only after success, so a failed fetch
    // leaves doc_path empty and the next call searches again.
    if (!volume_sheet__load_spec_pages(session, frame, volume_index, &needed, path, frame->window,
                                       parent))
        return 0;
    util_strncpy(volume.doc_path, path, sizeof volume.doc_path);
    (void)table;
    (void)count;
    return 1;
}

// The sheet list of a document: one sheet per PDF page. 1, or 0 after the
// user was told why not.
int document_sheets(session_info* session, const char* path, sheet_record** table, int* count,
                    wxWindow* parent)
{
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    int verdict = image_check_file(path, session->cache_path, false, &kind, &black_white,
                                   &compression, &width, &height, &dpi, nullptr, 0, &factor, 400);
    if (verdict == IMAGE_CHECK_REFUSED || verdict == IMAGE_CHECK_CANNOT_OPEN) {
        sheet_message(session, "File not valid Image", parent);
        return 0;
    }
    if (verdict == IMAGE_CHECK_PROJECT_LINK || verdict == IMAGE_CHECK_ZIP ||
        verdict == IMAGE_CHECK_GIF) {
        sheet_message(session, "Unsupported file type", parent);
        return 0;
    }
    // Any other verdict that is not a PDF still returns 1 and adds no sheets, so *table and *count
    // must already be cleared by the caller. A result of 1 therefore does not promise a list.
    if (verdict != IMAGE_CHECK_PDF)
        return 1;
    int page_count = 0, first_big = 0;
    uint8_t password = 0;
    pdf_page_info* pages =
        pdf_get_page_info(session->pdf2image_path, session->cache_path, false, path, false, 0,
                          &page_count, 200, &first_big, session->log_path, &password, nullptr,
                          parent);
    if (!pages) {
        sheet_message(session, "Error reading pdf file", parent);
        return 0;
    }
    util_wx_pages_to_entries(page_count, &pages, count, table);
    return 1;
}

// The table a list held before it is read again, freed unless reused.
struct kept_sheets {
    sheet_record* table = nullptr;
    int count = 0;
    // Runs on every return of the function that holds the old table, so no exit path has to free
    // it by hand. After release() the pointer is null and free does nothing.
    ~kept_sheets() { free(table); }
    // Gives up ownership. Without the null the destructor would free a table that the caller is
    // now using.
    sheet_record* release()
    {
        sheet_record* taken = table;
        table = nullptr;
        return taken;
    }
};

// A copy of `source_count` sheets of `source` into *table, or none for an
// empty source: into `reuse`'s table (taken over) when it holds exactly as
// many, else a new one. 1, or 0 when memory ran out.
int copy_sheets(int source_count, const sheet_record* source, sheet_record** table, int* count,
                kept_sheets* reuse)
{
    // An empty source is a success, and *table and *count stay as the caller left them, which is
    // null and 0 in volume_aux__load_sheets_for_kd_volume.
    if (source_count <= 0 || !source)
        return 1;
    // Only an equal count is reused, because the block then has exactly the size needed. With 12
    // sheets held and 12 stored the block is taken over; with 11 stored a new one is allocated and
    // the old one goes when `reuse` is destroyed.
    if (reuse->table && reuse->count == source_count)
        *table = reuse->release();
    else
        *table = (sheet_record*)malloc((size_t)source_count * sizeof(sheet_record));
    if (!*table)
        return 0;
    // Whole records are copied as bytes, which overwrites everything a reused table held. It also
    // means sheet_record has to stay plain data: a member owning memory would end up with two
    // owners.
    memcpy(*table, source, (size_t)source_count * sizeof(sheet_record));
    *count = source_count;
    return 1;
}

} // namespace

bool volume_aux__take_pending_sheets(frame_info* frame, int volume_id, sheet_record** table,
                                     int* count)
{
    // All the tests come before anything is freed, which is what lets a refusal leave the caller's
    // list untouched.
    if (!frame->pending_sheets || frame->pending_sheet_ct <= 0 ||
        frame->pending_volume_id != volume_id)
        return false;
    volume_aux__free_sheet_list(count, table);
    *table = frame->pending_sheets;
    *count = frame->pending_sheet_ct;
    // The caller owns the list from here on. Clearing the frame's pointer and count keeps a later
    // free of the pending list from hitting the same memory.
    frame->pending_sheets = nullptr;
    frame->pending_sheet_ct = 0;
    return true;
}

void volume_aux__free_sheet_list(int* count, sheet_record** table)
{
    // Either pointer may be null and is then skipped. Calling this again on a cleared list is
    // harmless.
    if (table) {
        free(*table);
        *table = nullptr;
    }
    if (count)
        *count = 0;
}

void volume_aux__free_server_volumes(session_info* session, frame_info* frame)
{
    // For the other project kinds this does nothing, and tmp_volumes stays allocated.
    if (session->project_kind == 1)
        volume_aux__free_volumes(&frame->tmp_volume_ct, &frame->tmp_volumes);
}

int volume_aux__copy_volumes(int count, const volume_record* source, volume_record** out)
{
    if (count <= 0 || !source)
        return 0;
    // The zeroed memory gives every field not copied below a defined value: sheets is null and
    // spec_file_id is 0.
    volume_record* copy = (volume_record*)calloc((size_t)count, sizeof(volume_record));
    if (!copy)
        return 0;
    for (int i = 0; i < count; i++) {
        const volume_record& from = source[i];
        volume_record& to = copy[i];
        to.volume_id = from.volume_id;
        memcpy(to.name, from.name, sizeof to.name);
        memcpy(to.created, from.created, sizeof to.created);
        memcpy(to.modified, from.modified, sizeof to.modified);
        memcpy(to.has_meas, from.has_meas, sizeof to.has_meas);
        memcpy(to.source_url, from.source_url, sizeof to.source_url);
        to.spec = from.spec;
        to.valid = from.valid;
        // The count is copied although the sheets are not, so a copy can say 20 sheets while its
        // sheets pointer is null. Code walking the sheets has to test the pointer, not only the
        // count.
        to.sheet_count = from.sheet_count;
        to.page_count = from.page_count;
        to.new_file = from.new_file;
        memcpy(to.file_base, from.file_base, sizeof to.file_base);
        memcpy(to.old_file_name, from.old_file_name, sizeof to.old_file_name);
        util_strncpy(to.doc_path, from.source_url, sizeof to.doc_path);
    }
    *out = copy;
    return 1;
}

int volume_aux__set_tmp_volumes(int count, const volume_record* source, frame_info* frame)
{
    // The old list goes before the source is read, so `source` must not be the frame's own
    // tmp_volumes.
    volume_aux__free_volumes(&frame->tmp_volume_ct, &frame->tmp_volumes);
    if (!volume_aux__copy_volumes(count, source, &frame->tmp_volumes))
        return 0;
    frame->tmp_volume_ct = count;
    return 1;
}

int volume_aux__load_volume_list(session_info* session, frame_info* frame, view* v, vector* vec,
                                 wxWindow* parent)
{
    // Clearing first means that every branch below, including those that return at once, leaves
    // either a new list or an empty one, not the list of an earlier project.
    volume_aux__free_volumes(&frame->tmp_volume_ct, &frame->tmp_volumes);
    switch (session->project_kind) {
    case 0:
        return 0;
    case 1:
        return get_server_volumes(session, frame, v, vec, &frame->tmp_volume_ct,
                                  &frame->tmp_volumes, session->project.project_id, parent);
    case 3:
    case 4:
        // The copy returns 0 for an empty source, but a local project without volumes is no
        // failure here, so its result is not passed on and the call returns 1 with an empty
        // tmp_volumes.
        volume_aux__set_tmp_volumes(session->local_volume_count, session->local_volumes, frame);
        return 1;
    case 5:
        // This kind depends on its own loaded flag, and without it the call fails with tmp_volumes
        // already emptied.
        if (!session->kdv_loaded)
            return 0;
        volume_aux__set_tmp_volumes(session->kdv_volume_count, session->kdv_volumes, frame);
        return 1;
    default:
        return 1;
    }
}

int volume_aux__load_sheets_for_kd_volume(session_info* session, frame_info* frame,
                                          int volume_index, sheet_record** table, int* count,
                                          int fetch, wxWindow* parent)
{
    // A local volume's sheets read again after an edit that kept their
    // number (a move) go into the table that holds them already: a fresh
    // table of thousands of sheets costs its pages' first touches again.
    kept_sheets kept;
    // The old table is moved out before the list is cleared, otherwise volume_aux__free_sheet_list
    // would free the block meant for reuse. Branches that do not reuse it let `kept` free it on
    // return.
    if (table && count) {
        kept.table = *table;
        kept.count = *count;
        *table = nullptr;
    }
    volume_aux__free_sheet_list(count, table);
    // The caller's list is already empty at this point, so a bad index returns 0 with no sheets
    // rather than with the previous volume's.
    if (!frame->tmp_volumes || volume_index < 0 || volume_index >= frame->tmp_volume_ct) {
        report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                    "volume_aux__load_sheets_for_kd_volume error", nullptr);
        return 0;
    }
    volume_record& volume = frame->tmp_volumes[volume_index];
    // Whoever takes the pending list over later can tell whose it is.
    if (table == &frame->pending_sheets)
        frame->pending_volume_id = volume.volume_id;
    // Stays null for volumes whose sheets come as a list. Only specifications set it, and then
    // their sheets are made from the document's pages after the switch.
    const char* document = nullptr;
    switch (session->project_kind) {
    case 1:
        // The file id decides here, not the spec flag. A specification takes its pages from the
        // document and never asks the server for a sheet list.
        if (volume.spec_file_id != 0) {
            if (!server_spec_document(session, frame, volume_index, table, count, fetch, parent))
                return 0;
            document = volume.doc_path;
        } else if (!get_server_sheets(session, volume.volume_id, table, count, parent)) {
            report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                        "volume_aux__load_sheets_for_kd_volume, get_server_sheets failed", nullptr);
            sheet_message(session, "Error loading volume sheets from server", parent);
            return 0;
        }
        break;
    case 3:
    case 4:
        // The document's path is worked out again on each call from the stored file names and
        // written to the tmp_volumes entry.
        if (volume.spec) {
            volume_zad__get_file(session, volume.new_file, volume.file_base, volume.old_file_name,
                                 volume.doc_path, sizeof volume.doc_path);
            document = volume.doc_path;
        } else if (volume_index < session->local_volume_count) {
            // The sheets come from the local store because the copy in tmp_volumes has none. The
            // same index is used for both, so the two lists must stay in the same order. An index
            // beyond the store gives 1 and an empty list.
            const volume_record& stored = session->local_volumes[volume_index];
            if (!copy_sheets(stored.sheet_count, stored.sheets, table, count, &kept))
                return 0;
        }
        break;
    // Other kinds, including 5, have no sheets loaded here and return 1 with an empty list.
    default:
        break;
    }
    if (document && document[0])
        return document_sheets(session, document, table, count, parent);
    return 1;
}

void volume_aux__load_all_server_sheets(session_info* session, frame_info* frame, view* v,
                                        vector* vec, wxWindow* parent)
{
    if (session->project_kind != 1)
        return;
    // A failed read ends the work even when some volumes were read before the break, so none of
    // those gets its sheets.
    if (!get_server_volumes(session, frame, v, vec, &frame->tmp_volume_ct, &frame->tmp_volumes,
                            session->project.project_id, parent))
        return;
    for (int i = 0; i < frame->tmp_volume_ct; i++) {
        volume_record& volume = frame->tmp_volumes[i];
        if (volume.spec || volume.sheet_count == 0)
            continue;
        // Fresh locals are passed instead of the volume's own fields, so a failed load leaves the
        // entry as it was: the server's sheet_count with null sheets. As they are not the frame's
        // pending list, pending_volume_id does not change either.
        sheet_record* sheets = nullptr;
        int count = 0;
        if (volume_aux__load_sheets_for_kd_volume(session, frame, i, &sheets, &count, 0, parent)) {
            volume.sheets = sheets;
            volume.sheet_count = count;
            // The array was allocated for exactly this many sheets, so there is no spare room.
            volume.sheet_capacity = count;
        }
    }
}
