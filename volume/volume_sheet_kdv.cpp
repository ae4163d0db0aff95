// Loading a sheet of an internet project: the reduced copy that the zoom
// allows, the background downloads of what is still missing and of the
// next sheet, documents the program does not view, and multi-page PDF
// sheets made volumes of their own.
#include "volume/volume_sheet_set.h"

#include "core/bridge_message_box.h"
#include "core/bridge_volume_fetch.h"
#include "volume/doc_open.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/image_kind.h"
#include "imaging/pdf_fetch_page.h"
#include "imaging/prefetch_bridge.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "volume/bridge_sheet_set.h"
#include "volume/sheet_files.h"
#include "volume/volume_kdv_copy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void trace(session_info* session, int line, const char* text, const char* extra = nullptr)
{
    report__log(session->log_path, __FILE__, line, REPORT_TRACE, text, extra);
}

// An empty path counts as missing without asking the disk. Callers rely on this for copies whose
// path has not been set.
bool exists(const char* path)
{
    struct stat info;
    return path[0] && stat(path, &info) == 0;
}

// The last path element of an address and its extension (no dot).
std::string last_element(const char* url)
{
    std::string text = url;
    // The query is cut off before the slash is looked for, because it may hold slashes itself:
    // "get/plan.pdf?dir=a/b" gives "plan.pdf", where the last slash of the full text would give
    // "b".
    size_t cut = text.find_first_of("?#");
    if (cut != std::string::npos)
        text.resize(cut);
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string extension_of(const char* url)
{
    // Only the last element is searched, so a dot in an earlier part does not count. A name
    // without a dot gives an empty string.
    std::string name = last_element(url);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

// Hands a document the program does not view to the user's choice.
int hand_to_user(session_info* session, frame_info* frame, int volume_index, int index,
                 const sheet_record& sheet, const char* path, wxWindow* parent)
{
    // Name and extension come from the source address, not from the path of the cached copy.
    std::string extension = extension_of(sheet.source_url);
    // Answer 1 passes the fetched copy on under its own name, answer 2 opens the sheet outside the
    // program, and any other answer does nothing.
    int answer = m_open_unhandled_file(extension.c_str(), parent);
    if (answer == 1)
        m_download_external(session, last_element(sheet.source_url).c_str(), extension.c_str(),
                            path, parent);
    else if (answer == 2)
        platform_open_external(session, frame, volume_index, index, extension.c_str(),
                               frame->window, parent);
    // -1 sets this case apart from a loaded sheet (1) and a failed load (0), whatever the user
    // chose.
    return -1;
}

// Asks the speed service for the next sheet and queues the copy that
// `target_div` picks, unless the next sheet is cached already.
void prefetch_next(session_info* session, frame_info* frame, const volume_record& volume,
                   int index, int target_div)
{
    // The next sheet must exist both in the frame's list and in the volume's, since the addresses
    // are asked through the frame and the record is read from the volume.
    if (session->kdv_limited || !session->speed_thread || session->prefetch_disabled ||
        index >= frame->sheet_ct - 1 || index + 1 >= volume.sheet_count)
        return;
    const sheet_record& next = volume.sheets[index + 1];
    char cached[SHEET_PATH_SIZE];
    unsigned char needs_check = 0;
    // Either sign of a cached copy is enough to stop: a nonzero result or a path filled in.
    if (volume_cache__check_cache(session, next.source_url, cached, sizeof cached, &needs_check,
                                  1) ||
        cached[0])
        return;
    char full[SHEET_URL_SIZE], half[SHEET_URL_SIZE], quarter[SHEET_URL_SIZE], sha[65];
    volume_get__speed_urls(session, frame, index + 1, full, half, quarter, sha);
    // The next sheet is picked with the divisor of the current one, so it is fetched for the same
    // zoom. The source address and the suffix together say which copy is queued.
    kdv_copy copy = volume_kdv__choose_copy(target_div, full, half, quarter, next.source_url);
    volume_wx__prefetch(session, next.source_url, copy.url, copy.suffix, nullptr, 0);
}

} // namespace

// Loads one page of a volume that is a single document. Any volume index outside the session's
// list gives 0 before anything is opened.
int load_kdv_volume_file(session_info* session, frame_info* frame, view* v, vector* vec,
                         int volume_index, int page, int peek, sheet_images* target,
                         const init_view* initial)
{
    trace(session, __LINE__, "load_kdv_sheet");
    if (!session->kdv_volumes || volume_index < 0 || volume_index >= session->kdv_volume_count)
        return 0;
    const char* path = session->kdv_volumes[volume_index].doc_path;
    int dpi = image_render_dpi(session->import_ask_dpi, false, session->import_dpi);
    if (target == &v->images)
        return file_load_document_file(session, frame, v, vec, peek, path, page, dpi, initial) ? 1
                                                                                               : 0;
    image__load(session, target, v->sheet_id >= 0, 1.0, path, page, dpi, 0,
                bridge_frame_window(frame->window));
    return image_is_loaded(target) ? 1 : 0;
}

// Returns 1 for a loaded sheet, 0 for a failed load and -1 for a document left to the user. A PDF
// split into sheets returns whatever the split returns. Unlike load_kd_sheet, it finds the sheet
// through the session's volumes by position, not in a list from the caller.
int load_kdv_sheet(session_info* session, int peek, frame_info* frame, view* v,
                   sheet_images* target, vector* vec, int volume_index, int index,
                   int running_number, const init_view* initial)
{
    wxWindow* parent = bridge_frame_window(frame->window);
    int dpi = image_render_dpi(session->import_ask_dpi, false, session->import_dpi);
    trace(session, __LINE__, "load_kdv_sheet, ready to load the sheet");
    volume_record* volume = session->kdv_volumes && volume_index >= 0 &&
                                    volume_index < session->kdv_volume_count
                                ? &session->kdv_volumes[volume_index]
                                : nullptr;
    // As in load_kd_sheet, the view is still untouched when this returns.
    if (!volume || !volume->sheets || index < 0 || index >= volume->sheet_count) {
        trace(session, __LINE__, "load_kdv_sheet returning, invalid sheet_index");
        return 0;
    }
    // A reference into the session's record, because the file time, the digest and the run_image
    // flag are written back to it below.
    sheet_record& sheet = volume->sheets[index];
    v->sheet_index = index;
    v->sheet_id = sheet.sheet_id;
    v->sheet_rotation = sheet.rotation;
    util_strncpy(v->sheet_desc, sheet.description, sizeof v->sheet_desc);
    // In a `spec` volume the sheet id is the page of the shared document; an ordinary sheet has a
    // file of its own and uses page 1.
    int page = volume->spec ? sheet.sheet_id : 1;
    if (volume->spec) {
        load_kdv_volume_file(session, frame, v, vec, volume_index, page, peek, target, initial);
        return 1;
    }
    if (!sheet.source_url[0])
        return 0;

    // The addresses are stored in the target set, as the downloads queued at the end use them
    // again. The digest goes into the sheet record.
    volume_get__speed_urls(session, frame, index, target->full_url, target->half_url,
                           target->quarter_url, sheet.full_res_sha2);
    trace(session, __LINE__, "speed_urls: full_res_url = ", target->full_url);
    trace(session, __LINE__, "      half_res_url = ", target->half_url);
    trace(session, __LINE__, "   quarter_res_url = ", target->quarter_url);
    // The divisor wanted comes from the initial view, while copy.divisor tells which one was
    // really picked; the trace line shows both.
    int target_div = volume_kdv__target_divisor(initial);
    kdv_copy copy = volume_kdv__choose_copy(target_div, target->full_url, target->half_url,
                                            target->quarter_url, sheet.source_url);
    char line[120];
    snprintf(line, sizeof line, "div = %d, target_div = %d, suffix = %s", copy.divisor,
             target_div, copy.suffix);
    trace(session, __LINE__, line);

    // Comes before the fetch, so that a copy already brought in the background for this source and
    // suffix can serve it.
    volume_wx__store_prefetched(session, sheet.source_url, copy.suffix, parent);
    char path[SHEET_PATH_SIZE] = "";
    int64_t file_time = 0;
    volume_get__internet_proj_url(session, sheet.source_url, copy.url, copy.suffix, path,
                                  sizeof path, &file_time, 1, running_number, frame->window,
                                  parent);
    sheet.file_time = (uint64_t)file_time;
    util_strncpy(target->set_source, path, sizeof target->set_source);

    // The kind is judged from the fetched file, not from the extension in the address.
    switch (image_type_of_file(path)) {
    case IMAGE_KIND_PDF:
        if (!session->kdv_pdf_expanded) {
            int pages = 0, oversized = 0;
            uint8_t password = 0;
            pdf_page_info* info = pdf_get_page_info(
                session->pdf2image_path, session->server_cache_path, false, path, false, 1, &pages,
                dpi, &oversized, session->log_path, &password, session->pdf_password, parent);
            // Only the page count is needed, so the block, which belongs to the caller, is
            // released at once.
            free(info);
            // A PDF with several pages ends this load: its pages become sheets of their own, and
            // the split carries on with the same view and initial view. A PDF of one page goes on
            // as an ordinary image.
            if (pages > 1)
                return volume_kdv__expand_pdf_sheets(session, frame, v, vec, volume_index, index,
                                                     peek, initial);
        }
        break;
    case IMAGE_KIND_KDI:
    case IMAGE_KIND_TIFF:
    case IMAGE_KIND_JPEG:
    case IMAGE_KIND_PNG:
    case IMAGE_KIND_BMP:
    case IMAGE_KIND_CALS:
    // A file that cannot be opened stays with the viewable kinds, so it takes the normal path to a
    // failed load and does not bring up the question about foreign documents.
    case IMAGE_KIND_CANNOT_OPEN:
        break;
    default:
        return hand_to_user(session, frame, volume_index, index, sheet, path, parent);
    }

    bool own = target == &v->images;
    bool loaded = false;
    if (path[0]) {
        if (volume_get__fix_cache_file_if_present(session, path, frame->window, parent)) {
            if (own) {
                loaded = file_load_document_file(session, frame, v, vec, peek, path, page, dpi,
                                                 initial);
            } else {
                image__load(session, target, sheet.sheet_id >= 0, 1.0, path, page, dpi, 0,
                            parent);
                loaded = image_is_loaded(target);
            }
        } else {
            // The bad copy is removed and both records of its path are emptied, so the code below
            // neither stores that path nor treats the file as present.
            unlink(path);
            path[0] = 0;
            target->set_source[0] = 0;
            MessageBox_replace("File not valid image->", "Kendavor", MB_OK | MB_ICON_EXCLAMATION,
                               parent);
        }
    }
    if (image_is_loaded(target))
        sheet.run_image = target->from_pdf;
    trace(session, __LINE__, "load_kdv_sheet");
    // A failed fetch or load is a failed load (0): whatever image the set
    // still holds is another sheet's. The copies are still queued below, so
    // that the next try finds them.
    if (!own)
        return loaded ? 1 : 0;

    // Reached only for the view's own set. A load into another set has returned by now, without
    // queueing anything.
    prefetch_next(session, frame, *volume, index, target_div);
    // The reduced copies lie beside the full one under a longer name: "c/plan.pdf" gets
    // "c/plan.pdf.50" for the half and "c/plan.pdf.25" for the quarter. Each name is set only if
    // the service gave an address for that copy.
    if (path[0]) {
        util_strncpy(target->full_path, path, sizeof target->full_path);
        if (target->half_url[0])
            snprintf(target->half_path, sizeof target->half_path, "%s.50", path);
        if (target->quarter_url[0])
            snprintf(target->quarter_path, sizeof target->quarter_path, "%s.25", path);
    }
    if (session->speed_thread) {
        // Decoding is asked for only while the set holds no image.
        int decode = image_is_loaded(target) ? 0 : 1;
        if (target->half_url[0] && !exists(target->half_path))
            volume_wx__prefetch(session, sheet.source_url, target->half_url, ".50", nullptr,
                                decode);
        // When the service gave no address for the full copy, the sheet's own source address is
        // used. A copy already on the disk is not queued again.
        if (!exists(target->full_path))
            volume_wx__prefetch(session, sheet.source_url,
                                target->full_url[0] ? target->full_url : sheet.source_url, "",
                                nullptr, decode);
    }
    return loaded ? 1 : 0;
}

// Loads a sheet into a separate image set with the loader that fits the project. The loaders
// compare `target` with the images of the copied view, so they always treat it as another set; for
// an internet project this also means that no background downloads are queued.
int volume_sheet__load_image(session_info* session, frame_info* frame, view* v,
                             sheet_images* target, vector* vec, int volume_index, int volume_id,
                             sheet_record* sheets, int sheet_count, int index, int full_size,
                             int running_number, wxWindow* parent)
{
    // The caller's view stays as it was: the load writes into a copy.
    view* copy = (view*)malloc(sizeof(view));
    if (!copy)
        return 0;
    // A flat copy: pointers inside it still lead to the caller's data. That is why only the block
    // itself is freed at the end.
    memcpy(copy, v, sizeof(view));
    trace(session, __LINE__, "volume_sheet__load_image, line 950");
    // Zoom 1.0 asks for the full size and 0.2 for a small picture, which lets the internet loader
    // choose a reduced copy.
    init_view initial = {full_size ? 1.0 : 0.2, 0, 0};
    int result;
    // The internet loader finds its sheet by volume_index. The other one uses volume_id and the
    // caller's sheet list, and its bool is turned into 1 or 0.
    if (session->kdv_loaded > 0)
        result = load_kdv_sheet(session, 0, frame, copy, target, vec, volume_index, index,
                                running_number, &initial);
    else
        result = load_kd_sheet(session, 0, frame, copy, target, vec, volume_id, sheets,
                               sheet_count, index, running_number, &initial, parent)
                     ? 1
                     : 0;
    free(copy);
    // A document left to the user (-1) also ends up as 0 here, since no image was loaded.
    if (result != 1)
        return 0;
    trace(session, __LINE__, "volume_sheet__load_image, line 973");
    return 1;
}

void volume_sheet__ensure_half_res_file(session_info*, frame_info*, view* v)
{
    image_write_half_copy(v);
}
