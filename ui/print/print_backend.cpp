/*
 * Answers questions about printers (which exist, their paper, resolution and printable area) and
 * hands finished jobs over. A call that names a printer first checks for the built-in PDF
 * destination, which is handled here; other names go to CUPS, or to a folder standing in for it
 * once print_backend_use_folder has set one. That folder is shared by all later calls, so it has
 * to be set before them. Paper sizes travel upright in hundredths of a millimetre and become
 * inches in print_measure_of_media or settings fields in print_devmode_from_media.
 */
#include "ui/print/print_backend.h"

#include "ui/print/print_backend_impl.h"
#include "ui/print/print_paper_table.h"
#include "ui/print/print_words.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

// Both the name shown in the printer list and the key by which the destination is recognised,
// compared exactly, so any change to the text changes both.
const char print_file_destination[] = "PDF File";

namespace {

// A PDF file has no unprintable edge; the page is drawn at a resolution
// that keeps fine plan lines without making a sheet's picture huge.
const double file_destination_dpi = 300;

// The system's paper name as libpaper keeps it: PAPERSIZE, else the first
// word of /etc/papersize that is not a comment.
std::string system_paper_name()
{
    // An empty variable counts as unset and falls through to the file.
    const char* env = std::getenv("PAPERSIZE");
    if (env && *env)
        return env;
    // Stays empty when the file is absent or holds no word; print_file_destination_paper then
    // settles on Letter.
    std::string name;
    if (FILE* file = std::fopen("/etc/papersize", "r")) {
        char line[128];
        while (name.empty() && std::fgets(line, sizeof line, file)) {
            char word[64] = "";
            if (line[0] != '#' && std::sscanf(line, "%63s", word) == 1)
                name = word;
        }
        std::fclose(file);
    }
    return name;
}

// The file destination's media: the size asked for (upright inches),
// else its starting paper.
void file_destination_media(double size_w_in, double size_h_in, print_media* media)
{
    // Both sides must be positive, so the -1, -1 of print_backend_default_media leads to the
    // starting paper.
    if (size_w_in > 0 && size_h_in > 0) {
        *media = print_media{};
        // An inch is 2540 hundredths of a millimetre, and 0.5 rounds to the nearest: 8.5 inches
        // give 21590.
        media->width = int(size_w_in * 2540 + 0.5);
        media->length = int(size_h_in * 2540 + 0.5);
        return;
    }
    print_file_destination_paper(media);
}

// Empty means CUPS. The string is built at first use, so the order in which other statics start
// does not matter.
std::string& folder_backend()
{
    static std::string folder;
    return folder;
}

// The orientation counts if its bit is set in dmFields; without the bit, or without settings, the
// page is upright.
bool is_landscape(const print_devmode* settings)
{
    return settings && (settings->dmFields & PRINT_DM_ORIENTATION) &&
           settings->dmOrientation == PRINT_ORIENT_LANDSCAPE;
}

}  // namespace

// Null or "" switches back to CUPS.
void print_backend_use_folder(const char* folder)
{
    folder_backend() = folder ? folder : "";
}

int print_backend_is_file_destination(const char* printer)
{
    return printer && std::strcmp(printer, print_file_destination) == 0 ? 1 : 0;
}

int print_device_writes_files(const char* device_uri)
{
    if (!device_uri)
        return 0;
    if (std::strncmp(device_uri, "cups-pdf:", 9) == 0)
        return 1;
    // A file device under /dev is a sink (/dev/null), not a file anyone
    // gets back.
    if (std::strncmp(device_uri, "file:", 5) != 0)
        return 0;
    const char* path = device_uri + 5;
    while (path[0] == '/' && path[1] == '/')
        ++path;
    return std::strncmp(path, "/dev/", 5) == 0 ? 0 : 1;
}

void print_file_destination_paper(print_media* media)
{
    *media = print_media{};
    // Any name other than A4, in either case, ends up as Letter, an empty one included.
    if (strcasecmp(system_paper_name().c_str(), "a4") == 0) {
        std::snprintf(media->name, sizeof media->name, "A4");
        media->width = 21000;
        media->length = 29700;
    } else {
        std::snprintf(media->name, sizeof media->name, "Letter");
        media->width = 21590;
        media->length = 27940;
    }
}

int print_backend_media(const char* printer, double size_w_in, double size_h_in,
                        print_media* media, double* dpi_x, double* dpi_y)
{
    if (!printer || !*printer)
        return 0;
    if (print_backend_is_file_destination(printer)) {
        file_destination_media(size_w_in, size_h_in, media);
        *dpi_x = *dpi_y = file_destination_dpi;
        return 1;
    }
    return folder_backend().empty()
        ? print_cups_media(printer, size_w_in, size_h_in, media, dpi_x, dpi_y)
        : print_folder_media(folder_backend().c_str(), printer, size_w_in, size_h_in, media,
                             dpi_x, dpi_y);
}

int print_backend_list(std::vector<std::string>* names, std::string* default_name)
{
    names->clear();
    default_name->clear();
    int writes_files = 0;
    int listed = folder_backend().empty()
        ? print_cups_list(names, default_name, &writes_files)
        : print_folder_list(folder_backend().c_str(), names, default_name, &writes_files);
    // A listing that failed may have left some names behind; they are cleared so that the PDF
    // destination added below stands alone.
    if (!listed) {
        names->clear();
        default_name->clear();
        writes_files = 0;
    }
    // The built-in destination is left out when a listed printer already writes files. It becomes
    // the default when it is the sole entry; printers without a default of their own leave the
    // default empty.
    if (!writes_files) {
        names->push_back(print_file_destination);
        if (names->size() == 1)
            *default_name = print_file_destination;
    }
    return 1;
}

int print_backend_opens(const char* printer)
{
    if (!printer || !*printer)
        return 0;
    if (print_backend_is_file_destination(printer))
        return 1;
    return folder_backend().empty() ? print_cups_opens(printer)
                                    : print_folder_opens(folder_backend().c_str(), printer);
}

// The stage matters to the folder alone; with CUPS a named printer is taken to accept.
int print_backend_accepts(const char* printer, print_job_stage stage)
{
    if (!printer || !*printer)
        return 0;
    if (print_backend_is_file_destination(printer))
        return 1;
    return folder_backend().empty() ? 1
                                    : print_folder_accepts(folder_backend().c_str(), printer, stage);
}

int print_backend_submit(const char* printer, const char* path, const char* title)
{
    // The file destination's job is written where the user chose, not sent.
    if (!printer || !*printer || !path || print_backend_is_file_destination(printer))
        return 0;
    return folder_backend().empty()
        ? print_cups_submit(printer, path, title)
        : print_folder_submit(folder_backend().c_str(), printer, path);
}

// On 0 `out` is left as it was, so callers must test the result before they read it.
int print_backend_measure(const char* printer, const print_devmode* settings,
                          double size_w_in, double size_h_in, print_page_measure* out)
{
    print_media media{};
    double dpi_x = 0, dpi_y = 0;
    if (!print_backend_media(printer, size_w_in, size_h_in, &media, &dpi_x, &dpi_y))
        return 0;
    print_measure_of_media(&media, is_landscape(settings), dpi_x, dpi_y, out);
    return 1;
}

int print_backend_default_media(const char* printer, print_media* out)
{
    if (!printer || !*printer)
        return 0;
    double dpi_x = 0, dpi_y = 0;
    if (print_backend_is_file_destination(printer))
        return print_backend_media(printer, -1, -1, out, &dpi_x, &dpi_y);
    return folder_backend().empty()
        ? print_cups_media(printer, -1, -1, out, &dpi_x, &dpi_y)
        : print_folder_media(folder_backend().c_str(), printer, -1, -1, out, &dpi_x, &dpi_y);
}

void print_measure_of_media(const print_media* media, int landscape, double dpi_x, double dpi_y,
                            print_page_measure* out)
{
    // Margins belong to the upright sheet, so they come off before any turn. Letter with 635 on
    // each edge gives 20320 / 2540 = 8 by 26670 / 2540 = 10.5 inches, and landscape swaps that to
    // 10.5 by 8; the resolutions are not swapped. Margins wider than the sheet give 0, not a
    // negative size.
    double width = (double(media->width) - media->left - media->right) / 2540.0;
    double height = (double(media->length) - media->top - media->bottom) / 2540.0;
    out->dpi_x = dpi_x;
    out->dpi_y = dpi_y;
    out->width_in = width > 0 ? width : 0;
    out->height_in = height > 0 ? height : 0;
    if (landscape)
        std::swap(out->width_in, out->height_in);
}

// Changes the paper fields and their bits in dmFields and keeps the other bits, so `settings` must
// be initialised before the call.
void print_devmode_from_media(const print_media* media, print_devmode* settings)
{
    print_utf8_to_utf32(media->name, settings->dmFormName, PRINT_FORM_NAME_CHARS);
    settings->dmFields |= PRINT_DM_FORMNAME;
    // The lookup takes millimetres. A code of 0 means no standard paper fits, and the bit is then
    // cleared so that a code from an earlier paper does not linger as valid.
    uint16_t code = print_paper_code_for_size(media->width / 100.0, media->length / 100.0);
    settings->dmPaperSize = code;
    if (code)
        settings->dmFields |= PRINT_DM_PAPERSIZE;
    else
        settings->dmFields &= ~uint32_t(PRINT_DM_PAPERSIZE);
    // Tenths of a millimetre, rounded: 21590 becomes 2159. The fields are 16 bits wide and signed,
    // so a side beyond 3276.7 mm does not fit; both size bits are cleared then, and the form name
    // still tells the paper.
    long long width = (media->width + 5LL) / 10, length = (media->length + 5LL) / 10;
    if (width > 0 && width <= 32767 && length > 0 && length <= 32767) {
        settings->dmPaperWidth = int16_t(width);
        settings->dmPaperLength = int16_t(length);
        settings->dmFields |= PRINT_DM_PAPERWIDTH | PRINT_DM_PAPERLENGTH;
    } else {
        settings->dmFields &= ~uint32_t(PRINT_DM_PAPERWIDTH | PRINT_DM_PAPERLENGTH);
    }
}
