#include "ui/print/print_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Integer part of a product meant to be whole: a quotient such as
// 4204 x (6300 / 4204) must give 6300, not 6299.
int32_t whole(double value)
{
    return int32_t(std::trunc(value + 1e-7));
}

// Places a span of `length` (clipped to `limit`) about `centre`, moved
// inside [0, limit]. Returns the clipped length.
int32_t place(int32_t length, int32_t limit, int32_t centre, int32_t* first, int32_t* last)
{
    int32_t kept = std::min(length, limit);
    *first = centre - kept / 2;
    *last = *first + kept;
    if (*last > limit) {
        *first = limit - kept;
        *last = limit;
    }
    if (*first < 0) {
        *first = 0;
        *last = kept;
    }
    *last = std::min(*last, limit);
    return kept;
}

}  // namespace

bool print_layout_page(const print_layout_input& in, print_layout* out)
{
    *out = print_layout{};
    if (in.device_w <= 0 || in.device_h <= 0 || in.dpi_x <= 0 || in.dpi_y <= 0)
        return false;
    int32_t W = in.image_w, H = in.image_h, w = in.extent_w, h = in.extent_h;
    int32_t cx = in.centre_x, cy = in.centre_y;
    if (in.rotated) {
        std::swap(W, H);
        std::swap(w, h);
        // The stored height less y becomes x: a quarter turn clockwise.
        int32_t turned_x = in.image_h - cy;
        cy = cx;
        cx = turned_x;
    }
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return false;
    // Each axis over its own resolution: a printer of 600 x 300 dpi has a
    // page as tall as its dots along divided by 300.
    double pw = in.device_w / in.dpi_x, ph = in.device_h / in.dpi_y;
    double cap = std::min(400.0, in.dpi_x);
    if (in.scale_choice != 0) {
        if (in.sheet_dpi < 2 || in.scale <= 0)
            return false;
        out->per_inch = int32_t(std::trunc(in.sheet_dpi / in.scale));
        if (out->per_inch <= 0)
            return false;
        double r = std::min<double>(out->per_inch, cap);
        out->reduction = out->per_inch > r ? r / out->per_inch : 1.0;
        w = int32_t(std::trunc(pw / in.scale * in.sheet_dpi));
        h = int32_t(std::trunc(ph / in.scale * in.sheet_dpi));
    } else {
        out->per_inch = int32_t(std::trunc(std::max(w / pw, h / ph)));
        out->reduction = out->per_inch > cap ? cap / out->per_inch : 1.0;
        if (in.include_view) {
            if (double(w) / h > pw / ph)
                h = int32_t(std::trunc(ph / pw * w));
            else
                w = int32_t(std::trunc(pw / ph * h));
        }
    }
    if (w <= 0 || h <= 0)
        return false;
    out->region_w = w;
    out->region_h = h;
    out->sheet_w = W;
    out->sheet_h = H;
    int32_t A = place(w, W, cx, &out->left, &out->right);
    int32_t B = place(h, H, cy, &out->top, &out->bottom);
    double u = out->reduction;
    out->view_w = whole((out->right - out->left) * u);
    out->view_h = whole((out->bottom - out->top) * u);
    out->pan_x = w < W ? double(out->left) / (W - A) : 0.5;
    out->pan_y = h < H ? double(out->top) / (H - B) : 0.5;
    return out->view_w > 0 && out->view_h > 0;
}

void print_layout_destination(const print_layout_input& in, const print_layout& layout,
                              int32_t rendered_w, int32_t rendered_h, int32_t* dest_w,
                              int32_t* dest_h)
{
    *dest_w = *dest_h = 0;
    if (rendered_w <= 0 || rendered_h <= 0 || layout.reduction <= 0)
        return;
    if (in.scale_choice != 0) {
        *dest_w = whole(rendered_w * (in.dpi_x / in.sheet_dpi * in.scale / layout.reduction));
        *dest_h = whole(rendered_h * (in.dpi_y / in.sheet_dpi * in.scale / layout.reduction));
        return;
    }
    // Inches per rendered pixel that fit the page, then back to each axis's
    // device pixels.
    double pw = in.device_w / in.dpi_x, ph = in.device_h / in.dpi_y;
    double per_pixel = std::min(pw / rendered_w, ph / rendered_h);
    *dest_w = whole(rendered_w * per_pixel * in.dpi_x);
    *dest_h = whole(rendered_h * per_pixel * in.dpi_y);
}
