// Known-distance calibration (see known_distance.h).
#include "ui/measure/known_distance.h"

#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"
#include "ui/measure/scale_rules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Holds the arithmetic and texts of the known-distance calibration, which depend only on the
// arguments and the locale. The proposal multiplies a drawn length by the current factor, and
// known_distance_factor reverses that step for the true length.
const int k_length_chars = 9;

} // namespace

void known_distance_intro(double pixels, int dpi, int system, const char* units, char* out,
                          int size)
{
    double length = pixels;
    const char* word = "pixels";
    if (dpi >= 2) {
        length = pixels / dpi;
        word = "inches";
        // At 100 dpi, 250 pixels are 2.50 inches, or 6.35 centimeters after this conversion.
        if (system == SCALE_METRIC && strcmp(units, "Inches") != 0 && strcmp(units, "Feet") != 0) {
            length *= 2.54;
            word = "centimeters";
        }
    }
    char text[200];
    snprintf(text, sizeof text, "You just placed a line %.2f %s long", length, word);
    // The C library may already have written the locale's comma.
    if (char* comma = strchr(text, ','))
        *comma = '.';
    vector_aux__localize_decimal(text);
    snprintf(out, (size_t)size, "%s.", text);
}

void known_distance_proposal(double pixels, int dpi, double factor, char* out, int size)
{
    char text[SCALE_NUMBER_SIZE];
    scale_number_text(dpi > 0 ? pixels / dpi * factor : 0, text, sizeof text);
    // The limit is the smaller of the caller's buffer and nine characters plus the terminator.
    util_strncpy(out, text, size < k_length_chars + 1 ? size : k_length_chars + 1);
}

double known_distance_factor(double length, double pixels, int dpi)
{
    // A length of 10 for 250 pixels at 100 dpi gives 10 / 2.5 = 4. `pixels` must not be zero.
    return length / (pixels / (dpi >= 2 ? dpi : 1));
}

bool known_distance_length_ok(double length)
{
    return std::isfinite(length) && length > 0;
}
