// The CUPS backend: printers, media and resolution from the CUPS server or,
// for an "ipp://" or "ipps://" name, from that IPP printer directly.
#include "ui/print/print_backend_impl.h"

#include "core/util_string.h"

#include <cups/cups.h>

#include <cstring>

namespace {

cups_dest_t* find_dest(const char* printer)
{
    if (std::strncmp(printer, "ipp://", 6) == 0 || std::strncmp(printer, "ipps://", 7) == 0)
        return cupsGetDestWithURI(nullptr, printer);
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer, nullptr);
}

// The default resolution in dots per inch; 300 x 300 when none is stated.
void default_resolution(cups_dest_t* dest, cups_dinfo_t* info, double* dpi_x, double* dpi_y)
{
    *dpi_x = 300;
    *dpi_y = 300;
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return;
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int xres = ippGetResolution(attr, 0, &yres, &units);
    double per_inch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
    *dpi_x = xres * per_inch;
    *dpi_y = yres * per_inch;
}

}  // namespace

int print_cups_media(const char* printer, double size_w_in, double size_h_in, print_media* media,
                     double* dpi_x, double* dpi_y)
{
    cups_dest_t* dest = find_dest(printer);
    if (!dest)
        return 0;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) {
        cupsFreeDests(1, dest);
        return 0;
    }
    cups_size_t size{};
    int found = 0;
    if (size_w_in > 0 && size_h_in > 0)
        found = cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, int(size_w_in * 2540 + 0.5),
                                       int(size_h_in * 2540 + 0.5), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!found)
        found = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (found) {
        const char* local = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info,
                                                  CUPS_MEDIA_FLAGS_DEFAULT, &size);
        util_strncpy(media->name, local && *local ? local : size.media, sizeof media->name);
        media->width = size.width;
        media->length = size.length;
        media->bottom = size.bottom;
        media->left = size.left;
        media->right = size.right;
        media->top = size.top;
        default_resolution(dest, info, dpi_x, dpi_y);
    }
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    return found ? 1 : 0;
}
