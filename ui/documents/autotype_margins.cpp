// Measuring a sheet's right and bottom margins as shown: two bands cut
// from the stored image, turned so that their first row lies on the edge,
// profiled by dark pixels per row, and searched for the border's rise.
#include "ui/documents/autotype_margins.h"

#include "core/geom_mark_size.h"
#include "core/geom_rect.h"
#include "core/records/view.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"
#include "measure/engine/vector_select.h"
#include "volume/volume_auto.h"

#include <wx/image.h>

#include <algorithm>
#include <vector>

namespace {

// The rectangle of columns x0..x1 and rows y0..y1 (inclusive).
geom_rect span(int x0, int x1, int y0, int y1)
{
    // The initialiser order is height, width, x, y. Columns 10..19 and rows 0..4 give {5, 10, 10,
    // 0}.
    return geom_rect{y1 - y0 + 1, x1 - x0 + 1, x0, y0};
}

// The band's edge row, or -1 when the band cannot be cut or has at most
// one row after turning.
int band_edge(session_info* s, frame_info* f, view* v, vector* vec, sheet_images* images,
              const geom_rect& band, int turn)
{
    // A band can be empty: on a shown side under 4 pixels the quarter taken as its depth is 0.
    if (band.width < 1 || band.height < 1)
        return -1;
    wxImage image = image_render_rect(s, f, v, vec, images, band, 1.0, false);
    if (!image.IsOk())
        return -1;
    // Once turned, row 0 lies on the sheet's edge, so a row index is the distance from that edge
    // in pixels.
    image_wx_rotate(image, turn);
    if (image.GetHeight() <= 1)
        return -1;
    std::vector<double> profile((size_t)image.GetHeight());
    autotype_dark_row_profile(image, profile.data());
    return volume_auto__find_margin_edge(profile.data(), (int)profile.size());
}

} // namespace

void autotype_dark_row_profile(const wxImage& image, double* rows)
{
    if (!image.IsOk() || !rows)
        return;
    const int w = image.GetWidth(), h = image.GetHeight();
    const unsigned char* data = image.GetData();
    // The threshold is derived from the band's own pixels, so what counts as dark can differ from
    // band to band.
    const int threshold = volume_auto__mono_threshold(data, w, h);
    for (int y = 0; y < h; ++y) {
        int dark = 0;
        const unsigned char* p = data + (size_t)y * w * 3;
        for (int x = 0; x < w; ++x, p += 3)
            if ((p[0] + p[1] + p[2]) / 3 < threshold)
                ++dark;
        // A share of the width, not a count, makes bands of different lengths comparable: 30 dark
        // pixels of 120 give 0.25.
        rows[y] = (double)dark / w;
    }
}

bool autotype_margin_bands(int rotation, int width, int height, const geom_rect& u, int a, int b,
                           geom_rect bands[2], int turns[2])
{
    const int W = width, H = height;
    // The right band runs along the selected regions but is stretched to reach at least 40 percent
    // of the shorter side in from the sheet's end. With W = 1000 and H = 800, m is 320, so at
    // rotation 0 a region starting at row 600 has its band begin at row 480.
    const int m = (int)(0.4 * std::min(W, H));
    const int ux1 = u.x + u.width - 1, uy1 = u.y + u.height - 1;
    switch (rotation) {
    // bands[0] is the right edge as shown and bands[1] the bottom one. Unrotated, the right edge
    // is the last stored column, and a counter-clockwise quarter turn brings it to the top row.
    case 0:
        bands[0] = span(W - a, W - 1, std::min(u.y, H - m), uy1);
        turns[0] = 3;
        bands[1] = span(u.x, ux1, H - b, H - 1);
        turns[1] = 2;
        return true;
    // Here the stored top row is shown on the right, so that band already starts at the edge and
    // needs no turn.
    case 1:
        bands[0] = span(std::min(u.x, W - m), ux1, 0, a - 1);
        turns[0] = 0;
        bands[1] = span(W - b, W - 1, u.y, uy1);
        turns[1] = 3;
        return true;
    case 2:
        bands[0] = span(0, a - 1, u.y, std::max(u.y + u.height, m) - 1);
        turns[0] = 1;
        bands[1] = span(u.x, ux1, 0, b - 1);
        turns[1] = 0;
        return true;
    case 3:
        bands[0] = span(u.x, std::max(u.x + u.width, m) - 1, H - a, H - 1);
        turns[0] = 2;
        bands[1] = span(0, b - 1, u.y, uy1);
        turns[1] = 1;
        return true;
    // Neither output array has been written in this case.
    default:
        return false;
    }
}

bool autotype_measure_margins(session_info* s, frame_info* f, view* v, vector* vec, int rotation,
                              sheet_images* images, double margin[2])
{
    margin[0] = margin[1] = 0;
    if (!images || images->width < 1 || images->height < 1)
        return false;
    // A negative resolution is passed as 0, since the cast to unsigned would make it a huge
    // number.
    const int dpi = geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0));
    const int W = images->width, H = images->height;
    geom_rect u, second;
    if (!vector_select__region(vec, W, H, &u, 0) || !vector_select__region(vec, W, H, &second, 1))
        return false;
    // From here `u` is the rectangle around both regions, so the bands cover the stretch where
    // either of them lies.
    geom_rect_add_rect(&u, &second);
    const bool quarter = rotation == 1 || rotation == 3;
    const int shown_w = quarter ? H : W, shown_h = quarter ? W : H;
    // Depth is 3 inches, but at most a quarter of the shown side: 3000 pixels at 300 DPI give
    // min(900, 750) = 750.
    const int a = std::min(3 * dpi, shown_w / 4), b = std::min(3 * dpi, shown_h / 4);
    geom_rect bands[2];
    int turns[2];
    if (!autotype_margin_bands(rotation, W, H, u, a, b, bands, turns))
        return false;
    const int right = band_edge(s, f, v, vec, images, bands[0], turns[0]);
    if (right < 0)
        return false;
    const int bottom = band_edge(s, f, v, vec, images, bands[1], turns[1]);
    if (bottom < 0)
        return false;
    // Written only when both edges were found, so on failure both margins stay 0. Row 150 at 300
    // DPI is 0.5 inch.
    margin[0] = (double)right / dpi;
    margin[1] = (double)bottom / dpi;
    return true;
}
