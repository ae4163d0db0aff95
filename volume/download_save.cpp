// Saving downloaded documents: fetching one, writing a plan sheet in the
// chosen form, and adding it to a combined PDF.
#include "volume/download_files.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/pdf_page_info.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_path.h"
#include "core/util_process_figures.h"
#include "core/util_string.h"
#include "imaging/image_check.h"
#include "imaging/image_dither.h"
#include "imaging/image_kind.h"
#include "imaging/image_load.h"
#include "imaging/image_rotate.h"
#include "imaging/jpeg_codec.h"
#include "imaging/pdf_fetch_page.h"
#include "imaging/pdf_writer.h"
#include "imaging/tiff_image.h"
#include "imaging/view_load.h"
#include "volume/sheet_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Fetches a volume's or sheet's document from the server, then stores it in the form chosen in
// session->download_type or adds it as a page to an open PDF. volume_aux__download_file yields a
// local path, which the caller hands on to volume_aux__save_download_sheet or
// volume_aux__add_pdf_page. Both look at the kind of the file and take PDFs through
// volume_aux__pdf_to_image when an image is needed. Saving works on a base path without extension,
// to which the helpers add a suffix and a free number just before writing. Pixel buffers belong to
// the function that loaded them and are released there with free().
const char* const SOURCE = "volume_aux";
const int DOWNLOAD_DPI_LIMIT = 400;
const int SPECIAL_ACCOUNT = 1307;  // keeps an image copy of every sheet saved as PDF

void trace(const session_info* session, int line, const char* message, const char* extra = nullptr)
{
    // Reads the log path straight from the session, so callers must have ruled out a null session
    // first.
    report__log(session->log_path, SOURCE, line, 7, message, extra);
}

bool is_image_kind(int kind)
{
    // PDF is left out on purpose: both callers treat it apart. A kind that is neither is copied
    // unchanged when saving and refused as a page of a combined PDF.
    return kind == IMAGE_KIND_KDI || kind == IMAGE_KIND_TIFF || kind == IMAGE_KIND_JPEG ||
           kind == IMAGE_KIND_PNG || kind == IMAGE_KIND_BMP || kind == IMAGE_KIND_CALS;
}

// Copies `source` to the free name of `base` + `suffix`. 1 when complete.
int copy_unique(const std::string& base, const char* suffix, const char* source)
{
    // The search for a free name overwrites its argument, so it works on a copy and the caller's
    // base stays usable for a second file.
    char path[1024];
    util_strncpy(path, base.c_str(), sizeof path);
    return volume_aux__unique_path(path, sizeof path, suffix) && util_copy_file(path, source) == 1;
}

// "." and the extension of `path`, or "".
std::string dot_extension(const char* path)
{
    const char* ext = util_extension(path);
    // The suffix carries its own dot so that a file without an extension gets none at all, not a
    // lone dot at its end.
    return ext && *ext ? std::string(".") + ext : std::string();
}

// A raw image loaded, turned black and white unless it is, and turned.
// Pixels (free()) of *bits 1 or 8, or null.
unsigned char* load_mono(const char* path, const char* work_folder, int rotation, int* width,
                         int* height, int* dpi, int* bits)
{
    bool black_white = false;
    unsigned char* pixels = image_load_raw(IMAGE_SEARCH_NONE, nullptr, path, work_folder,
                                           &black_white, width, height, dpi, bits,
                                           DOWNLOAD_DPI_LIMIT);
    if (!pixels)
        return nullptr;
    // One-bit pixels need no dithering. Dithering changes the buffer in place and leaves *bits as
    // it was, so the writer must be given *bits and not a fixed 1.
    if (*bits != 1 && !image_dither_mono(*width, *height, pixels, *bits)) {
        free(pixels);
        return nullptr;
    }
    // Brings any rotation, negative ones included, into 0 to 3: -1 becomes 3 and 5 becomes 1. A
    // plain % would keep the minus sign.
    int turn = ((rotation % 4) + 4) % 4;
    if (turn) {
        // Rotation returns a new buffer and gets width and height by pointer, as a quarter turn
        // swaps them. The old buffer is freed even when this fails, and the null is then passed on
        // to the caller.
        unsigned char* turned = image_rotate_raw(pixels, width, height, *dpi, *bits, turn);
        free(pixels);
        pixels = turned;
    }
    return pixels;
}

// The sheet as a Group 4 TIFF at the free ".tif" name of `base`.
int save_mono_tiff(const std::string& base, const char* image_path, const char* work_folder,
                   int rotation)
{
    char path[1024];
    util_strncpy(path, base.c_str(), sizeof path);
    if (!volume_aux__unique_path(path, sizeof path, ".tif"))
        return 0;
    // A sheet that is already a Group 4 TIFF and needs no turn is copied byte for byte, which
    // spares decoding and encoding it again.
    if (rotation % 4 == 0 && image_is_g4_tiff(image_path, work_folder))
        return util_copy_file(path, image_path) == 1;
    int width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels = load_mono(image_path, work_folder, rotation, &width, &height, &dpi, &bits);
    if (!pixels)
        return 0;
    bool ok = c_tiff_write_g4(path, nullptr, width, height, dpi, bits, 0, pixels);
    free(pixels);
    return ok ? 1 : 0;
}

// The working folder of conversions, with a trailing separator.
const char* work_folder_of(const session_info* session)
{
    // Points into the session's own text, so the caller must not free it.
    return session->tmp_zip_path[0] ? session->tmp_zip_path : session->server_cache_path;
}

// The PDF one sheet is saved as, and the special account's image copy.
int save_sheet_pdf(session_info* session, const std::string& base, int rotation,
                   const char* page_title, const char* image_path, const char* extension)
{
    char path[1024];
    util_strncpy(path, base.c_str(), sizeof path);
    if (!volume_aux__unique_path(path, sizeof path, ".pdf"))
        return 0;
    // Rotation is passed on as it came; volume_aux__image_to_pdf reduces it to 0 to 3 itself.
    int ok = volume_aux__image_to_pdf(session->organizer_mode, session->version, rotation,
                                      page_title, image_path, work_folder_of(session), path);
    // The image copy is an extra: whether it succeeds does not change the result, which stands for
    // the PDF alone.
    if (ok && session->user_id == SPECIAL_ACCOUNT &&
        (session->project_kind == 3 || session->project_kind == 4)) {
        char folder[1024];
        util_strncpy(folder, base.c_str(), sizeof folder);
        std::string name = util_file_name(base.c_str());
        util_cut_to_folder(folder);
        // For the base "/d/Job/A1" the copy goes to "/d/Job/TIFF/A1" plus its extension. The name
        // is taken from `base`, not from the numbered PDF path, so the copy gets a number of its
        // own.
        std::string copy_base = std::string(folder) + "TIFF/" + name;
        util_mkdir_for_file(copy_base.c_str());
        // A turned sheet has to be decoded and written anew as ".tif" or ".jpg"; an unturned one
        // keeps its bytes and its original extension.
        if (rotation % 4 != 0)
            volume_aux__convert_image(rotation, image_path, work_folder_of(session),
                                      copy_base.c_str());
        else
            copy_unique(copy_base, extension, image_path);
    }
    return ok;
}

} // namespace

// Returns 1 with the local file in `path`, or 0 with `path` empty. `address`, when given, must
// hold SHEET_URL_SIZE bytes and keeps the document's address even if the fetch then fails.
int volume_aux__download_file(session_info* session, int volume_index, int sheet_index,
                              int progress_number, char* address, char* path, int path_size,
                              wxFrame* frame, wxWindow* parent)
{
    if (!session || !path || path_size < 1)
        return 0;
    path[0] = 0;
    if (address)
        address[0] = 0;
    char figures[120];
    snprintf(figures, sizeof figures, "top of download file, free memory = %g, file handles = %d",
             util_memory_load(), util_handle_count());
    trace(session, __LINE__, figures);
    // These cases end without a message to the user; only a missing address or a failed fetch
    // brings one up.
    if (session->kdv_limited || !session->kdv_volumes || volume_index < 0 ||
        volume_index >= session->kdv_volume_count)
        return 0;
    volume_record& volume = session->kdv_volumes[volume_index];
    bool spec = volume.spec != 0;
    sheet_record* sheet = nullptr;
    // A volume with `spec` set is one document with its own address, so `sheet_index` is not
    // looked at. For others a bad index leaves `sheet` null and the address empty, which ends in
    // the message below.
    if (!spec && volume.sheets && sheet_index >= 0 && sheet_index < volume.sheet_count)
        sheet = &volume.sheets[sheet_index];
    const char* url = spec ? volume.source_url : (sheet ? sheet->source_url : "");
    std::string caption = app_title(session->organizer_mode, "Download");
    if (!url[0]) {
        trace(session, __LINE__, "Un-Expected error");
        MessageBox_replace(spec ? "Un-Expected error 12 in volume_download"
                                : "Un-Expected error 13 in volume_download",
                           caption.c_str(), MB_OK | MB_ICON_INFORMATION, parent);
        return 0;
    }
    if (address)
        util_strncpy(address, url, SHEET_URL_SIZE);
    int64_t file_time = 0;
    volume_get__internet_proj_url(session, url, url, nullptr, path, path_size, &file_time, 1,
                                  progress_number, frame, parent);
    // Success is judged by the path filled in and the file being there, not by a return value. A
    // file of 0 bytes passes.
    if (path[0] && util_file_size(path) >= 0) {
        // The time goes into the record the address came from. `sheet` cannot be null here, since
        // without it the address would have been empty.
        if (spec)
            volume.file_time = (uint64_t)file_time;
        else
            sheet->file_time = (uint64_t)file_time;
        return 1;
    }
    // The fetch may have filled in a path without a file behind it; callers must not see that.
    path[0] = 0;
    // A cancelled download ends quietly, without being reported as a file missing on the server.
    if (yield_check_cancel())
        return 0;
    trace(session, __LINE__, "volume_get__internet_proj_url failed:", url);
    std::string message = std::string("File not found on server:\n") + url;
    MessageBox_replace(message.c_str(), caption.c_str(), MB_OK | MB_ICON_INFORMATION, parent);
    return 0;
}

// `target_name` comes without an extension; `extension` includes its dot and is used where the
// file is copied unchanged. Returns nonzero when the sheet was stored.
int volume_aux__save_download_sheet(session_info* session, const char* extension,
                                    const char* target_name, int rotation,
                                    const char* page_title, const char* image_path)
{
    if (!session || !target_name || !image_path)
        return 0;
    // Cleared before the first exit that follows, so a refused target leaves no reason from an
    // earlier sheet.
    session->download_failure[0] = 0;
    char target[1024];
    if (!volume_aux__download_target(session, target_name, target, sizeof target)) {
        trace(session, __LINE__, "download target outside the download folder:", target_name);
        return 0;
    }
    util_mkdir_for_file(target);
    trace(session, __LINE__, "saving download sheet:", target);
    std::string base = target;
    const char* original = extension ? extension : "";
    const char* work = work_folder_of(session);
    int type = session->download_type;
    // The kind found for the file decides the branch, not the extension passed in.
    int kind = image_type_of_file(image_path);
    int ok = 0;
    // Reset after the folders are made, as that may set errno too; a leftover value would be
    // reported as the reason of a later failure.
    errno = 0;
    if (is_image_kind(kind)) {
        if (type == DOWNLOAD_SHEET_PDF) {
            ok = save_sheet_pdf(session, base, rotation, page_title, image_path, original);
        } else if (type == DOWNLOAD_MONO_TIFF) {
            ok = save_mono_tiff(base, image_path, work, rotation);
        } else if (type == DOWNLOAD_ORIGINAL && (rotation % 4 != 0 || kind == IMAGE_KIND_KDI)) {
            // The original is re-encoded only when it must be turned or is a KDI file, and then
            // ends as ".tif" or ".jpg". In other cases the copy below keeps its bytes.
            ok = volume_aux__convert_image(rotation, image_path, work, base.c_str());
        } else {
            // Also taken by download types that none of the tests above names.
            ok = copy_unique(base, original, image_path);
        }
    } else if (kind == IMAGE_KIND_PDF && type >= DOWNLOAD_ORIGINAL && type <= DOWNLOAD_SHEET_PDF) {
        if (type == DOWNLOAD_SHEET_PDF) {
            // The document is a PDF already, so it is copied whole with all its pages.
            ok = copy_unique(base, ".pdf", image_path);
        } else {
            // Null here is not yet a failure: a PDF with several pages or a password cannot become
            // one image, so the PDF itself is stored under its original extension.
            const char* image = volume_aux__pdf_to_image(session, image_path);
            ok = image ? copy_unique(base, dot_extension(image).c_str(), image)
                       : copy_unique(base, original, image_path);
        }
    } else {
        ok = copy_unique(base, original, image_path);
    }
    if (!ok) {
        // Read before the size check, whose stat may set it.
        const int error = errno;
        // `target` is the base path without suffix or number, while the size is that of the
        // source, the amount that had to be stored.
        volume_aux__note_store_failure(session, target, error, util_file_size(image_path));
        trace(session, __LINE__, "saving the download sheet failed:", target);
        trace(session, __LINE__, "reason:", session->download_failure);
    }
    return ok;
}

// Adds one page to a writer that the caller opened and must close. It does nothing unless the
// download type is DOWNLOAD_VOLUME_PDF, and returns 0 when no page was added.
int volume_aux__add_pdf_page(session_info* session, pdf_writer* writer, int rotation,
                             const char* page_title, const char* image_path)
{
    if (!session || !writer || !image_path || session->download_type != DOWNLOAD_VOLUME_PDF)
        return 0;
    int kind = image_type_of_file(image_path);
    const char* image = image_path;
    // The image lies in a temporary file that the next conversion reuses, so it has to be loaded
    // before another PDF is handled.
    if (kind == IMAGE_KIND_PDF)
        image = volume_aux__pdf_to_image(session, image_path);
    else if (!is_image_kind(kind))
        return 0;
    if (!image)
        return 0;
    // The pixels are not turned here; the writer receives the number of turns, reduced to 0 to 3.
    const int turns = ((rotation % 4) + 4) % 4;
    int width = 0, height = 0, dpi = 0, bits = 0;
    // A black-and-white sheet goes to the Group 4 encoder as it is read,
    // never expanded to colour on the way.
    if (unsigned char* rows = image_load_mono_rows(image, work_folder_of(session), &width, &height,
                                                   &dpi, DOWNLOAD_DPI_LIMIT)) {
        int ok = pdf_writer_add_mono_page(writer, rows, (uint32_t)width, (uint32_t)height,
                                          (uint32_t)dpi, turns, page_title);
        // Freed straight after the page is added, on both ways through, so the writer must be done
        // with the pixels when it returns.
        free(rows);
        return ok;
    }
    // Reached when the sheet could not be read as black-and-white rows. It is loaded again as RGB,
    // which is why 24 bits are given to the writer whatever `bits` says.
    bool black_white = false;
    unsigned char* pixels = image_load_raw_rgb(IMAGE_SEARCH_NONE, nullptr, image,
                                               work_folder_of(session), &black_white, &width,
                                               &height, &dpi, &bits, DOWNLOAD_DPI_LIMIT);
    if (!pixels)
        return 0;
    int ok = pdf_writer_add_page(writer, pixels, (uint32_t)width, (uint32_t)height, 24, black_white,
                                 (uint32_t)dpi, turns, page_title);
    free(pixels);
    return ok;
}

// Renders a one-page PDF into an image file in the cache folder and returns its path, or null. The
// path sits in a static buffer: it holds until the next call, must not be freed, and the function
// must not run on two threads at once.
const char* volume_aux__pdf_to_image(session_info* session, const char* pdf_path)
{
    static char result[1024];
    result[0] = 0;
    if (!session || !pdf_path)
        return nullptr;
    // Just the black-and-white TIFF download asks for a mono rendering; a sheet for a combined PDF
    // is rendered without it, and the resolution follows that choice.
    bool mono = session->download_type == DOWNLOAD_MONO_TIFF;
    int dpi = image_render_dpi(session->import_ask_dpi != 0, mono, session->import_dpi);
    int count = 0, first_oversized = 0;
    uint8_t password_needed = 0;
    pdf_page_info* pages = pdf_get_page_info(session->pdf2image_path, session->server_cache_path,
                                             false, pdf_path, false, 0, &count, dpi,
                                             &first_oversized, session->log_path,
                                             &password_needed, nullptr, nullptr);
    free(pages);
    if (!pages || count != 1 || password_needed)
        return nullptr;
    // The cache path must end in a separator, since the name is appended directly. The fixed name
    // means that each conversion writes to the same place.
    std::string base = std::string(session->server_cache_path) + "pdf2image_tmp";
    if (!pdf_fetch_page_image(session->pdf2image_path, session->server_cache_path, pdf_path,
                              base.c_str(), 1, 1, mono, 0, dpi, 1, nullptr, nullptr,
                              session->log_path, nullptr, nullptr))
        return nullptr;
    // The renderer picks the format, so the result is looked up by suffix; if several files exist,
    // the first in this order is taken.
    for (const char* suffix : {".tif", ".jpg", ".kdi"}) {
        std::string candidate = base + suffix;
        if (util_file_size(candidate.c_str()) >= 0) {
            util_strncpy(result, candidate.c_str(), sizeof result);
            return result;
        }
    }
    return nullptr;
}

// Writes the image anew, turned as asked, as ".tif" or ".jpg" at a free name of `target_base`. The
// content decides the format, so the caller cannot know the extension beforehand.
int volume_aux__convert_image(int rotation, const char* image_path, const char* work_folder,
                              const char* target_base)
{
    if (!image_path || !target_base)
        return 0;
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels = image_load_raw(IMAGE_SEARCH_COLOR, nullptr, image_path, work_folder,
                                           &black_white, &width, &height, &dpi, &bits,
                                           DOWNLOAD_DPI_LIMIT);
    if (!pixels)
        return 0;
    // Black-and-white content may be stored with more than one bit per pixel. It still counts as
    // mono, but is dithered to two levels before it goes to the Group 4 writer.
    bool mono = bits == 1 || black_white;
    if (mono && bits != 1 && !image_dither_mono(width, height, pixels, bits)) {
        free(pixels);
        return 0;
    }
    int turn = ((rotation % 4) + 4) % 4;
    if (turn) {
        unsigned char* turned = image_rotate_raw(pixels, &width, &height, dpi, bits, turn);
        free(pixels);
        pixels = turned;
        if (!pixels)
            return 0;
    }
    char path[1024];
    util_strncpy(path, target_base, sizeof path);
    int ok = 0;
    // The name is looked for only after loading and turning have succeeded, and the suffix must
    // match the writer chosen next.
    if (volume_aux__unique_path(path, sizeof path, mono ? ".tif" : ".jpg")) {
        ok = mono ? (c_tiff_write_g4(path, nullptr, width, height, dpi, bits, 0, pixels) ? 1 : 0)
                  : c_jpeg_write_file(path, width, height, dpi, pixels, bits);
    }
    free(pixels);
    return ok;
}
