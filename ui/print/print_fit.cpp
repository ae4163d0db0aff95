/*
 * Works out which part of a sheet is printed, how large and whether turned, and stores the result
 * in the print_info that the caller passes along. print_scale_text must run first: it turns the
 * scale choice into info->scale, which print_fit_text and print_fit_sheet then read. Both measure
 * the extent with print_get_extent and, for a fixed scale, pick the rotation with
 * choose_arrangement, so the text and the print agree. print_view_fit stands apart and only sets
 * up a view.
 */
#include "ui/print/print_fit.h"

#include "core/geom_quarter_turn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Scales are fractions of the natural size, not percentages. The maximum also caps Fit to Page;
// the minimum is only tested for the verdict.
const double max_scale = 8.0;
const double min_scale = 0.01;

bool has_printer(const print_info* info)
{
    return info->printer_name[0] != '\0';
}

// The printer's page has a size in inches and in dots.
bool has_page(const print_info* info)
{
    return info->printer_dpi > 0 && info->paper_width_in > 0 && info->paper_height_in > 0;
}

double sheet_dpi(const view* sheet_view)
{
    return double(sheet_view->xform.dpi);
}

void set_text(char* text, int size, const char* value)
{
    if (text && size > 0)
        std::snprintf(text, size_t(size), "%s", value);
}

// Fit to Page: the larger ratio of the page's dots to the extent's pixels,
// upright or turned (a tie prints upright), as a scale of the natural size.
void fit_to_page(print_info* info, int32_t w, int32_t h, double dpi)
{
    double page_w = std::trunc(info->paper_width_in * info->printer_dpi);
    double page_h = std::trunc(info->paper_height_in * info->printer_dpi);
    // Guards the divisions below by the extent and the printer's resolution.
    if (w <= 0 || h <= 0 || !has_page(info)) {
        info->scale = 0;
        return;
    }
    // For a page of 2400 x 3000 dots and an extent of 3000 x 2400 pixels, upright gives 0.8 and
    // turned 1.0, so the sheet is turned.
    double upright = std::min(page_w / w, page_h / h);
    double turned = std::min(page_w / h, page_h / w);
    info->rotated = upright < turned ? 1 : 0;
    double ratio = std::max(upright, turned);
    // The ratio is in printer dots per sheet pixel; at scale 1 a pixel takes printer_dpi / dpi
    // dots. With ratio 1.0, a 200 dpi sheet and a 300 dpi printer the scale is 0.667. A sheet
    // without DPI gets 0, but its rotation is already set.
    info->scale = dpi >= 2 ? std::min(ratio * dpi / info->printer_dpi, max_scale) : 0;
}

// The overflow of the printed size over the page, upright and turned, with
// the arrangement chosen (a tie prints upright).
struct arrangement {
    int rotated;
    // The share of the printed size lost on the worse axis; zero or below when everything fits.
    double overflow;
    // Inches left over on the tighter axis.
    double spare;
};

// Both sizes are divisors, so callers pass only positive ones. A 12 x 9 inch print on 8.5 x 11
// paper loses 3.5 / 12 = 29% upright but 1 / 12 = 8.3% turned, so it is turned.
arrangement choose_arrangement(const print_info* info, double ws, double hs)
{
    double pw = info->paper_width_in, ph = info->paper_height_in;
    double upright = std::max((ws - pw) / ws, (hs - ph) / hs);
    double turned = std::max((ws - ph) / ws, (hs - pw) / hs);
    if (turned < upright)
        return {1, turned, std::min(pw - hs, ph - ws)};
    return {0, upright, std::min(pw - ws, ph - hs)};
}

}  // namespace

void print_get_extent(const print_info* info, const view* sheet_view, int32_t* width,
                      int32_t* height, int32_t* centre_x, int32_t* centre_y)
{
    const sheet_xform& xf = sheet_view->xform;
    int32_t w = xf.image_w, h = xf.image_h;
    geom_point centre{w / 2, h / 2};
    // In this mode the extent is the part shown in the window, and stays empty when the zoom is
    // not positive.
    if (info->include_view == 1) {
        w = h = 0;
        centre = {0, 0};
        if (xf.zoom > 0) {
            w = int32_t(sheet_view->shown_w / xf.zoom);
            h = int32_t(sheet_view->shown_h / xf.zoom);
            // The window shows the sheet turned, so a quarter turn swaps the sides back to the
            // sheet's own axes.
            if (xf.rotation == 1 || xf.rotation == 3)
                std::swap(w, h);
            // Half the window plus the panned distance, divided by the zoom, gives sheet pixels:
            // 800 shown, pan 0.5 of a range of 400 and zoom 0.5 give (400 + 200) / 0.5 = 1200. The
            // point is still in turned axes until geom_unrotate_point maps it back.
            geom_point middle{int(((sheet_view->shown_w / 2) + xf.pan_x * xf.pan_range_x) / xf.zoom),
                              int(((sheet_view->shown_h / 2) + xf.pan_y * xf.pan_range_y) / xf.zoom)};
            geom_unrotate_point(&xf, middle, &centre);
        }
    }
    *width = w;
    *height = h;
    // The centre is written only when both pointers are given.
    if (centre_x && centre_y) {
        *centre_x = centre.x;
        *centre_y = centre.y;
    }
}

void print_scale_text(print_info* info, const view* sheet_view, char* text, int size)
{
    // Cleared first, so each early return leaves an empty text.
    set_text(text, size, "");
    if (!has_printer(info))
        return;
    int32_t w = 0, h = 0;
    print_get_extent(info, sheet_view, &w, &h, nullptr, nullptr);
    switch (info->scale_choice) {
    // This choice also sets info->rotated; the fixed scales leave it to print_fit_text or
    // print_fit_sheet.
    case 0: fit_to_page(info, w, h, sheet_dpi(sheet_view)); break;
    case 1: info->scale = 1.0; break;
    case 2: info->scale = 0.5; break;
    case 3: info->scale = info->custom_scale; break;
    default: return;
    }
    // Without a page or an extent a scale would print nothing anyone can use.
    if (!has_page(info) || w <= 0 || h <= 0)
        info->scale = 0;
    if (info->scale == 0)
        return;
    char value[64];
    std::snprintf(value, sizeof value, "%.1f", info->scale * 100);
    set_text(text, size, value);
}

void print_fit_text(print_info* info, const view* sheet_view, char* size_text, int size_size,
                    char* verdict, int verdict_size)
{
    set_text(size_text, size_size, "");
    set_text(verdict, verdict_size, "");
    if (!has_printer(info))
        return;
    double dpi = sheet_dpi(sheet_view);
    if (dpi < 2) {
        set_text(verdict, verdict_size, "No size information, Fit to page is only option");
        set_text(size_text, size_size, "Size unknown. Image file contains no DPI (dots per inch)");
        return;
    }
    int32_t w = 0, h = 0;
    print_get_extent(info, sheet_view, &w, &h, nullptr, nullptr);
    if (!has_page(info) || w <= 0 || h <= 0)
        return;
    // Pixels over DPI give the natural size in inches: 3000 pixels at 200 dpi and scale 0.5 print
    // 7.5 inches wide.
    double ws = w / dpi * info->scale, hs = h / dpi * info->scale;
    char text[128];
    // Fit to Page keeps the rotation that fit_to_page chose, so choose_arrangement is not asked
    // again.
    if (info->scale_choice == 0) {
        set_text(verdict, verdict_size, "Perfect (scale arbitrary)");
    } else if (info->scale < min_scale) {
        set_text(verdict, verdict_size, "Scale out of range: minimum is 1%");
    } else if (info->scale > max_scale) {
        set_text(verdict, verdict_size, "Scale out of range: maximum is 800%");
    } else {
        arrangement chosen = choose_arrangement(info, ws, hs);
        info->rotated = uint8_t(chosen.rotated);
        // The branches below run from small to large loss, then from small to large spare; the
        // spare counts only when nothing is trimmed. A loss of 0.083 reads "Paper is not big
        // enough: 8.3% trimmed off."
        double f = chosen.overflow;
        if (f > 0 && f < 0.02)
            std::snprintf(text, sizeof text, "Almost perfect. Paper size is set just right.");
        else if (f > 0 && f < 0.0799)
            std::snprintf(text, sizeof text, "Image is a bit larger than paper: %.0f%% trimmed off.", 100 * f);
        else if (f > 0)
            std::snprintf(text, sizeof text, "Paper is not big enough: %.1f%% trimmed off.", 100 * f);
        else if (chosen.spare < 1)
            std::snprintf(text, sizeof text, "Almost perfect. Paper size is set just right.");
        else if (chosen.spare < 5)
            std::snprintf(text, sizeof text, "Paper is bigger than needed. %.1f inches unused.", chosen.spare);
        else
            std::snprintf(text, sizeof text, "Paper is way too big. %.1f inches wasted.", chosen.spare);
        set_text(verdict, verdict_size, text);
    }
    // Swapped only now, because choose_arrangement needs the upright size while the text states
    // the size as it lies on the paper.
    if (info->rotated)
        std::swap(ws, hs);
    std::snprintf(text, sizeof text, "Scaled Sheet: %.1f x %.1f inches", ws, hs);
    set_text(size_text, size_size, text);
}

void print_fit_sheet(print_info* info, const view* sheet_view)
{
    int32_t w = 0, h = 0;
    print_get_extent(info, sheet_view, &w, &h, nullptr, nullptr);
    double dpi = sheet_dpi(sheet_view);
    // A fixed scale is kept as it is and only the rotation is chosen. Fit to Page, or a sheet
    // without DPI, falls through to be fitted anew.
    if (dpi >= 2 && info->scale_choice != 0) {
        double ws = w / dpi * info->scale, hs = h / dpi * info->scale;
        if (ws > 0 && hs > 0)
            info->rotated = uint8_t(choose_arrangement(info, ws, hs).rotated);
        return;
    }
    // Overwrites the caller's choice when the sheet has no DPI.
    info->scale_choice = 0;
    fit_to_page(info, w, h, dpi);
}

void print_view_fit(view* print_view, int32_t width, int32_t height, int32_t rotation)
{
    print_view->client_w = print_view->phy_client_w = width;
    print_view->client_h = print_view->phy_client_h = height;
    print_view->content_scale = 1.0;
    sheet_xform& xf = print_view->xform;
    xf.rotation = rotation;
    // Rotation counts quarter turns, so 1 and 3 exchange the image's sides.
    bool turned = rotation == 1 || rotation == 3;
    double image_w = turned ? xf.image_h : xf.image_w;
    double image_h = turned ? xf.image_w : xf.image_h;
    double fit = image_w > 0 && image_h > 0 ? std::min(width / image_w, height / image_h) : 1.0;
    // Shrinks but never enlarges: a 1000 x 500 image in a 400 x 400 window gets 0.4, a 200 x 100
    // one stays at 1.0.
    xf.zoom = std::min(1.0, fit);
    print_view->fit_zoom = xf.zoom;
    xf.pan_x = 0.5;
    xf.pan_y = 0.5;
}
