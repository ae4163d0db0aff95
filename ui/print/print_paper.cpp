/*
 * Builds the paper line of the print dialog and measures the page of the chosen printer. Name and
 * size are gathered separately from the settings, each with its own fallbacks, and -1 marks a size
 * not yet known. The backend's measurement comes next and supplies the size when the settings gave
 * none. The text is stored last, so a failed measurement leaves the old one standing.
 */
#include "ui/print/print_paper.h"

#include "core/bridge_translate.h"
#include "core/util_string.h"
#include "ui/print/print_backend.h"
#include "ui/print/print_paper_table.h"
#include "ui/print/print_words.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

const char size_pattern[] = "%.1f inch by %.1f inch sheet";
const char bracket_pattern[] = " (%.1fx%.1f)";

const char* printer_of(const print_info* info)
{
    if (info->printer_list && info->printer_index >= 0 &&
        info->printer_index < info->printer_list_count)
        return info->printer_list[info->printer_index].name;
    return info->printer_name;
}

}  // namespace

int print_paper_name(print_info* info)
{
    // Stands in for missing settings: with no field flags set, the lookups below are skipped
    // without null checks.
    static const print_devmode no_settings{};
    const print_devmode* dm = info->devmode ? info->devmode : &no_settings;
    // A UTF-8 character takes up to four bytes, plus one for the terminator.
    char name[4 * PRINT_FORM_NAME_CHARS + 1] = "";
    double width = -1, height = -1;

    // A stored 0 or less (a size past 3.2 m wraps negative in 16 bits) is no
    // size: it counts as unknown rather than a bracketed 0.0 or -2553.6.
    if ((dm->dmFields & PRINT_DM_PAPERLENGTH) && (dm->dmFields & PRINT_DM_PAPERWIDTH) &&
        dm->dmPaperWidth > 0 && dm->dmPaperLength > 0) {
        width = dm->dmPaperWidth / 254.0;
        height = dm->dmPaperLength / 254.0;
    }
    if (dm->dmFields & PRINT_DM_FORMNAME)
        print_utf32_to_utf8(dm->dmFormName, PRINT_FORM_NAME_CHARS, name, sizeof name);
    // The paper code fills in just what is missing. A form name without a size keeps its name and
    // takes the size from the table.
    if ((!*name || width < 0) && (dm->dmFields & PRINT_DM_PAPERSIZE)) {
        if (const print_paper_row* row = print_paper_row_of(dm->dmPaperSize)) {
            if (!*name)
                util_strncpy(name, bridge_translate(row->name), sizeof name);
            if (width < 0) {
                width = row->width_in;
                height = row->height_in;
            }
        }
    }
    // The media is looked up by its upright size; the backend turns the page.
    double upright_w = width, upright_h = height;
    // Affects the wording alone. Code 9 in landscape reads (11.7x8.3) instead of (8.3x11.7).
    if ((dm->dmFields & PRINT_DM_ORIENTATION) && dm->dmOrientation == PRINT_ORIENT_LANDSCAPE &&
        width >= 0)
        std::swap(width, height);

    char text[512];
    if (*name)
        util_strncpy(text, name, sizeof text);
    else if (width >= 0)
        std::snprintf(text, sizeof text, print_translate_pattern(size_pattern), width, height);

    print_page_measure page{};
    if (!print_backend_measure(printer_of(info), info->devmode, upright_w, upright_h, &page))
        return 0;
    info->printer_dpi = page.dpi_x;
    if (page.dpi_x <= 0 || page.dpi_y <= 0)
        return 0;
    // Dots across over the horizontal resolution, dots along over the
    // vertical one: the page is measured as the device would report it.
    double dots_w = std::trunc(page.width_in * page.dpi_x + 1e-6);
    double dots_h = std::trunc(page.height_in * page.dpi_y + 1e-6);
    info->paper_width_in = dots_w / page.dpi_x;
    info->paper_height_in = dots_h / page.dpi_y;
    if (info->paper_width_in <= 0 || info->paper_height_in <= 0)
        return 0;

    // text has not been filled yet in this one case, as the size had to wait for the measurement.
    if (!*name && width < 0)
        std::snprintf(text, sizeof text, print_translate_pattern(size_pattern),
                      info->paper_width_in, info->paper_height_in);
    // The measured page already lies as printed, so it is not swapped again.
    if (width < 0) {
        width = info->paper_width_in;
        height = info->paper_height_in;
    }
    char bracket[64];
    std::snprintf(bracket, sizeof bracket, print_translate_pattern(bracket_pattern), width, height);
    util_strncat(text, bracket, sizeof text);
    util_strncpy(info->paper_text, text, sizeof info->paper_text);
    return 1;
}
