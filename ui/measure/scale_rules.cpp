// The Measure Scale window's rules (see scale_rules.h).
#include "ui/measure/scale_rules.h"

#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The columns of the visibility table: imperial with a resolution, imperial
// without, metric with, metric without.
struct control_visibility {
    const char* name;
    // Indexed by scale_control_shown, which computes the column number, so the order of the four
    // flags must stay as described above.
    bool shown[4];
};

// scale_controls_show_system walks this table to show and hide controls. A control that belongs to
// one system needs a row here, or it stays visible for both.
const control_visibility k_visibility[] = {
    {"ID_imperial_inches", {true, true, false, false}},
    {"ID_imperial_label", {true, true, false, false}},
    {"ID_imperial_units", {true, true, false, false}},
    {"ID_imperial_factor", {true, false, false, false}},
    {"ID_imperial_label2", {true, false, false, false}},
    {"ID_imperial_units2", {true, false, false, false}},
    {"ID_imperial_list", {true, false, false, false}},
    {"ID_imperial_ratio", {true, true, false, false}},
    {"ID_metric_label", {false, false, true, false}},
    {"ID_metric_ratio", {false, false, true, false}},
    {"ID_metric_pixels", {false, false, false, true}},
    {"ID_metric_pixel_label", {false, false, false, true}},
    {"ID_metric_units", {false, false, true, true}},
    {"ID_metric_list", {false, false, true, false}},
    {"ID_dpi_notice", {false, true, false, true}},
};


const char k_caption[] = "Measure Scale";
const char k_question_caption[] = "Kendavor Measurement";

// Rejects infinity and NaN too, so a reciprocal that overflowed counts as no factor.
bool usable(double factor)
{
    return std::isfinite(factor) && factor > 0;
}

// The positive finite number a field holds, or 0.
double positive(const char* text)
{
    const double value = scale_read_number(text);
    return usable(value) ? value : 0;
}

// Refusals share the window's own caption, while the questions in scale_entry_check use
// k_question_caption.
scale_verdict refuse(const char* text)
{
    return scale_verdict{SCALE_REFUSE, text, k_caption};
}

} // namespace

int scale_system_control_count()
{
    return (int)(sizeof k_visibility / sizeof k_visibility[0]);
}

const char* scale_system_control(int i)
{
    return i >= 0 && i < scale_system_control_count() ? k_visibility[i].name : nullptr;
}

// Reading stops at the first character that does not belong to the number: "12 in" gives 12 and
// "1/4" gives 1.
double scale_read_number(const char* text)
{
    return text ? atof(text) : 0;
}

void scale_read_entry(int system, const scale_entry_texts* t, int dpi, char* units,
                      double* factor)
{
    if (system == SCALE_IMPERIAL) {
        util_strncpy(units, t->units, SCALE_UNITS_SIZE);
        // The exact comparisons in scale_ratio_label and scale_to_feet know only "Feet", so the
        // singular is turned into it here.
        if (strcasecmp(units, "foot") == 0)
            util_strncpy(units, "Feet", SCALE_UNITS_SIZE);
        // Without a resolution this field holds pixels per unit, and the reciprocal is right for
        // both meanings: 0.25 inches per foot gives 4, and 50 pixels per unit gives 0.02.
        const double inches = scale_read_number(t->inches);
        *factor = inches > 0 ? 1 / inches : 1;
    } else if (system == SCALE_METRIC) {
        double per_inch = 0;
        vector_aux__unit_by_index(t->metric_unit, units, SCALE_UNITS_SIZE, &per_inch);
        // A ratio of 100 in Meters gives 100 x 0.0254 = 2.54. An empty ratio gives factor 0 and
        // not the fallback of 1 used for the reciprocals.
        if (dpi >= 2) {
            *factor = scale_read_number(t->ratio) * per_inch;
        } else {
            const double pixels = scale_read_number(t->pixels);
            *factor = pixels > 0 ? 1 / pixels : 1;
        }
    }
}

void scale_number_text(double value, char* out, int size)
{
    if (!out || size <= 0)
        return;
    // Emptied first, so a value that cannot be shown clears the field and no old text is left in
    // it.
    out[0] = 0;
    if (usable(value))
        vector_aux__format_number(value, out, size, 0);
}

void scale_reciprocal_text(const char* text, char* out, int size)
{
    // 0 stands for no usable number on the way in and out, so the division never sees 0 and the
    // result is an empty text. "0.25" gives 4.
    const double value = positive(text);
    scale_number_text(value > 0 ? 1 / value : 0, out, size);
}

void scale_ratio_label(const char* units, int dpi, double inches, char* out, int size)
{
    out[0] = 0;
    // Written as !(inches > 0) so that NaN is turned away as well.
    if (!(inches > 0) || !std::isfinite(inches) || dpi < 2 || !units)
        return;
    // The ratio compares equal lengths, so a foot counts as 12 inches: 0.25 inches per foot is 12
    // / 0.25 = 48, printed as 1:48.00 before the trimming.
    double ratio;
    if (strcmp(units, "Inches") == 0)
        ratio = 1 / inches;
    else if (strcmp(units, "Feet") == 0)
        ratio = 12 / inches;
    else
        return;
    snprintf(out, (size_t)size, "1:%.2f", ratio);
    // The C library may already have written the locale's comma.
    if (char* comma = strchr(out, ','))
        *comma = '.';
    // Trimming comes between the two changes of the decimal mark: it works on a point, and the
    // locale's mark is put in last.
    util_trim_zeros(out);
    vector_aux__localize_decimal(out);
}

int scale_metric_unit_of(const char* units)
{
    // The order is that of the ID_metric_units choices, since the index found is used as the radio
    // selection. Case matters in the match.
    static const char* const names[] = {"Centimeters", "Meters", "Inches", "Feet"};
    for (int i = 0; i < 4; i++)
        if (units && strcmp(units, names[i]) == 0)
            return i;
    return 1;
}

// Divides by the number of old units in a foot, which is right per inch and per pixel alike: 48
// Inches become 4 Feet. Both outputs change together, so the pair stays one consistent scale.
void scale_to_feet(double* factor, char* units, int size)
{
    if (strcmp(units, "Feet") == 0)
        return;
    if (strcmp(units, "Centimeters") == 0)
        *factor /= 30.48;
    else if (strcmp(units, "Meters") == 0)
        *factor /= 0.3048;
    else if (strcmp(units, "Inches") == 0)
        *factor /= 12;
    util_strncpy(units, "Feet", size);
}

bool scale_control_shown(const char* name, int system, bool resolution)
{
    if (system != SCALE_IMPERIAL && system != SCALE_METRIC)
        return true;
    // Metric without a resolution is 2 + 1 = column 3.
    const int column = (system == SCALE_METRIC ? 2 : 0) + (resolution ? 0 : 1);
    for (const control_visibility& c : k_visibility)
        if (strcmp(c.name, name) == 0)
            return c.shown[column];
    return true;
}

// Checks the number first, then the units, then the questions, and returns the first finding, so
// the user meets one message at a time.
scale_verdict scale_entry_check(int system, int dpi, const scale_entry_texts* t,
                                bool known_distance)
{
    char units[SCALE_UNITS_SIZE];
    double factor = 0;
    if (system == SCALE_IMPERIAL) {
        scale_read_entry(system, t, dpi, units, &factor);
        // Both tests are needed. An empty field yields the fallback factor 1, which looks usable,
        // and a tiny positive number can have a reciprocal that overflows.
        if (positive(t->inches) <= 0 || !usable(factor))
            return refuse(dpi > 1
                              ? "Please enter Drawing Inches or Units per Inch. (Greater than zero.)"
                              : "Please enter Pixels per Output Unit. (Greater than zero.)");
        if (!t->units[0])
            return refuse("Please enter Output Units");
        if (strcasecmp(t->units, "Inches") == 0)
            return scale_verdict{SCALE_ASK,
                                 "Are you sure you want the Scaled Output Units to be Inches?",
                                 k_question_caption};
        // Tests the typed text, because scale_read_entry has already changed "Foot" to "Feet" in
        // the local copy.
        if (known_distance && strcasecmp(t->units, "Foot") == 0)
            return scale_verdict{SCALE_ASK,
                                 "Are you sure you want the Scaled Output Units to be "
                                 "Foot?\nThe plural form is recommended.",
                                 k_question_caption};
        return scale_verdict{SCALE_ACCEPT, nullptr, nullptr};
    }
    if (system == SCALE_METRIC) {
        // Must pick the same field as scale_read_entry does for this DPI, or the check would
        // approve a number that is not the one stored.
        const char* field = dpi > 1 ? t->ratio : t->pixels;
        scale_read_entry(system, t, dpi, units, &factor);
        if (positive(field) <= 0 || !usable(factor))
            return refuse(dpi > 1 ? "Please enter Scale Ratio. (Greater than zero.)"
                                  : "Please enter Pixels per Output Unit. (Greater than zero.)");
    }
    return scale_verdict{SCALE_ACCEPT, nullptr, nullptr};
}

bool scale_store_needed(const char* stored_units, double stored_factor, bool stored_valid,
                        const char* units, double* factor)
{
    if (strcasecmp(stored_units, units) != 0)
        return true;
    // A factor that went through the field's text can come back rounded: 8.333333 read for a
    // stored 8.3333333 differs by about 3.3e-7. Taking the stored value back keeps repeated
    // closings from wearing the scale away.
    if (*factor == stored_factor || fabs(*factor - stored_factor) <= 1.5e-6) {
        *factor = stored_factor;
        // An unchanged scale that is not valid yet still has to be stored, because storing is what
        // can mark it valid.
        return !stored_valid;
    }
    return true;
}
