// Loading a sheet into a view's images: the first picture from the
// smallest file that serves the wanted zoom.
#include "imaging/view_load.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/util_string.h"
#include "imaging/image_check.h"
#include "imaging/image_kind.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/pdf_fetch_page.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/scratch_folder.h"
#include "imaging/view_change.h"
#include "imaging/view_log.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/sheet_convert_wx.h"
#include "imaging/wx/view_load_wx.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The trace log path of `s`, or null.
const char* log_of(const session_info* s)
{
    return s ? s->log_path : nullptr;
}

// A failure: a trace line always, the message box only with a window.
bool fail(session_info* s, wxWindow* window, const char* text, const char* path)
{
    // Built once, so the trace and the box show the same text; a null `path` adds nothing.
    std::string message = std::string(text) + (path ? path : "");
    VIEW_LOG(s, REPORT_TRACE, "image__load_file, message: %s", message.c_str());
    if (window)
        MessageBox_replace(message.c_str(), app_title(s ? s->organizer_mode : 0, nullptr),
                           MB_OK | MB_ICON_INFORMATION, window);
    // The fixed false lets a loader report and leave in one statement.
    return false;
}

// Progress text in status field 0 of the main frame, when there is one.
void status(wxWindow* window, const char* text)
{
    // The cast gives null for a window that is not a frame, and that null is passed on.
    if (window)
        bridge_status_text(dynamic_cast<wxFrame*>(window), 0, text);
}

// Writes `path` + `suffix` into a 1,024-byte path field.
void set_path(char* field, const char* path, const char* suffix)
{
    std::string joined = std::string(path) + suffix;
    util_strncpy(field, joined.c_str(), 1024);
}

// Frees a colour run image and its record; null is ignored.
void free_color(rle_rgb_image* image)
{
    if (image) {
        // What the record holds goes first, because it can no longer be reached once the record is
        // freed.
        rle_rgb_image_free(image);
        free(image);
    }
}

// Copies the colour image's size and DPI into `images`.
void size_from_color(sheet_images* images)
{
    // `color_image` must be set; callers test it before coming here.
    images->width = images->color_image->width;
    images->height = images->color_image->height;
    images->dpi = images->color_image->dpi;
}

// A reduced copy decoded at `copy_divisor` must be the full sheet reduced
// by `divisor` (within a pixel of rounding); a copy of another size would
// show the sheet wrongly scaled, so it is refused and the full file serves.
wxImage* fitting_copy(session_info* s, wxImage* copy, int full_w, int full_h, int divisor)
{
    // A full size of 0 means it is not known, and the copy is then taken unchecked.
    if (!copy || full_w <= 0 || full_h <= 0)
        return copy;
    // For a full sheet of 2550 x 3301 and divisor 4 the target is 637 x 825. A copy of 638 x 826
    // is one off each way and kept; one of 1275 x 1650 is 638 too wide and refused.
    int dw = copy->GetWidth() - full_w / divisor;
    int dh = copy->GetHeight() - full_h / divisor;
    if (dw >= -1 && dw <= 1 && dh >= -1 && dh <= 1)
        return copy;
    VIEW_LOG(s, REPORT_TRACE, "reduced copy of the wrong size: %d x %d", copy->GetWidth(),
             copy->GetHeight());
    // This function owns the copy it is given: it either hands it back or deletes it, so callers
    // must use the returned pointer only.
    delete copy;
    return nullptr;
}

// The first existing of the three files, or null.
const char* first_existing(const sheet_images* images)
{
    // The order matters: the full file is the one checked whenever it exists, and a reduced copy
    // only stands in for it.
    const char* paths[] = {images->full_path, images->half_path, images->quarter_path};
    for (const char* p : paths) {
        if (p[0] && image_file_exists_with_suffix(p, ""))
            return p;
    }
    return nullptr;
}

// The other kinds: the toolkit's loaders, then a colour run image.
bool load_through_toolkit(session_info* s, sheet_images* images, wxWindow* window)
{
    rle_rgb_image* color = image_color_from_file_wx(images->full_path);
    if (!color)
        return fail(s, window, "Error loading image file:\n", images->full_path);
    // Reached only with a decoded image, so a failure leaves the size fields as they were.
    images->color_image = color;
    size_from_color(images);
    return true;
}

// A JPEG sheet by the wanted zoom `x`: a reduced image or the whole file.
bool load_jpeg(session_info* s, sheet_images* images, bool name_copies, double x,
               wxWindow* window)
{
    int mono = 0, w = 0, h = 0, dpi = 0, factor = 1;
    const char* header_path = images->full_path;
    bool full_here = image_file_exists_with_suffix(images->full_path, "");
    bool half_here = images->half_path[0] && image_file_exists_with_suffix(images->half_path, "");
    // At least one of the three files exists, as image__load_file has checked, so without full and
    // half the quarter copy is the one left.
    if (!full_here) {
        header_path = half_here ? images->half_path : images->quarter_path;
        factor = half_here ? 2 : 4;
    }
    if (!c_jpeg_read_header(header_path, &mono, &w, &h, &dpi))
        return fail(s, window, "Unable to read jpeg image file:\n", header_path);
    // Scales a reduced copy's header back to the full sheet: a half copy of 1275 x 1650 at 100 DPI
    // is held as 2550 x 3300 at 200.
    images->width = w * factor;
    images->height = h * factor;
    images->dpi = dpi * factor;
    double megapixels = (double)images->width * images->height / 1000000.0;
    // A zoom of 0 or less that is not VIEW_NO_ZOOM sets neither flag, so with the full file here
    // the whole sheet is decoded.
    bool wants_quarter = (x <= 0.25 && x > 0) || x == VIEW_NO_ZOOM;
    // The half route pays only above 20 million pixels. At zoom 0.4 a sheet of 5100 x 3300 (16.8
    // million) is decoded whole, one of 7200 x 4800 (34.6 million) at half size.
    bool wants_half = x > 0.25 && x <= 0.5 && megapixels * 1000000.0 > 20000000.0;
    if (!full_here) {
        // Only reduced copies are here (an internet sheet is fetched at the
        // size its zoom asks for, the rest follows in the background): the
        // copy the zoom allows, else the one there is.
        wants_half = !wants_quarter && half_here;
        // One flag is now set, so the whole-file route, which needs the missing full file, cannot
        // be taken. At zoom 0.2 with only a half copy the quarter route runs and reads that copy
        // with divisor 2.
        wants_quarter = !wants_half;
    } else if (images->dpi <= 9 && megapixels < 20) {
        // Leaves before `image_kind` is set, so the -1 from image__load_file stays; the size is
        // taken again from the decoded image.
        return load_through_toolkit(s, images, window);
    }
    images->image_kind = IMAGE_KIND_JPEG;
    bool have_full = images->full_path[0] != 0;
    wxImage* reduced = nullptr;
    bool reduced_route = true;
    if (wants_quarter) {
        // Names the copies even when no such files exist: image_write_half_copy writes only where
        // `half_path` has a name.
        if (name_copies && have_full) {
            if (!images->quarter_path[0])
                set_path(images->quarter_path, images->full_path, ".25");
            if (!images->half_path[0])
                set_path(images->half_path, images->full_path, ".50");
        }
        // Only a header read from the full file gives a size to check copies against. A size
        // scaled up from a copy proves nothing, so 0 turns the check off.
        int fw = factor == 1 ? w : 0;
        int fh = factor == 1 ? h : 0;
        if (image_file_exists_with_suffix(images->quarter_path, ""))
            reduced = fitting_copy(s, load_jpeg_res(log_of(s), images->quarter_path, 1), fw, fh, 4);
        else if (image_file_exists_with_suffix(images->half_path, ""))
            reduced = fitting_copy(s, load_jpeg_res(log_of(s), images->half_path, 2), fw, fh, 4);
        // Also reached when a copy was refused for its size, so a stale copy costs time but does
        // not fail the load.
        if (!reduced && have_full)
            reduced = load_jpeg_res(log_of(s), images->full_path, 4);
        images->quarter_image = reduced;
    } else if (wants_half) {
        if (name_copies && have_full && !images->half_path[0])
            set_path(images->half_path, images->full_path, ".50");
        if (image_file_exists_with_suffix(images->half_path, ""))
            reduced = fitting_copy(s, load_jpeg_res(log_of(s), images->half_path, 1),
                                   factor == 1 ? w : 0, factor == 1 ? h : 0, 2);
        if (!reduced && have_full)
            reduced = load_jpeg_res(log_of(s), images->full_path, 2);
        images->half_image = reduced;
    } else {
        reduced_route = false;
        // Divisor-free decode into a run image, which serves every zoom and spares
        // image__load_res_needed a later load.
        images->color_image = rle_rgb_image_from_jpeg(images->full_path, nullptr, 0);
    }
    bool ok = reduced_route ? (reduced && reduced->IsOk()) : images->color_image != nullptr;
    if (!ok) {
        // The size came from the header before anything was decoded, so it is taken back when the
        // decode fails.
        images->width = images->height = images->dpi = 0;
        return fail(s, window, "Error loading image file:\n", images->full_path);
    }
    return true;
}

// A KDI sheet: from its ".50" copy for small zooms, else the file itself.
bool load_kdi(session_info* s, sheet_images* images, bool name_copies, double x,
              wxWindow* window)
{
    if (!image_file_exists_with_suffix(images->full_path, ""))
        return false;
    // Unlike a JPEG sheet, a KDI sheet has no quarter route and no pixel threshold: zooms up to
    // 0.5 all ask for the half copy.
    bool wants_half = (x > 0 && x <= 0.5) || x == VIEW_NO_ZOOM;
    if (name_copies && wants_half && images->half_path[0] &&
        image_file_exists_with_suffix(images->half_path, "")) {
        // Read for the sheet's size alone, to check the copy against. It starts as zeros, and if
        // it stays so, fitting_copy takes the copy unchecked.
        raw_image size{};
        kdi_read(1, images->full_path, "", &size, nullptr);
        wxImage* half = fitting_copy(s, load_jpeg_res(log_of(s), images->half_path, 1), size.width,
                                     size.height, 2);
        if (half) {
            images->half_image = half;
            // Size and DPI are the copy's doubled, so an odd full width can come out a pixel off:
            // 2,551 reduced to 1,275 is held as 2,550.
            images->width = half->GetWidth() * 2;
            images->height = half->GetHeight() * 2;
            images->dpi = image_wx_dpi(*half) * 2;
            images->image_kind = IMAGE_KIND_KDI;
            return true;
        }
    }
    // Done without regard to `name_copies`, so that image_write_half_copy has a name to write the
    // reduced copy under.
    if (!images->half_path[0])
        set_path(images->half_path, images->full_path, ".50");
    images->image_kind = IMAGE_KIND_KDI;
    return imag_load_kdi(s, images, images->full_path, window);
}

// A black-and-white TIFF sheet as a mono run image, from the full file or its ".50".
bool load_mono_tiff(session_info* s, sheet_images* images, wxWindow* window)
{
    bool full = image_file_exists_with_suffix(images->full_path, "");
    // The half copy counts only when the full file is missing; with both present the full one is
    // read at any zoom.
    bool half = !full && images->half_path[0] && image_file_exists_with_suffix(images->half_path, "");
    if (!full && !half)
        return fail(s, window, "Image file not found:\n", images->full_path);
    rle_mono_image* mono = rle_mono_image_from_tiff(full ? images->full_path : images->half_path);
    if (!mono)
        return fail(s, window, "Error loading image file:\n", images->full_path);
    // The fields describe the full sheet even when the half copy was read: 1275 x 1650 at 100 DPI
    // becomes 2550 x 3300 at 200. `mono_half` records this, and image__load_res_needed fetches the
    // full file above zoom 0.5.
    int k = full ? 1 : 2;
    images->mono_image = mono;
    images->width = mono->width * k;
    images->height = mono->height * k;
    images->dpi = mono->dpi * k;
    images->mono_half = full ? 0 : 1;
    images->image_kind = IMAGE_KIND_TIFF;
    return true;
}

// A sheet that must be converted first, decoded with the DPI limit of 400.
bool repair(session_info* s, sheet_images* images, wxWindow* window)
{
    std::string text = std::string("Fixing Image and rendering view: ") + images->full_path;
    status(window, text.c_str());
    // Mode 0 asks for no colour search, and source kind 0 sends the file through the image file
    // layer instead of the toolkit's JPEG loader.
    wxImage* fixed = image_load_wx_file(0, 0, nullptr, images->full_path, "", nullptr, nullptr,
                                        400);
    rle_rgb_image* color = nullptr;
    if (fixed && fixed->IsOk())
        color = rle_rgb_image_from_raw(fixed->GetData(), fixed->GetWidth(), fixed->GetHeight(),
                                       24, image_wx_dpi(*fixed));
    // Deleted before the result is tested, so both outcomes release it; deleting null does
    // nothing.
    delete fixed;
    if (!color)
        return fail(s, window, "Unable to fix image file:\n", images->full_path);
    images->color_image = color;
    size_from_color(images);
    return true;
}

// Renders the page into a private scratch folder, decodes it and deletes
// the page files and the folder again, so no page is ever read twice.
bool load_pdf_page(session_info* s, sheet_images* images, int kind, int page, int render_dpi,
                   int render_flag, wxWindow* window)
{
    status(window, "Rendering pdf Page to Image");
    char folder[1024];
    if (!scratch_folder_make(folder, sizeof folder))
        return fail(s, window, "Error reading pdf file:\n", images->full_path);
    std::string base = std::string(folder) + "/pdf2image_tmp";
    const char* converter = s ? s->pdf2image_path : "";
    // A `render_flag` of 3 is split in two: `forced` is true and the flag itself goes on as 0.
    // Other values pass unchanged with `forced` false.
    bool forced = render_flag == 3;
    bool ok = pdf_fetch_page_image(converter, folder, images->full_path, base.c_str(), page, 1,
                                   forced, forced ? 0 : render_flag, render_dpi, 0, nullptr,
                                   nullptr, log_of(s), s ? s->pdf_password : nullptr, window);
    std::string jpg = base + ".jpg";
    std::string tif = base + ".tif";
    // The page comes back under one of two names, and the extension decides its form: ".jpg" gives
    // a colour image, ".tif" a mono one.
    if (ok) {
        status(window, "Loading Page Image and rendering view");
        if (image_file_exists_with_suffix(jpg.c_str(), ""))
            images->color_image = rle_rgb_image_from_jpeg(jpg.c_str(), nullptr, 0);
        else if (image_file_exists_with_suffix(tif.c_str(), ""))
            images->mono_image = rle_mono_image_from_tiff(tif.c_str());
    }
    // Placed after the decoding, which needs the files, and before the result is tested, so a
    // failed page leaves no folder behind either.
    scratch_folder_remove(folder);
    // The outcome is judged by the pointers, not by `ok`, so both must be null on entry or an
    // earlier image would pass for this page. image__load frees them first.
    if (images->mono_image) {
        images->width = images->mono_image->width;
        images->height = images->mono_image->height;
        images->dpi = images->mono_image->dpi;
        images->mono_half = 0;
    } else if (images->color_image) {
        size_from_color(images);
    } else {
        return fail(s, window, "Error reading pdf file:\n", images->full_path);
    }
    images->from_pdf = 1;
    images->image_kind = kind;
    return true;
}

} // namespace

// Decodes any file the toolkit can read into a run image, going through a 24-bit toolkit image
// that is deleted again on each path. Null when the load or the conversion fails; the caller owns
// the result.
rle_rgb_image* image_color_from_file_wx(const char* path)
{
    wxImage* image = image_wx_load_path(path);
    if (!image)
        return nullptr;
    rle_rgb_image* color = nullptr;
    if (image->IsOk())
        color = rle_rgb_image_from_raw(image->GetData(), image->GetWidth(), image->GetHeight(), 24,
                                       image_wx_dpi(*image));
    delete image;
    return color;
}

// Decodes a JPEG reduced by `divisor` into a new toolkit image the caller deletes, or gives null.
// It takes a log path instead of a session, so it also works without one.
wxImage* load_jpeg_res(const char* log_path, const char* path, int divisor)
{
    view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "load_jpeg_res, div = %d, image_path = %s",
             divisor, path);
    int mono = 0, w = 0, h = 0, dpi = 0, bits = 0;
    unsigned char* pixels = c_jpeg_read_file(path, divisor, &mono, &w, &h, &dpi, &bits);
    if (!pixels) {
        view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "jpeg_read_file returned null");
        return nullptr;
    }
    // The file states the DPI of its stored size, so the reduced image needs it divided: 300 at
    // divisor 2 becomes 150. Whole-number division turns 150 at divisor 4 into 37.
    if (divisor != 1)
        dpi /= divisor;
    wxImage* image = image_raw_2_wx(pixels, false, w, h, dpi, bits);
    // The pixels are released here for both outcomes of the conversion.
    free(pixels);
    if (!image) {
        view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "image_raw_2_wx returned null");
        return nullptr;
    }
    if (!image->IsOk()) {
        view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "image IsOk failed");
        delete image;
        return nullptr;
    }
    view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "load_jpeg_res returning success");
    return image;
}

// Runs the file check and hands back its verdict, with the kind, DPI and mono flag for callers
// that want them. These outputs are set whatever the verdict, so the verdict has to be looked at
// first.
int image__check_wx(const char* log_path, const char* path, const char* data_folder, bool reduce,
                    bool* mono, int* kind, int* dpi, char* message, int message_size,
                    int dpi_limit)
{
    view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "image__check_wx called: %s", path);
    // Takes the place of the stricter level image__load has set and stays in force after the
    // return, until image__load sets Warning at its end.
    wxLog::SetLogLevel(wxLOG_Error);
    // `mono` works both ways: its value on entry is passed to the check, so the caller must set it
    // beforehand.
    bool black_white = mono ? *mono : false;
    int k = 0, compression = 0, w = 0, h = 0, d = 0;
    double factor = 1;
    int verdict = image_check_file(path, data_folder ? data_folder : "", reduce, &k, &black_white,
                                   &compression, &w, &h, &d, message, message_size, &factor,
                                   dpi_limit);
    if (mono)
        *mono = black_white;
    if (kind)
        *kind = k;
    if (dpi)
        *dpi = d;
    return verdict;
}

bool imag_load_kdi(session_info* s, sheet_images* images, const char* path, wxWindow* window)
{
    rle_rgb_image* color = nullptr;
    int verdict = kdi_read(2, path, "", nullptr, &color);
    // A verdict of 4 is a failure even if an image came back, so that image is freed instead of
    // being shown.
    if (verdict == 4 || !color) {
        free_color(color);
        if (window)
            fail(s, window, "Error loading image file:\n", path);
        else
            VIEW_LOG(s, REPORT_TRACE, "imag_load_kdi failed: %s", path);
        return false;
    }
    images->color_image = color;
    size_from_color(images);
    VIEW_LOG(s, REPORT_TRACE, "imag_load_kdi");
    return true;
}

// Checks one existing file of the sheet, then sends the load to the reader its verdict and kind
// call for. It frees nothing that `images` holds, so the caller must start from empty images, as
// image__load does.
bool image__load_file(session_info* s, sheet_images* images, bool name_copies, double wanted_zoom,
                      int page, int render_dpi, int render_flag, wxWindow* window)
{
    VIEW_LOG(s, REPORT_TRACE, "image__load_file top");
    // Stays -1 for sheets that come in through the toolkit or through repair, since neither sets a
    // kind.
    images->image_kind = -1;
    const char* checked = first_existing(images);
    if (!checked)
        return fail(s, window, "Image file not found:\n", images->full_path);
    bool mono = false;
    int kind = 0, dpi = 0;
    char message[80] = "";
    int verdict = image__check_wx(log_of(s), checked, "", false, &mono, &kind, &dpi, message,
                                  sizeof message, 400);
    if (verdict == IMAGE_CHECK_REFUSED) {
        // A header declaring more than the file holds or the program reads
        // says so under the file's name.
        char why[256];
        // The message names the sheet by its full path, while the reason is read from the file
        // that was checked, which may be a reduced copy.
        std::string refused = images->full_path;
        if (image_size_refused(checked, why, sizeof why))
            refused += std::string("\n") + why;
        return fail(s, window, "File not valid Image:\n", refused.c_str());
    }
    // Cleared for all routes; load_pdf_page sets it to 1 once a page has loaded.
    images->from_pdf = 0;
    // The PDF and convert verdicts are handled before the kind is looked at, because such files
    // cannot go to the readers below as they are.
    if (verdict == IMAGE_CHECK_PDF)
        return load_pdf_page(s, images, kind, page, render_dpi, render_flag, window);
    if (verdict == IMAGE_CHECK_CONVERT)
        return repair(s, images, window);
    status(window, "Loading sheet Image and rendering view");
    if (kind == IMAGE_KIND_JPEG)
        return load_jpeg(s, images, name_copies, wanted_zoom, window);
    if (kind == IMAGE_KIND_KDI)
        return load_kdi(s, images, name_copies, wanted_zoom, window);
    // A TIFF that is not mono falls through to the toolkit, since the mono reader is only for
    // black and white.
    if (kind == IMAGE_KIND_TIFF && mono)
        return load_mono_tiff(s, images, window);
    return load_through_toolkit(s, images, window);
}

// Replaces whatever `images` holds by the sheet at `path`. It returns nothing: after a failure the
// images are freed and all three paths empty, which is how a caller can tell.
void image__load(session_info* s, sheet_images* images, bool name_copies, double wanted_zoom,
                 const char* path, int page, int render_dpi, int render_flag, wxWindow* window)
{
    // Keeps the toolkit's own messages down during the load. Both ways out set Warning again, and
    // a new return must do the same.
    wxLog::SetLogLevel(wxLOG_FatalError);
    VIEW_LOG(s, REPORT_TRACE, "image__load top");
    // The loaders assign image pointers without freeing, so the old images have to go first.
    image__free(images);
    VIEW_LOG(s, REPORT_TRACE, "image__load, back from image__free");
    // `path` must not point into `images`, or its text would be wiped here before it is used.
    images->full_path[0] = images->half_path[0] = images->quarter_path[0] = 0;
    if (image_file_exists_with_suffix(path, ""))
        util_strncpy(images->full_path, path, sizeof images->full_path);
    if (image_file_exists_with_suffix(path, ".50"))
        set_path(images->half_path, path, ".50");
    if (image_file_exists_with_suffix(path, ".25"))
        set_path(images->quarter_path, path, ".25");
    // With no file found the asked name is still kept, so the failure message can say which file
    // is missing.
    if (!images->full_path[0] && !images->half_path[0] && !images->quarter_path[0])
        util_strncpy(images->full_path, path ? path : "", sizeof images->full_path);
    if (image__load_file(s, images, name_copies, wanted_zoom, page, render_dpi, render_flag,
                         window)) {
        if (images->mono_image) {
            images->is_mono = 1;
        } else {
            // A reduced image counts as mono only when its options give one sample of one bit.
            // GetOptionInt returns 0 for an option that is not set, and with neither reduced
            // image, as after a full colour load, the flag is 0.
            const wxImage* small = images->half_image ? images->half_image : images->quarter_image;
            images->is_mono = small && small->GetOptionInt("SamplesPerPixel") == 1 &&
                              small->GetOptionInt("BitsPerSample") == 1;
        }
        wxLog::SetLogLevel(wxLOG_Warning);
        VIEW_LOG(s, REPORT_TRACE, "image__load bottom");
        return;
    }
    // Nothing half-loaded stays behind a failure.
    image__free(images);
    images->full_path[0] = images->half_path[0] = images->quarter_path[0] = 0;
    wxLog::SetLogLevel(wxLOG_Warning);
}
