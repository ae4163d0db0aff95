// The rules of the fixed row spacing dialog.
#include "ui/measure/fixed_space_rules.h"

#include "ui/measure/number_text.h"

#include <cmath>

namespace {

// Screen pixels a row step must span, less what rounding of a typed
// spacing that spans them exactly may lose.
const double k_least_pixels = 5 - 1e-9;

} // namespace

double fixed_space__threshold(double zoom, double dpi, double factor)
{
    return 5 / zoom / dpi * factor + 0.01;
}

double fixed_space__read(const char* text)
{
    double s = 0;
    if (!number_text__read_whole(text, &s) || s < 0) return 0;
    return s;
}

double fixed_space__pixels(double spacing, double factor, double dpi, double zoom)
{
    if (!(spacing > 0) || !(factor > 0) || !std::isfinite(factor)) return 0;
    const double pixels = spacing / factor * dpi;
    return std::isfinite(pixels) && pixels * zoom >= k_least_pixels ? pixels : 0;
}

bool fixed_space__offer_last(double last, double threshold)
{
    return std::isfinite(last) && last > 0 && last >= threshold;
}
