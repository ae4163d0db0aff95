// Image file checks: the kind from the content (or, for unknown and empty
// files, the extension), then the size, resolution and colour from the
// reader of that kind.
#include "imaging/image_check.h"

#include "core/util_path.h"
#include "core/util_string.h"
#include "imaging/bmp_read.h"
#include "imaging/cals_read.h"
#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/png_read.h"
#include "imaging/tiff_image.h"
#include "imaging/tiff_io.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// The kind an extension names for the check; 0 for none of them.
int kind_of_extension(const char* path)
{
    // The content test knows a JPEG only by JFIF or Exif at byte 6, so a JPEG that begins with
    // another segment is recognised here, through its name. The reader of the named kind then
    // decides whether the file is usable. A name outside the table, png and bmp included, gives 0,
    // and the caller refuses the file.
    const char* extension = util_extension(path);
    if (!extension)
        return 0;
    // The table holds bare names, so a leading point is stepped over if there is one.
    if (*extension == '.')
        ++extension;
    static const struct {
        const char* extension;
        int kind;
    } table[] = {{"tif", IMAGE_KIND_TIFF}, {"tiff", IMAGE_KIND_TIFF}, {"jpg", IMAGE_KIND_JPEG},
                 {"jpeg", IMAGE_KIND_JPEG}, {"kdi", IMAGE_KIND_KDI},  {"pdf", IMAGE_KIND_PDF},
                 {"ziv", IMAGE_KIND_PROJECT_LINK}, {"kdv", IMAGE_KIND_PROJECT_LINK}};
    for (const auto& row : table)
        if (strcasecmp(extension, row.extension) == 0)
            return row.kind;
    return 0;
}

// Compares the whole extension without regard to case; a path with no extension matches nothing.
// The check uses it for GIF, which image_type_by_magic has no signature for.
bool extension_is(const char* path, const char* wanted)
{
    const char* extension = util_extension(path);
    if (!extension)
        return false;
    if (*extension == '.')
        ++extension;
    return strcasecmp(extension, wanted) == 0;
}

// One side over the limit is enough; a side of exactly IMAGE_MAX_SIDE still passes.
bool too_large(int width, int height)
{
    return width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE;
}

// Reads the header (or with `full` the whole image) of a JPEG or PNG file.
bool picture_size(int kind, const char* path, bool full, bool* black_white, int* width,
                  int* height, int* dpi)
{
    // For a JPEG, black_white is left as the caller set it; only the PNG header path writes it.
    int mono = 0, bits = 0;
    if (kind == IMAGE_KIND_JPEG) {
        if (!full)
            return c_jpeg_read_header(path, &mono, width, height, dpi) == 1;
        // The full read is a test of whether the file decodes. The raster is freed at once and
        // only the pointer's being null or not counts, so the size and DPI outputs are what the
        // caller keeps.
        unsigned char* pixels = c_jpeg_read_file(path, 1, &mono, width, height, dpi, &bits);
        std::free(pixels);
        return pixels != nullptr;
    }
    if (!full) {
        // The flag becomes true only when the header was read and reports mono, so a failed read
        // cannot leave it set.
        bool ok = c_png_read_header(path, &mono, width, height, dpi, &bits) == 1;
        *black_white = ok && mono == 1;
        return ok;
    }
    unsigned char* pixels = c_png_read_file(path, &mono, width, height, dpi, &bits);
    std::free(pixels);
    return pixels != nullptr;
}

}  // namespace

int image_check_file(const char* path, const char* data_folder, bool full_check, int* kind,
                     bool* black_white, int* compression, int* width, int* height, int* dpi,
                     char* message, int message_size, double* factor, int dpi_limit)
{
    // This return comes before any output is written, so after a missing argument the caller's
    // variables still hold their old values.
    if (!path || !data_folder || !kind || !black_white || !compression || !dpi || !factor)
        return IMAGE_CHECK_REFUSED;
    // Width and height are optional outputs, but the size limits and the DPI reduction need them,
    // so local variables stand in for missing ones.
    int w_local = 0, h_local = 0;
    if (!width)
        width = &w_local;
    if (!height)
        height = &h_local;
    *factor = 1;
    // From here on every output gets a defined value before the file is looked at, so the early
    // returns below need not set them.
    if (message && message_size > 0)
        message[0] = 0;
    *black_white = false;
    *compression = *width = *height = *dpi = 0;
    *kind = image_type_of_file(path);

    // The kind stays IMAGE_KIND_CANNOT_OPEN here, with no fallback to the extension.
    if (*kind == IMAGE_KIND_CANNOT_OPEN)
        return IMAGE_CHECK_CANNOT_OPEN;
    // Too short means fewer than ten bytes, so a file of 1 to 9 bytes gets the same message as one
    // of 0. The kind reported is the one the name suggests, while the verdict stays refused unless
    // the name says GIF.
    if (*kind == IMAGE_KIND_TOO_SHORT) {
        if (message && message_size > 0)
            util_strncpy(message, "file empty", message_size);
        *kind = kind_of_extension(path);
        return extension_is(path, "gif") ? IMAGE_CHECK_GIF : IMAGE_CHECK_REFUSED;
    }
    // Only unrecognised content lets the name decide. PDF and project links end here with their
    // own verdicts; TIFF, JPEG and KDI names go on to the switch, where their reader must accept
    // the file.
    if (*kind == IMAGE_KIND_UNKNOWN) {
        if (extension_is(path, "gif")) {
            *kind = 0;
            return IMAGE_CHECK_GIF;
        }
        *kind = kind_of_extension(path);
        if (*kind == IMAGE_KIND_PDF)
            return IMAGE_CHECK_PDF;
        if (*kind == IMAGE_KIND_PROJECT_LINK)
            return IMAGE_CHECK_PROJECT_LINK;
        if (*kind == 0)
            return IMAGE_CHECK_REFUSED;
    }

    int verdict = IMAGE_CHECK_REFUSED;
    switch (*kind) {
    case IMAGE_KIND_KDI: {
        raw_image image = {};
        // The result of kdi_read is passed on as the verdict, so its codes other than
        // KDI_READ_FAILED have to agree in number with image_check_verdict.
        verdict = kdi_read(KDI_READ_SIZE, path, data_folder, &image, nullptr);
        *width = image.width;
        *height = image.height;
        *dpi = image.dpi;
        if (verdict == KDI_READ_FAILED || too_large(*width, *height))
            return IMAGE_CHECK_REFUSED;
        return verdict;  // a KDI image is never reduced here
    }
    case IMAGE_KIND_TIFF:
        // As with KDI, the reader's code becomes the verdict unchanged. Unlike KDI, the break
        // leads to the DPI reduction at the end.
        verdict = tiff_check(path, black_white, compression, width, height, dpi, message,
                             message_size, dpi_limit);
        if (verdict == TIFF_CHECK_REFUSED || too_large(*width, *height))
            return IMAGE_CHECK_REFUSED;
        break;
    case IMAGE_KIND_JPEG:
    case IMAGE_KIND_PNG: {
        int mono_dpi = 0;
        bool header = picture_size(*kind, path, false, black_white, width, height, &mono_dpi);
        *dpi = mono_dpi;
        // Before the full check decodes it.
        if (header && *kind == IMAGE_KIND_PNG &&
            image_declared_size_refused(*width, *height, 0, 0, message, message_size))
            return IMAGE_CHECK_REFUSED;
        // With a limit of 400, 497 DPI still passes and 498 is converted. This comes before the
        // full check, so a picture that is too fine is sent to conversion without being decoded
        // here.
        if (header && *dpi > dpi_limit + 97) {
            if (too_large(*width, *height))
                return IMAGE_CHECK_REFUSED;
            verdict = IMAGE_CHECK_CONVERT;
            break;
        }
        // With a full check the decode has the last word: a picture whose header read failed is
        // still usable if it decodes, and its size and DPI are then taken from the decoded image.
        // Where the header was read, its values stay.
        if (full_check) {
            bool ignored = false;
            int w = 0, h = 0, d = 0;
            if (!picture_size(*kind, path, true, &ignored, &w, &h, &d) || too_large(w, h))
                return IMAGE_CHECK_REFUSED;
            if (!header) {
                *width = w;
                *height = h;
                *dpi = d;
            }
            return IMAGE_CHECK_USABLE;
        }
        // Without a full check the header is the only evidence, so a failed header read refuses
        // the file.
        if (!header || too_large(*width, *height))
            return IMAGE_CHECK_REFUSED;
        return IMAGE_CHECK_USABLE;
    }
    case IMAGE_KIND_BMP:
        bmp_read_info(path, black_white, width, height, dpi);
        // A BMP is never usable as it stands; once it passes both size tests it is marked for
        // conversion whatever its DPI.
        if (too_large(*width, *height) || bmp_size_refused(path, message, message_size))
            return IMAGE_CHECK_REFUSED;
        verdict = IMAGE_CHECK_CONVERT;
        break;
    case IMAGE_KIND_CALS:
        cals_read_header(path, width, height, dpi);
        *black_white = true;
        if (too_large(*width, *height) || cals_size_refused(path, message, message_size))
            return IMAGE_CHECK_REFUSED;
        verdict = IMAGE_CHECK_CONVERT;
        break;
    // Reached when the content itself starts as a PDF; a file that is a PDF by name only has
    // already returned above.
    case IMAGE_KIND_PDF:
        return IMAGE_CHECK_PDF;
    case IMAGE_KIND_PROJECT_LINK:
        return IMAGE_CHECK_PROJECT_LINK;
    case IMAGE_KIND_ZIP:
        return IMAGE_CHECK_ZIP;
    default:
        return IMAGE_CHECK_REFUSED;
    }

    // Reached through the breaks above: TIFF, BMP, CALS, and JPEG or PNG over the limit. For limit
    // 400, a 5000 x 4000 image at 500 DPI is reported as 3750 x 3000 at 375 DPI with factor 0.75.
    // Only the reported numbers change, not the file.
    if (*dpi > dpi_limit + 97) {
        // Kept because the call overwrites *dpi, and the message needs both values.
        const int old_dpi = *dpi;
        image_dpi_reduction(dpi_limit, *width, *height, old_dpi, width, height, dpi, factor);
        if (message && message_size > 0)
            std::snprintf(message, (size_t)message_size, "Reducing DPI from %d to %d", old_dpi,
                          *dpi);
    }
    return verdict;
}

bool image_is_g4_tiff(const char* path, const char* data_folder)
{
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    const int verdict = image_check_file(path, data_folder, false, &kind, &black_white,
                                         &compression, &width, &height, &dpi, nullptr, 0, &factor,
                                         400);
    // Both verdicts are accepted because a Group 4 TIFF may be marked for conversion for its
    // resolution alone; the compression test then rules out TIFFs stored in other ways.
    return (verdict == IMAGE_CHECK_USABLE || verdict == IMAGE_CHECK_CONVERT) &&
           kind == IMAGE_KIND_TIFF && black_white && compression == COMPRESSION_CCITTFAX4;
}

bool image_size_refused(const char* path, char* reason, int reason_size)
{
    if (reason && reason_size > 0)
        reason[0] = 0;
    // A null path is treated as an unknown kind and ends in the default, not refused.
    switch (path ? image_type_of_file(path) : IMAGE_KIND_UNKNOWN) {
    case IMAGE_KIND_BMP:
        return bmp_size_refused(path, reason, reason_size);
    case IMAGE_KIND_CALS:
        return cals_size_refused(path, reason, reason_size);
    case IMAGE_KIND_TIFF: {
        TIFF* tiff = tiff_open_path_read(path);
        // A TIFF that cannot be opened counts as not refused. The handle is closed whichever way
        // the size test goes.
        const bool refused = tiff && tiff_size_refused(tiff, reason, reason_size);
        if (tiff)
            TIFFClose(tiff);
        return refused;
    }
    case IMAGE_KIND_PNG: {
        int mono = 0, width = 0, height = 0, dpi = 0, bits = 0;
        // An unreadable header gives false before the sizes are looked at, since width and height
        // would mean nothing then.
        return c_png_read_header(path, &mono, &width, &height, &dpi, &bits) == 1 &&
               image_declared_size_refused(width, height, 0, 0, reason, reason_size);
    }
    default:
        return false;
    }
}
