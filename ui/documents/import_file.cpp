// One document into sheet files (see import_file.h).
#include "ui/documents/import_file.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_path.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/wx/util_text_wx.h"
#include "imaging/color_regions.h"
#include "imaging/image_check.h"
#include "imaging/image_kind.h"
#include "imaging/jpeg_exif.h"
#include "imaging/kdi_format.h"
#include "imaging/tiff_image.h"
#include "imaging/view_load.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/sheet_convert_wx.h"
#include "ui/documents/pdf_read.h"
#include "volume/download_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/statusbr.h>

namespace {

const char* const CAPTION = "Kendavor Import Documents";

// Colour images above this many pixels are not decoded whole into memory
// here (a 60,000-pixel square scan would need 10 GB); they take the routes
// a failed load takes.
const long long WHOLE_LOAD_PIXELS = 400LL * 1000 * 1000;

void trace(const session_info* s, int line, const char* text, const char* extra = nullptr)
{
    report__log(s->log_path, "volume_import", line, 7, text, extra);
}

// Only `text` is translated. The path is joined on as it is, so a text that should have it on a
// line of its own ends with a line feed.
void tell(const char* text, const std::string& path, wxWindow* parent,
          const char* caption = CAPTION)
{
    std::string message = std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str()) + path;
    MessageBox_replace(message.c_str(), caption, MB_OK | MB_ICON_INFORMATION, parent);
}

// The list is released with free, and the pointer and the count are cleared together, so a caller
// finds no pages after a failure. Calling it without a list does no harm, as free accepts null.
void drop_pages(import_file_call* call)
{
    free(call->pages);
    call->pages = nullptr;
    call->page_count = 0;
}

// A negative size is taken as a missing file; an empty file counts as existing.
bool exists(const std::string& path)
{
    return util_file_size(path.c_str()) >= 0;
}

// Null when the window is null or no frame, so callers must be ready for that.
wxFrame* frame_of(wxWindow* window)
{
    return dynamic_cast<wxFrame*>(window);
}

// The nightly idle close must not strike while an import runs: the last
// input is put a day ahead, and back to now on every way out.
struct idle_hold {
    session_info* s;
    explicit idle_hold(session_info* session) : s(session)
    {
        s->last_input_time = (int64_t)time(nullptr) + 86400;
    }
    ~idle_hold() { s->last_input_time = (int64_t)time(nullptr); }
};

// An unknown kind gives an empty extension, and the target name then has none.
const char* extension_of_kind(int kind)
{
    switch (kind) {
    case IMAGE_KIND_KDI: return ".kdi";
    case IMAGE_KIND_TIFF: return ".tif";
    case IMAGE_KIND_JPEG: return ".jpg";
    case IMAGE_KIND_PNG: return ".png";
    default: return "";
    }
}

// A dot counts only in the last path part: "/a/plan.tif" becomes "/a/plan", while "/a.b/plan"
// stays whole because its dot lies before the last slash.
std::string without_extension(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::string name_of(const std::string& path)
{
    return util_file_name(path.c_str());
}

// Hashes the finished file, so it must be called after the file is written. The size field has 32
// bits: a failed or empty read, and sizes from 2,147,483,647 bytes up, are stored as 0.
void fill_from_pdf(pdf_page_info* page, const std::string& path)
{
    long long size = util_sha1_file_hex(path.c_str(), page->image_sha1);
    page->image_size = size > 0 && size < 0x7fffffffLL ? (int32_t)size : 0;
}

void set_title(pdf_page_info* page, const wxString& name)
{
    util_strncpy(page->title, name.utf8_str(), sizeof page->title);
}

void set_file_name(pdf_page_info* page, const std::string& name)
{
    util_strncpy(page->import_text, name.c_str(), sizeof page->import_text);
}

// ---- a PDF ---------------------------------------------------------------

bool import_pdf(session_info* s, import_file_call* c, const std::string& source)
{
    wxWindow* parent = c->parent;
    int dpi = image_render_dpi(c->dpi_300_max, c->force_mono, s->import_dpi);
    int too_large = 0;
    uint8_t password = 0;
    std::string reason;
    // The page list belongs to the call record from here on; on success it is left there for the
    // caller, who frees it.
    c->pages = pdf_get_page_info(s->pdf2image_path, s->server_cache_path, c->quiet, source.c_str(),
                                 c->force_mono, c->no_kdi ? 1 : 0, &c->page_count, dpi, &too_large,
                                 s->log_path, &password, s->pdf_password, parent, &reason);
    if (too_large > 0) {
        wxString text = wxString::Format(
            wxGetTranslation("Error, page %d exceeds 52x40 inches maximum page size:\n"), too_large);
        tell(text.utf8_str(), source, parent, "Kendavor");
        return false;
    }
    // This is a true return without pages: the caller must look at password_needed before taking
    // true as an import. The test comes before the one for missing pages, which would report a
    // read error instead.
    if (password) {
        drop_pages(c);
        c->password_needed = true;
        return true;
    }
    if (!c->pages || c->page_count < 1) {
        drop_pages(c);
        // The converter knows why (not a PDF, a page over its pixel
        // budget, ...): its words go under the file's name.
        tell("Error reading PDF file:\n", reason.empty() ? source : source + "\n" + reason,
             parent);
        return false;
    }
    // The flag lives in the call record and import_file does not clear it, so files imported with
    // the same record warn once. Format 2 is left out because its pages are stored as PDF pages
    // and not rendered here.
    if (!c->scaled_warned && s->plan_format != 2) {
        for (int i = 0; i < c->page_count; i++)
            if (c->pages[i].scaled) {
                tell("One or more sheets were automatically scaled down\n(because they were "
                     "comically large)\n\nVerify scale with a Known Distance.",
                     "", parent);
                c->scaled_warned = true;
                break;
            }
    }
    // Folder and name are joined without a separator, so dest_folder must end with a slash.
    const std::string base = std::string(c->dest_folder) + c->base_name;

    // Format 2 stores one PDF for each page. Format 1, further down, renders the pages and wraps
    // each image in a PDF; other formats keep the images.
    if (s->plan_format == 2) {
        for (int i = 0; i < c->page_count; i++) {
            std::string name = import_sheet_file_name(c->base_name, c->sheet_number, ".pdf");
            std::string target = std::string(c->dest_folder) + name;
            // A PDF of one page is copied whole and needs no splitting.
            if (c->page_count == 1) {
                util_unlink(target.c_str());
                if (!util_copy_file(target.c_str(), source.c_str())) {
                    trace(s, __LINE__, "Unable to load copy file");
                    tell("Unable to copy file:\n", source, parent);
                    return false;
                }
            } else {
                wxString progress = wxString::Format(
                    wxGetTranslation("Separating PDF plan sheet, %d of %d"), i + 1, c->page_count);
                bridge_status_text_now(frame_of(parent), progress.utf8_str());
                // A leftover of the same name must go first, or the test for the target below
                // could pass on the old file after a failed split.
                util_unlink(target.c_str());
                if (!pdf_split_page(s->pdf2image_path, s->server_cache_path, source.c_str(),
                                    target.c_str(), i + 1, s->log_path, s->pdf_password, parent) ||
                    !exists(target)) {
                    drop_pages(c);
                    tell("Unable to separate pdf plan sheet:\n", source, parent);
                    return false;
                }
            }
            set_title(&c->pages[i], volume_import_name_pages(c->page_count, i, &c->pages[i],
                                                             c->several_files, c->source_name));
            set_file_name(&c->pages[i], name);
            // Needs the target in place, since it reads the size and the hash from it.
            fill_from_pdf(&c->pages[i], target);
            // Runs on over the pages: a PDF of 3 pages starting at sheet 7 takes 7, 8 and 9 and
            // leaves 10 for whatever comes next.
            c->sheet_number++;
        }
        return true;
    }

    // Format 1 wraps its images in PDFs afterwards, so it rules out KDI files just as no_kdi does.
    const bool no_kdi = c->no_kdi || s->plan_format == 1;
    // Renders all pages in one call, numbered from the present sheet number. That number must not
    // move before the loop below, which rebuilds the same file names from it one by one.
    if (!pdf_fetch_page_image(s->pdf2image_path, s->server_cache_path, source.c_str(), base.c_str(),
                              0, c->sheet_number, c->force_mono, no_kdi ? 1 : 0, dpi,
                              c->page_count, c->pages, frame_of(parent), s->log_path,
                              s->pdf_password, parent)) {
        drop_pages(c);
        tell("Unable to generate image of pdf sheet:\n", source, parent);
        return false;
    }
    for (int i = 0; i < c->page_count; i++) {
        pdf_page_info* page = &c->pages[i];
        std::string stem = base + import_sheet_file_name("", c->sheet_number, "");
        const char* extension = nullptr;
        // The format a page was stored in is read off the files that exist. For a colour page JPEG
        // is looked for first, then KDI.
        if (!page->mono && !c->force_mono) {
            if (exists(stem + ".jpg"))
                extension = ".jpg";
            else if (exists(stem + ".kdi"))
                extension = ".kdi";
        }
        // Reached by black and white pages, by forced ones, and by colour pages for which neither
        // colour file exists. The TIFF is the last resort, so its absence is an error, and mono is
        // set to match it.
        if (!extension) {
            if (!exists(stem + ".tif")) {
                drop_pages(c);
                tell("Error converting PDF to image:\n", source, parent);
                return false;
            }
            extension = ".tif";
            page->mono = 1;
        }
        wxString name =
            volume_import_name_pages(c->page_count, i, page, c->several_files, c->source_name);
        std::string stored = stem + extension;
        if (s->plan_format == 1) {
            // volume_import_images_to_pdf writes up to 1024 bytes here, so the buffer must not be
            // smaller.
            char pdf[1024];
            // The page just rendered is wrapped, never another file of its number.
            if (!volume_import_images_to_pdf(s, stored.c_str(), name.utf8_str(), i + 1,
                                                 c->page_count, pdf, parent)) {
                drop_pages(c);
                tell("Error converting image to PDF:\n", stem, parent);
                return false;
            }
            stored = pdf;
            // The image's own file is gone by now; size and hash must be those of the PDF that
            // replaced it.
            fill_from_pdf(page, stored);
        }
        set_title(page, name);
        set_file_name(page, name_of(stored));
        c->sheet_number++;
    }
    return true;
}

// ---- an image file ---------------------------------------------------------

struct image_road {
    session_info* s;
    import_file_call* c;
    std::string source;
    // Kind of the source file, which may differ from the format stored.
    int kind;
    std::string target;  // destination path; its extension follows the stored format

    // Builds the whole target path again from folder, base name and sheet number. Whoever stores
    // another format than the source's must call it before writing, or the file gets the wrong
    // extension.
    void set_extension(const char* extension)
    {
        target = std::string(c->dest_folder) +
                 import_sheet_file_name(c->base_name, c->sheet_number, extension);
    }

    // Stores the source unchanged under the target name. For a JPEG the finished copy is then
    // asked for its EXIF rotation, which ends as 0 or 1 in exif_turned; other kinds leave the 0
    // set by import_file.
    bool copy()
    {
        util_unlink(target.c_str());
        if (!util_copy_file(target.c_str(), source.c_str())) {
            trace(s, __LINE__, "Unable to load copy file");
            tell("Unable to copy file:\n", source, c->parent);
            return false;
        }
        if (kind == IMAGE_KIND_JPEG)
            c->exif_turned = c_jpeg_exif_rotation(target.c_str()) ? 1 : 0;
        return true;
    }

    // Judges the loaded image's colour: 0 black and white, 1 colour kept
    // whole, 2 colour regions or grey (a KDI file).
    int judge(wxImage& image, color_region_set* set)
    {
        // Besides the answer this fills `set`, which save_kdi later hands to kdi_write. Judge and
        // save must therefore work with the same set and the same image.
        int colour = image_find_color_regions(image.GetData(), image.GetWidth(), image.GetHeight(),
                                              24, set);
        if (!colour)
            return 0;
        return set->regions_valid || set->has_grey ? 2 : 1;
    }

    // Turns the image to black and white in place, so its colours are lost to later steps. The
    // resolution and the pixels written are those of the converted image.
    bool save_mono(wxImage& image)
    {
        image_wx_to_mono_g4(image);
        set_extension(".tif");
        int dpi = (int)image_wx_get_resolution(image, nullptr, nullptr, nullptr);
        return c_tiff_write_g4(target.c_str(), nullptr, image.GetWidth(), image.GetHeight(), dpi,
                               24, 0, image.GetData());
    }

    bool save_kdi(wxImage& image, color_region_set* set)
    {
        set_extension(".kdi");
        int dpi = (int)image_wx_get_resolution(image, nullptr, nullptr, nullptr);
        return kdi_write(target.c_str(), image.GetWidth(), image.GetHeight(), dpi, image.GetData(),
                         24, set);
    }

    // Always returns false, so callers can write "save or write_failed()" and get both the message
    // and the result.
    bool write_failed()
    {
        trace(s, __LINE__, "failed to write the sheet image");
        tell("Unable to copy file:\n", source, c->parent);
        return false;
    }

    // Null stands for two cases, an image over the limit and one that cannot be read. 20,000 by
    // 20,000 pixels is exactly the limit and still loads. What null leads to is the caller's
    // choice: colour_tiff reports an error, other_colour copies the file.
    std::unique_ptr<wxImage> load(long long pixels)
    {
        if (pixels > WHOLE_LOAD_PIXELS)
            return nullptr;
        return std::unique_ptr<wxImage>(image_wx_load_path(source.c_str()));
    }

    // A colour TIFF is not stored as it came. It ends as a black and white TIFF, a JPEG or a KDI
    // file, depending on the judgement, so an image that cannot be loaded has no way on and fails.
    bool colour_tiff(long long pixels, color_region_set* set)
    {
        std::unique_ptr<wxImage> image = load(pixels);
        if (!image) {
            trace(s, __LINE__, "Unable to load color tiff image");
            tell("Unable to load color tiff image:\n", source, c->parent);
            return false;
        }
        switch (judge(*image, set)) {
        case 0:
            return save_mono(*image) || write_failed();
        case 1: {
            set_extension(".jpg");
            // Keeps wx's own log message back while saving; write_failed tells the user instead.
            wxLogNull quiet;
            return image->SaveFile(wxString::FromUTF8(target), wxBITMAP_TYPE_JPEG) || write_failed();
        }
        default:
            return save_kdi(*image, set) || write_failed();
        }
    }

    // For colour files that are neither TIFF nor KDI. Where the colour is to be kept whole the
    // source is copied, which spares a second lossy encoding of a JPEG. An image that cannot be
    // loaded is copied too.
    bool other_colour(long long pixels, color_region_set* set)
    {
        std::unique_ptr<wxImage> image = load(pixels);
        if (!image)
            return copy();
        switch (judge(*image, set)) {
        case 0:
            return save_mono(*image) || write_failed();
        case 1:
            return copy();
        default:
            return save_kdi(*image, set) || write_failed();
        }
    }

    // Has the source converted into the target. It serves two cases, a file that needs converting
    // before use and a colour image forced to black and white; `verdict` tells them apart for the
    // error message.
    bool convert(int verdict, bool original_mono)
    {
        char line[120];
        snprintf(line, sizeof line, "calling fix: rc = %d, force_mono = %d, original_mono = %d",
                 verdict, c->force_mono ? 1 : 0, original_mono ? 1 : 0);
        trace(s, __LINE__, line);
        char out_path[1024];
        // The converter gets the wanted path in this buffer and may change it, so the target is
        // read back from it afterwards.
        util_strncpy(out_path, target.c_str(), sizeof out_path);
        if (!image_convert_sheet_file(c->no_kdi ? 1 : 2, kind, source.c_str(), s->server_cache_path,
                                      out_path, sizeof out_path, c->force_mono, s->import_dpi)) {
            trace(s, __LINE__, "failed to fix");
            tell(verdict == IMAGE_CHECK_CONVERT ? "Unable to fix image:\n"
                                                : "Unable to convert image to mono:\n",
                 source, c->parent);
            return false;
        }
        target = out_path;
        // A photograph does not shrink in black and white: keep it as it came.
        if (c->force_mono && !original_mono &&
            (double)util_file_size(target.c_str()) > 0.7 * (double)util_file_size(source.c_str())) {
            // Deleted before the extension changes, as `target` still names the converted file
            // here.
            util_unlink(target.c_str());
            set_extension(extension_of_kind(kind));
            if (!copy())
                return false;
            c->photo_kept = true;
        }
        trace(s, __LINE__, "sucessfully fixed, out_path:");
        trace(s, __LINE__, target.c_str());
        return true;
    }
};

// Chooses how an image file is stored. A file that needs converting goes first, whatever its
// colour. Forced black and white copies an image that already is so and converts others. Without
// force, black and white images and KDI files are copied, and the rest is judged by colour.
// `width` and `height` are those found by the check in import_file.
bool import_image(session_info* s, import_file_call* c, const std::string& source, int verdict,
                  int kind, bool original_mono, int width, int height)
{
    image_road road{s, c, source, kind, ""};
    // Starts with the source's extension, which is right for a plain copy; the methods that store
    // another format change it.
    road.set_extension(extension_of_kind(kind));
    color_region_set set = {};
    // The colour regions serve the KDI format, so they are skipped where no KDI file is wanted: by
    // request, or because the result is wrapped in a PDF below.
    set.skip = c->no_kdi || s->plan_format == 1 || s->plan_format == 2;
    // Widened before multiplying: 60,000 by 60,000 is 3.6 billion, more than a 32-bit int holds.
    const long long pixels = (long long)width * height;
    bool ok;
    if (verdict == IMAGE_CHECK_CONVERT)
        ok = road.convert(verdict, original_mono);
    else if (c->force_mono)
        ok = original_mono ? road.copy() : road.convert(verdict, original_mono);
    else if (original_mono || kind == IMAGE_KIND_KDI)
        ok = road.copy();
    else if (kind == IMAGE_KIND_TIFF)
        ok = road.colour_tiff(pixels, &set);
    else
        ok = road.other_colour(pixels, &set);
    if (!ok)
        return false;
    // An image has no PDF pages to split, so formats 1 and 2 do the same here.
    if (s->plan_format == 1 || s->plan_format == 2) {
        char pdf[1024];
        // The file just stored is wrapped, whatever its format: a sibling of
        // another extension may be a stale leftover of an earlier import.
        if (!volume_import_images_to_pdf(s, road.target.c_str(), c->source_name, -1, -1, pdf,
                                             c->parent)) {
            drop_pages(c);
            tell("Error converting image to PDF:\n", without_extension(road.target), c->parent);
            return false;
        }
        road.target = pdf;
    }
    // An image reports its name in out_name, a PDF in the import_text of its pages. The sheet
    // number is not moved on here, as import_pdf does it; that is left to the caller.
    util_strncpy(c->out_name, name_of(road.target).c_str(), sizeof c->out_name);
    return true;
}

} // namespace

// Looks at the file itself to find out what it is, then passes it to import_pdf or import_image. A
// false return comes after the user has been told the reason.
bool import_file(session_info* s, import_file_call* c)
{
    // The results are cleared first, so an early return shows none from the file before. An old
    // page list is not freed here; the caller must have dealt with it. sheet_number and
    // scaled_warned keep their values from call to call.
    c->pages = nullptr;
    c->page_count = 0;
    c->password_needed = false;
    c->exif_turned = 0;
    c->out_name[0] = 0;
    char line[80];
    snprintf(line, sizeof line, "top: import_file, force_mono = %d", c->force_mono ? 1 : 0);
    trace(s, __LINE__, line);
    idle_hold hold(s);

    // Joined without a separator, so source_folder must end with a slash.
    const std::string source = std::string(c->source_folder) + c->source_name;
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool mono = false;
    double factor = 1;
    int verdict;
    {
        // Silences wx's log for the check alone; the closing brace turns it on again, so later
        // messages still show.
        wxLogNull quiet;
        verdict = image_check_file(source.c_str(), s->server_cache_path, true, &kind, &mono,
                                   &compression, &width, &height, &dpi, nullptr, 0, &factor,
                                   s->import_dpi);
    }
    snprintf(line, sizeof line, "import_file, rc = %d", verdict);
    trace(s, __LINE__, line);
    if (verdict == IMAGE_CHECK_PDF)
        return import_pdf(s, c, source);
    // Only what the sheet readers can show is stored: a project link, an
    // archive or a picture known by its name alone is no sheet image.
    if (verdict != IMAGE_CHECK_USABLE && verdict != IMAGE_CHECK_CONVERT &&
        verdict != IMAGE_CHECK_COLOR_TIFF) {
        // A header declaring more than the file holds or the program reads
        // says so under the file's name.
        char why[256];
        // `why` is filled in only for a refused image whose size is the reason, so it is read only
        // where `sized` is true.
        const bool sized = verdict == IMAGE_CHECK_REFUSED &&
                           image_size_refused(source.c_str(), why, sizeof why);
        if (sized)
            trace(s, __LINE__, "image refused:", why);
        tell("File not valid Image:\n", sized ? source + "\n" + why : source, c->parent);
        return false;
    }
    return import_image(s, c, source, verdict, kind, mono, width, height);
}

// Writes a PDF beside the image and deletes the image once that has worked. `pdf_path` must hold
// 1024 bytes. It is filled before the conversion, so callers must go by the return value and not
// by the path. An index of -1 marks a single image; otherwise `index` counts from 1 up to `count`.
bool volume_import_images_to_pdf(session_info* s, const char* image_path, const char* title,
                                     int index, int count, char* pdf_path, wxWindow* parent)
{
    // "/x/A001.tif" gives "/x/A001.pdf".
    std::string pdf = without_extension(image_path) + ".pdf";
    util_strncpy(pdf_path, pdf.c_str(), 1024);
    wxFrame* frame = frame_of(parent);
    wxString progress;
    // A single image keeps the status text already shown and adds to it; without a frame or a
    // status bar the addition stands alone.
    if (index == -1) {
        wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
        progress = (bar ? bar->GetStatusText(0) : wxString()) +
                   wxGetTranslation(" - Converting to PDF");
    } else {
        progress =
            wxString::Format(wxGetTranslation("Converting image to PDF, %d of %d"), index, count);
    }
    bridge_status_text_now(frame, progress.utf8_str());
    s->last_input_time = (int64_t)time(nullptr);
    if (!volume_aux__image_to_pdf(s->organizer_mode, s->version, 0, title, image_path,
                                  s->server_cache_path, pdf.c_str()))
        return false;
    // Reached only when the PDF was made; after a failure the image is still there.
    util_unlink(image_path);
    return true;
}
