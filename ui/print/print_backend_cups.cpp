// The CUPS backend: printers, media and resolution from the CUPS server or,
// for an "ipp://" or "ipps://" name, from that IPP printer directly.
#include "ui/print/print_backend_impl.h"

#include "core/util_string.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_printer_uri(const char* printer)
{
    return std::strncmp(printer, "ipp://", 6) == 0 || std::strncmp(printer, "ipps://", 7) == 0;
}

cups_dest_t* find_dest(const char* printer)
{
    if (is_printer_uri(printer))
        return cupsGetDestWithURI(nullptr, printer);
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer, nullptr);
}

// How long a printer named by its address may take to accept a connection.
const int printer_connect_ms = 10000;

// The default resolution in dots per inch; 300 x 300 when none is stated.
void default_resolution(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, double* dpi_x,
                        double* dpi_y)
{
    *dpi_x = 300;
    *dpi_y = 300;
    ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return;
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int xres = ippGetResolution(attr, 0, &yres, &units);
    double per_inch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
    *dpi_x = xres * per_inch;
    *dpi_y = yres * per_inch;
}

// The connection to ask about or send to `dest`: the printer itself for a
// printer named by its address, else the scheduler. Null when the printer
// cannot be reached; *own says whether the caller closes it.
http_t* connect_to(const char* printer, cups_dest_t* dest, bool* own)
{
    *own = false;
    if (!is_printer_uri(printer))
        return CUPS_HTTP_DEFAULT;
    char resource[1024];
    http_t* http = cupsConnectDest(dest, CUPS_DEST_FLAGS_DEVICE, printer_connect_ms, nullptr,
                                   resource, sizeof resource, nullptr, nullptr);
    *own = http != nullptr;
    return http;
}

}  // namespace

int print_cups_list(std::vector<std::string>* names, std::string* default_name,
                    int* writes_files)
{
    *writes_files = 0;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (count < 0)
        return 0;
    for (int k = 0; k < count; ++k) {
        if (dests[k].instance)
            continue;
        names->push_back(dests[k].name);
        if (dests[k].is_default)
            *default_name = dests[k].name;
        if (print_device_writes_files(
                cupsGetOption("device-uri", dests[k].num_options, dests[k].options)))
            *writes_files = 1;
    }
    cupsFreeDests(count, dests);
    // A driverless printer named by its address, the system's way of
    // pointing programs at a printer no scheduler lists.
    const char* env = std::getenv("PRINTER");
    if (env && is_printer_uri(env)) {
        bool listed = false;
        for (const auto& name : *names)
            listed = listed || name == env;
        if (!listed)
            names->push_back(env);
        *default_name = env;
    }
    return 1;
}

int print_cups_opens(const char* printer)
{
    cups_dest_t* dest = find_dest(printer);
    if (!dest)
        return 0;
    cupsFreeDests(1, dest);
    return 1;
}

int print_cups_submit(const char* printer, const char* path, const char* title)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    cups_dest_t* dest = find_dest(printer);
    bool own = false;
    http_t* http = dest ? connect_to(printer, dest, &own) : nullptr;
    cups_dinfo_t* info = dest && (http || !is_printer_uri(printer)) ? cupsCopyDestInfo(http, dest)
                                                                    : nullptr;
    int job_id = 0;
    bool sent = false;
    if (info && cupsCreateDestJob(http, dest, info, &job_id, title, 0, nullptr) == IPP_STATUS_OK &&
        cupsStartDestDocument(http, dest, info, job_id, title, CUPS_FORMAT_PDF, 0, nullptr, 1) ==
            HTTP_STATUS_CONTINUE) {
        char block[65536];
        size_t read = 0;
        bool written = true;
        while (written && (read = std::fread(block, 1, sizeof block, file)) > 0)
            written = cupsWriteRequestData(http, block, read) == HTTP_STATUS_CONTINUE;
        ipp_status_t finished = cupsFinishDestDocument(http, dest, info);
        sent = written && !std::ferror(file) && finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }
    std::fclose(file);
    if (info)
        cupsFreeDestInfo(info);
    if (own)
        httpClose(http);
    if (dest)
        cupsFreeDests(1, dest);
    return sent ? 1 : 0;
}

int print_cups_media(const char* printer, double size_w_in, double size_h_in, print_media* media,
                     double* dpi_x, double* dpi_y)
{
    cups_dest_t* dest = find_dest(printer);
    if (!dest)
        return 0;
    // A printer named by its address is asked directly; the default
    // connection would ask the local scheduler, which does not know it.
    bool own = false;
    http_t* http = connect_to(printer, dest, &own);
    if (is_printer_uri(printer) && !http) {
        cupsFreeDests(1, dest);
        return 0;
    }
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (!info) {
        if (own)
            httpClose(http);
        cupsFreeDests(1, dest);
        return 0;
    }
    cups_size_t size{};
    int found = 0;
    if (size_w_in > 0 && size_h_in > 0)
        found = cupsGetDestMediaBySize(http, dest, info, int(size_w_in * 2540 + 0.5),
                                       int(size_h_in * 2540 + 0.5), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!found)
        found = cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (found) {
        const char* local = cupsLocalizeDestMedia(http, dest, info,
                                                  CUPS_MEDIA_FLAGS_DEFAULT, &size);
        util_strncpy(media->name, local && *local ? local : size.media, sizeof media->name);
        media->width = size.width;
        media->length = size.length;
        media->bottom = size.bottom;
        media->left = size.left;
        media->right = size.right;
        media->top = size.top;
        default_resolution(http, dest, info, dpi_x, dpi_y);
    }
    cupsFreeDestInfo(info);
    if (own)
        httpClose(http);
    cupsFreeDests(1, dest);
    return found ? 1 : 0;
}
