// Image kinds by content and by extension, and the DPI reduction rule.
#include "imaging/image_kind.h"

#include "core/util_path.h"
#include "core/util_string.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

int image_type_by_extension(const char* path)
{
    const char* extension = util_extension(path);
    if (!extension)
        return IMAGE_KIND_UNKNOWN;
    static const char* const images[] = {"tif", "tiff", "jpg", "jpeg", "kdi", "png", "bmp"};
    // Names are compared without a point. All image names share one code, which says only that the
    // name is an image's; the exact kind has to come from the content.
    for (const char* image : images)
        if (strcasecmp(extension, image) == 0)
            return IMAGE_KIND_BY_EXTENSION;
    if (strcasecmp(extension, "pdf") == 0)
        return IMAGE_KIND_PDF;
    return IMAGE_KIND_UNKNOWN;
}

int image_type_by_magic(const unsigned char* bytes, size_t length)
{
    // Ten bytes is the longest prefix compared below, so the tests after this one need no length
    // checks of their own, apart from the JPEG test's look at byte 10.
    if (!bytes || length < 10)
        return IMAGE_KIND_TOO_SHORT;
    if (std::memcmp(bytes, "KDI\nver 1\n", 10) == 0 || std::memcmp(bytes, "KDI\nver 2\n", 10) == 0)
        return IMAGE_KIND_KDI;
    // The two letters alone decide; the bytes after them are not looked at.
    if (std::memcmp(bytes, "II", 2) == 0 || std::memcmp(bytes, "MM", 2) == 0)
        return IMAGE_KIND_TIFF;
    // The APP0 and APP1 identifiers end in a zero byte; a 10-byte head
    // cannot show it.
    if ((std::memcmp(bytes + 6, "JFIF", 4) == 0 || std::memcmp(bytes + 6, "Exif", 4) == 0) &&
        (length == 10 || bytes[10] == 0))
        return IMAGE_KIND_JPEG;
    if (std::memcmp(bytes, "BM", 2) == 0)
        return IMAGE_KIND_BMP;
    if (std::memcmp(bytes, "%PDF", 4) == 0)
        return IMAGE_KIND_PDF;
    if (std::memcmp(bytes, "srcdocid:", 9) == 0)
        return IMAGE_KIND_CALS;
    static const unsigned char png_signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (std::memcmp(bytes, png_signature, 8) == 0)
        return IMAGE_KIND_PNG;
    static const unsigned char zip_signature[4] = {80, 75, 3, 4};
    if (std::memcmp(bytes, zip_signature, 4) == 0)
        return IMAGE_KIND_ZIP;
    // Also the result for a JPEG without JFIF or Exif at byte 6, and for GIF files.
    return IMAGE_KIND_UNKNOWN;
}

int image_type_of_file(const char* path)
{
    // A null path is reported in the same way as a file that cannot be opened.
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return IMAGE_KIND_CANNOT_OPEN;
    unsigned char head[11];
    size_t got = std::fread(head, 1, 10, file);
    std::fclose(file);
    // A read that fails part of the way also ends here, since only the number of bytes received is
    // tested.
    if (got < 10)
        return IMAGE_KIND_TOO_SHORT;
    head[10] = 0;
    // With a length of 10 the JPEG test accepts the four letters without asking for the zero byte
    // after them.
    return image_type_by_magic(head, 10);
}

bool image_extension_by_content(const char* path, char* extension, int size)
{
    const char* found = nullptr;
    // Kinds without an entry, such as BMP, CALS and ZIP, and files that cannot be read return
    // false and leave the caller's buffer untouched.
    switch (image_type_of_file(path)) {
    case IMAGE_KIND_KDI: found = "kdi"; break;
    case IMAGE_KIND_TIFF: found = "tif"; break;
    case IMAGE_KIND_JPEG: found = "jpg"; break;
    case IMAGE_KIND_PNG: found = "png"; break;
    case IMAGE_KIND_PDF: found = "pdf"; break;
    default: return false;
    }
    if (!extension || size < 1)
        return false;
    util_strncpy(extension, found, size);
    return true;
}

// The size and DPI come in by value, so a caller may pass the same variables as input and output,
// as image_check_file does.
void image_dpi_reduction(int dpi_limit, int width, int height, int dpi,
                         int* new_width, int* new_height, int* new_dpi, double* factor)
{
    double f = 1;
    double fixed_dpi = -1;  // the table's fixed new DPI, -1 for "f x DPI"
    if (dpi_limit == 400) {
        // For limit 400, 451 to 599 DPI is scaled by 0.75, so 500 becomes 375; above 600 it is
        // halved, so 800 becomes 400.
        if (dpi <= 450)
            f = 1;
        else if (dpi == 600) {
            f = 0.6666;
            fixed_dpi = 400;
        } else if (dpi <= 600)
            f = 0.75;
        else
            f = 0.5;
    } else {
        // This table serves every limit other than 400. Here 500 DPI becomes 334, as 333.33 is
        // rounded up, and 1200 becomes 400.
        if (dpi < 400)
            f = 1;
        else if (dpi == 400) {
            f = 0.75;
            fixed_dpi = 300;
        } else if (dpi == 600) {
            f = 0.5;
            fixed_dpi = 300;
        } else if (dpi < 600)
            f = 0.66666;
        else
            f = 0.3333;
    }
    *new_width = width;
    *new_height = height;
    *new_dpi = dpi;
    *factor = f;
    // The exact comparison is sound because f is then the literal 1, never a computed value.
    // Below, sides are rounded up, so a positive side never falls to 0: at factor 0.6666, 3000
    // pixels give 1999.8 and so 2000.
    if (f == 1)
        return;
    *new_width = (int)std::ceil(width * f);
    *new_height = (int)std::ceil(height * f);
    *new_dpi = fixed_dpi > 0 ? (int)fixed_dpi : (int)std::ceil(dpi * f);
}
