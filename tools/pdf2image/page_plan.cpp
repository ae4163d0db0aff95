// The rendering plan of a page: size as shown, resolution, black and white.
#include "tools/pdf2image/page_plan.h"

#include "imaging/image_kind.h"

#include <algorithm>
#include <cmath>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

namespace {
// The colour test renders the page at about this many pixels; small pages
// get at most TEST_DPI_MAX, large ones at least TEST_DPI_MIN.
const double TEST_PIXELS = 250000;
const double TEST_DPI_MIN = 8;
const double TEST_DPI_MAX = 72;
// Above this many pixels the minimum gives way (absurdly large pages).
const double TEST_PIXELS_MAX = 4000000;
// Channels of a grey pixel differ by rounding only; colour differs more.
const int COLOUR_SPREAD = 40;

bool fits(double width_in, double height_in, int dpi)
{
    long long w = page_plan_pixels(width_in, dpi);
    long long h = page_plan_pixels(height_in, dpi);
    return w <= IMAGE_MAX_SIDE && h <= IMAGE_MAX_SIDE && w * h <= PAGE_PIXEL_BUDGET;
}
}  // namespace

int page_plan_pixels(double inches, int dpi)
{
    double pixels = inches * dpi + 0.5;
    if (!(pixels < 2e9))
        return 2000000000;
    return pixels < 1 ? 1 : (int)pixels;
}

int page_plan_dpi(double width_in, double height_in, int asked, bool* scaled)
{
    int dpi = asked;
    if (dpi <= 0)
        dpi = width_in * height_in <= PAGE_SMALL_AREA ? PAGE_DPI_SMALL : PAGE_DPI_LARGE;
    *scaled = false;
    if (fits(width_in, height_in, dpi))
        return dpi;
    *scaled = true;
    // Start from the resolution the budget allows and step down past rounding.
    double by_area = std::sqrt((double)PAGE_PIXEL_BUDGET / (width_in * height_in));
    double by_side = IMAGE_MAX_SIDE / std::fmax(width_in, height_in);
    double lowered = std::floor(std::fmin(std::fmin(by_area, by_side), (double)dpi));
    int low = lowered < 1 ? 1 : (int)lowered;
    while (low > 1 && !fits(width_in, height_in, low))
        --low;
    return low;
}

bool page_plan_has_colour(const poppler::page* page, double width_in, double height_in)
{
    double area = width_in * height_in;
    double dpi = std::sqrt(TEST_PIXELS / area);
    double floor_dpi = std::fmin(TEST_DPI_MIN, std::sqrt(TEST_PIXELS_MAX / area));
    dpi = std::fmax(floor_dpi, std::fmin(TEST_DPI_MAX, dpi));
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_rgb24);
    // Without smoothing a thin coloured line keeps its own colour instead of
    // fading into the paper.
    renderer.set_render_hints(0);
    poppler::image image = renderer.render_page(page, dpi, dpi);
    if (!image.is_valid() || image.format() != poppler::image::format_rgb24)
        return false;
    const unsigned char* data = (const unsigned char*)image.const_data();
    // The image's sizes are library calls: asked once, not at every pixel.
    const int width = image.width(), height = image.height();
    const size_t stride = (size_t)image.bytes_per_row();
    for (int y = 0; y < height; ++y) {
        const unsigned char* p = data + (size_t)y * stride;
        for (int x = 0; x < width; ++x, p += 3) {
            int high = std::max(p[0], std::max(p[1], p[2]));
            int low = std::min(p[0], std::min(p[1], p[2]));
            if (high - low > COLOUR_SPREAD)
                return true;
        }
    }
    return false;
}

int page_plan_size(const poppler::page* page, int asked_dpi, page_plan* plan)
{
    poppler::rectf box = page->page_rect(poppler::crop_box);
    double width = box.width() / 72.0, height = box.height() / 72.0;
    if (!(width > 0 && height > 0 && width < 1e6 && height < 1e6))
        return 0;
    poppler::page::orientation_enum turn = page->orientation();
    if (turn == poppler::page::landscape || turn == poppler::page::seascape) {
        double t = width;
        width = height;
        height = t;
    }
    plan->width_in = width;
    plan->height_in = height;
    plan->dpi = page_plan_dpi(width, height, asked_dpi, &plan->scaled);
    plan->pixel_width = page_plan_pixels(width, plan->dpi);
    plan->pixel_height = page_plan_pixels(height, plan->dpi);
    plan->renderable = fits(width, height, plan->dpi);
    plan->mono = false;
    return 1;
}

bool page_plan_mono(const poppler::page* page, const page_plan* plan, int colour_mode)
{
    return colour_mode == COLOUR_MODE_FORCE_MONO ||
           !page_plan_has_colour(page, plan->width_in, plan->height_in);
}

int page_plan_make(const poppler::page* page, int asked_dpi, int colour_mode, page_plan* plan)
{
    if (!page_plan_size(page, asked_dpi, plan))
        return 0;
    plan->mono = page_plan_mono(page, plan, colour_mode);
    return 1;
}
