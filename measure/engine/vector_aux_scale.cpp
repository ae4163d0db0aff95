// Scale presets, units, scale numbers and descriptions.
#include "measure/engine/vector_aux_scale.h"

#include "core/bridge_status_text.h"
#include "core/bridge_translate.h"
#include "core/geom_hit.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// One imperial preset; a row with `low` < `high` is matched in that window
// (low exclusive, high inclusive when `high_inclusive`), otherwise with the
// tolerance around `factor`.
struct imperial_row {
    // Inches on the sheet per real foot, written without a leading zero. The longest text,
    // ".00333333", has 9 characters and just fits the 10-byte buffers that imperial_preset fills.
    const char* inches;
    const char* ratio;
    const char* description;
    // Real feet per sheet inch, the unit in which stored imperial scales are compared. It is 0 in
    // rows that carry a window, where imperial_matches never reads it.
    double factor;
    double low, high;
    bool high_inclusive;
};

// The position in this table is the preset index that callers pass and receive, so moving a row
// changes the meaning of every index after it. Rows with repeating decimals, such as 3/32 inch
// with 10.6666... feet per inch, use a window instead of one factor.
const imperial_row imperial[VECTOR_IMPERIAL_PRESETS] = {
    {".03125", "1:384", "1/32 Inch = 1 Foot", 32, 0, 0, false},
    {".0625", "1:192", "1/16 Inch = 1 Foot", 16, 0, 0, false},
    {".09375", "1:128", "3/32 Inch = 1 Foot", 0, 10.6666659, 10.66671, true},
    {".125", "1:96", "1/8 Inch = 1 Foot", 8, 0, 0, false},
    {".1875", "1:64", "3/16 Inch = 1 Foot", 0, 5.333329, 5.333334, false},
    {".25", "1:48", "1/4 Inch = 1 Foot", 4, 0, 0, false},
    {".375", "1:32", "3/8 Inch = 1 Foot", 0, 2.666659, 2.666671, true},
    {".5", "1:24", "1/2 Inch = 1 Foot", 2, 0, 0, false},
    {".75", "1:16", "3/4 Inch = 1 Foot", 0, 1.333329, 1.333334, false},
    {"1", "1:12", "1 Inch = 1 Foot", 1, 0, 0, false},
    {"1.5", "1:8", "1 1/2 Inch = 1 Foot", 0, 0.6666659, 0.6666671, true},
    {"2", "1:6", "2 Inch = 1 Foot", 0.5, 0, 0, false},
    {"3", "1:4", "3 Inch = 1 Foot", 0, 0.3333329, 0.333334, false},
    {"12", "1:1", "12 Inch = 1 Foot", 0, 0.0833329, 0.083334, false},
    {".1", "1:120", "10 Feet = 1 Inch", 10, 0, 0, false},
    {".05", "1:240", "20 Feet = 1 Inch", 20, 0, 0, false},
    {".04", "1:300", "25 Feet = 1 Inch", 25, 0, 0, false},
    {".0333333", "1:360", "30 Feet = 1 Inch", 30, 0, 0, false},
    {".025", "1:480", "40 Feet = 1 Inch", 40, 0, 0, false},
    {".02", "1:600", "50 Feet = 1 Inch", 50, 0, 0, false},
    {".0166667", "1:720", "60 Feet = 1 Inch", 60, 0, 0, false},
    {".0133333", "1:900", "75 Feet = 1 Inch", 75, 0, 0, false},
    {".0125", "1:960", "80 Feet = 1 Inch", 80, 0, 0, false},
    {".01", "1:1200", "100 Feet = 1 Inch", 100, 0, 0, false},
    {".008", "1:1500", "125 Feet = 1 Inch", 125, 0, 0, false},
    {".0066667", "1:1800", "150 Feet = 1 Inch", 150, 0, 0, false},
    {".005", "1:2400", "200 Feet = 1 Inch", 200, 0, 0, false},
    {".004", "1:3000", "250 Feet = 1 Inch", 250, 0, 0, false},
    {".00333333", "1:3600", "300 Feet = 1 Inch", 300, 0, 0, false},
    {".0025", "1:4800", "400 Feet = 1 Inch", 400, 0, 0, false},
};

struct metric_row {
    const char* denominator;
    const char* description;
    // Real length over sheet length in the same unit. preset_index divides a stored factor by the
    // units per inch before comparing it with this value.
    double ratio;
};

const metric_row metric[VECTOR_METRIC_PRESETS] = {
    {"1", "1:1", 1},       {"2", "1:2", 2},         {"5", "1:5", 5},
    {"10", "1:10", 10},    {"15", "1:15", 15},      {"20", "1:20", 20},
    {"25", "1:25", 25},    {"33.3333", "1:33 1/3", 33.3333}, {"50", "1:50", 50},
    {"75", "1:75", 75},    {"100", "1:100", 100},   {"150", "1:150", 150},
    {"200", "1:200", 200}, {"250", "1:250", 250},   {"500", "1:500", 500},
    {"750", "1:750", 750}, {"1000", "1:1000", 1000},
};

bool imperial_matches(const imperial_row& r, double f)
{
    // For 3/32 inch a stored 10.66667 passes because it lies above 10.6666659 and at or below
    // 10.66671. Rows with low and high both 0 fail the first test and fall through to the
    // tolerance match.
    if (r.low < r.high) return f > r.low && (r.high_inclusive ? f <= r.high : f < r.high);
    return geom_scale_matches(f, r.factor);
}

// The 14 standard unit names in the slot order of the account's labels.
const char* const standard_units[14] = {
    "Feet",   "Sq. Feet",   "Each",        "Sheets",      "Meters",    "Sq. Meters", "Centimeters",
    "Sq. Centimeters", "Inches", "Sq. Inches", "Truck Yards", "Cu. Yards", "Cu. Feet", "Cu. Meters"};

// The values index both standard_units and the account's custom_units, so their order must stay
// the same as in the name list above.
enum { FEET, SQ_FEET, EACH, SHEETS, METERS, SQ_METERS, CENTIMETERS, SQ_CENTIMETERS, INCHES,
       SQ_INCHES, TRUCK_YARDS, CU_YARDS, CU_FEET, CU_METERS };

// The slot a unit text names by its first letter and the rest; -1 none.
int unit_slot(const char* text)
{
    static const struct {
        char first;
        const char* rest;
        int slot;
    } names[] = {
        {'c', "entimeters", CENTIMETERS}, {'c', "u. yards", CU_YARDS},   {'c', "u. feet", CU_FEET},
        {'c', "u. meters", CU_METERS},    {'e', "ach", EACH},            {'t', "ruck yards", TRUCK_YARDS},
        {'s', "q. feet", SQ_FEET},        {'s', "heets", SHEETS},        {'s', "q. meters", SQ_METERS},
        {'s', "q. centimeters", SQ_CENTIMETERS}, {'s', "q. inches", SQ_INCHES},
        {'f', "eet", FEET},               {'i', "nches", INCHES},        {'m', "eters", METERS},
    };
    // The cast keeps bytes above 127 from reaching tolower as negative values, which would be
    // undefined. An empty text gives 0 here, which equals no row's letter, so text + 1 is never
    // read beyond the terminator.
    const char first = (char)tolower((unsigned char)text[0]);
    for (const auto& n : names)
        if (n.first == first && strcasecmp(text + 1, n.rest) == 0) return n.slot;
    return -1;
}

} // namespace

double vector_aux__units_per_inch(const char* units)
{
    if (!units) return -1;
    if (!strcmp(units, "Millimeters")) return 25.4;
    if (!strcmp(units, "Centimeters")) return 2.54;
    if (!strcmp(units, "Meters")) return 0.0254;
    if (!strcmp(units, "Inches")) return 1;
    // One twelfth, cut to nine decimals. As a scale factor it still falls in the window of the 12
    // inch preset, 0.0833329 to 0.083334.
    if (!strcmp(units, "Feet")) return 0.083333333;
    return -1;
}

void vector_aux__unit_by_index(int index, char* units, int size, double* per_inch)
{
    static const char* const names[4] = {"Centimeters", "Meters", "Inches", "Feet"};
    if (index < 0 || index > 3) return;
    if (units) util_strncpy(units, names[index], size);
    if (per_inch) *per_inch = vector_aux__units_per_inch(names[index]);
}

void vector_aux__localize_decimal(char* text)
{
    // In a decimal-comma locale strtod stops at the point and returns 0, so a positive result
    // means the point is already right. Null is accepted, which lets the preset functions pass on
    // optional buffers unchecked.
    if (!text || strtod("0.1", nullptr) > 0) return;
    char* dot = strchr(text, '.');
    if (dot) *dot = ',';
}

void vector_aux__imperial_preset(int index, char* units, char* inches, char* ratio)
{
    if (units) util_strncpy(units, "Feet", 52);
    // With an index outside the table the caller's own inches text stays, but its decimal point is
    // still brought into the locale's form. The ratio needs no such step because its texts contain
    // no decimals.
    if (index < 0 || index >= VECTOR_IMPERIAL_PRESETS) {
        vector_aux__localize_decimal(inches);
        return;
    }
    if (inches) util_strncpy(inches, imperial[index].inches, 10);
    if (ratio) util_strncpy(ratio, imperial[index].ratio, 10);
    vector_aux__localize_decimal(inches);
}

void vector_aux__metric_preset(int index, char* buffer)
{
    if (!buffer) return;
    if (index >= 0 && index < VECTOR_METRIC_PRESETS) util_strncpy(buffer, metric[index].denominator, 10);
    vector_aux__localize_decimal(buffer);
}

int vector_aux__preset_index(int unit_system, const char* units, double factor)
{
    if (!units) return -1;
    if (unit_system == 1) {
        // The imperial factors are all feet per inch, so a scale stored in any other unit cannot
        // be compared with them.
        if (strcmp(units, "Feet") != 0) return -1;
        for (int i = 0; i < VECTOR_IMPERIAL_PRESETS; i++)
            if (imperial_matches(imperial[i], factor)) return i;
        return -1;
    }
    if (unit_system == 2) {
        const double per_inch = vector_aux__units_per_inch(units);
        if (per_inch == -1) return -1;
        // Dividing by the units per inch removes the unit. A factor of 2.54 with "Meters" gives
        // 2.54 / 0.0254 = 100, which is preset 10, "1:100".
        const double r = factor / per_inch;
        for (int i = 0; i < VECTOR_METRIC_PRESETS; i++)
            if (geom_scale_matches(r, metric[i].ratio)) return i;
    }
    return -1;
}

void vector_aux__format_number(double value, char* buffer, int size, int precision)
{
    if (!buffer || size <= 0) return;
    // Rounds halves away from zero on both sides. A value within the scale tolerance of this
    // integer is replaced by it, so that a tiny rounding error in a stored scale does not show up
    // as decimals.
    const double r = value < 0 ? -floor(-value + 0.5) : floor(value + 0.5);
    if (geom_scale_matches(value, r)) value = r;
    char text[400];
    if (precision >= 1 && precision <= 98) {
        // The precision is written into the format first, so 1 gives "%.1f". The upper limit of 98
        // keeps that format well inside its 10 bytes.
        char format[10];
        snprintf(format, sizeof format, "%%.%df", precision);
        snprintf(text, sizeof text, format, value);
        // Drops the leading zero, turning "0.5" into ".5". The old length equals the remaining
        // characters plus the terminator, and memmove is needed because source and target overlap.
        if (value < 1) memmove(text, text + 1, strlen(text));
    } else if (value < 0.1) {
        // Small values get eight decimals instead of six to keep enough significant digits: 1/300
        // reads .00333333 here, but would be only .003333 with the plain format.
        snprintf(text, sizeof text, "%.8f", value);
        memmove(text, text + 1, strlen(text));
    } else {
        snprintf(text, sizeof text, "%f", value);
        if (value < 1) memmove(text, text + 1, strlen(text));
    }
    // The C library may already write the locale's decimal comma; the
    // number is trimmed in the plain form and localized once at the end.
    char* comma = strchr(text, ',');
    if (comma) *comma = '.';
    // Zeros are trimmed only behind a decimal point, since the closing zeros of a whole number
    // belong to its value.
    if (strchr(text, '.')) util_trim_zeros(text);
    util_strncpy(buffer, text, size);
    vector_aux__localize_decimal(buffer);
}

void vector_aux__reciprocal_text(const char* text, char* buffer, int size)
{
    if (!text || !buffer || size <= 0) return;
    // The buffer is emptied before the input is read, so the two must not be the same memory. An
    // input of "4" ends as ".25".
    buffer[0] = 0;
    double value = 0;
    if (!text[0] || !util_parse_number(text, &value)) return;
    vector_aux__format_number(util_inverse(value), buffer, size, 0);
}

// The pixel form of a description: "N Pixels = 1 " and the unit word.
static void pixel_form(double factor, const char* units, char* buffer, int size)
{
    // The factor is real units per pixel here, so its reciprocal is pixels per unit: 0.25 with
    // "Feet" gives "4 Pixels = 1 Foot" and 0.4 gives "2.5 Pixels = 1 Foot". The caller has already
    // ruled out a factor of 0.
    const double o = 1 / factor;
    char number[64];
    if (o == floor(o))
        snprintf(buffer, size, "%.0f Pixels = 1 ", o);
    else {
        vector_aux__format_number(o, number, sizeof number, 1);
        snprintf(buffer, size, "%s Pixels = 1 ", number);
    }
    util_strncat(buffer, strcasecmp(units, "Feet") == 0 ? "Foot" : units, size);
}

void vector_aux__describe_scale(const view* w, const vector* v, int index, char* buffer, int size)
{
    if (!buffer || size <= 0) return;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w) {
        buffer[0] = 0;
        return;
    }
    // Stays -1 if the lookup stores no resolution. Any value below 2 means that no inch size is
    // known for the sheet, and the text then counts pixels instead of inches.
    int dpi = -1;
    vector_saved__scale_dpi(store, w->sheet_id, &dpi, nullptr, nullptr);
    double factor = 0;
    char units[VS_UNITS_SIZE] = "";
    if (index == -1) {
        const sheet_scale* scale = meas_modify__sheet_scale(store, w->sheet_id);
        // From here on, the early returns leave the buffer as it was, unlike the one above for a
        // lacking store or view. A caller that wants an empty text in that case must clear the
        // buffer first, as scale_status does.
        if (!scale) return;
        factor = scale->factor;
        util_strncpy(units, scale->units, sizeof units);
    } else {
        if (index < 0 || index >= store->measure_count) return;
        // A measurement's factor comes from the measurement itself but its unit from the group it
        // belongs to, so both lookups are needed.
        factor = meas_modify__measure_scale(v, index);
        const int g = vector_saved__find_group(store, store->measurements[index].group_id);
        meas_modify__group_units(v, g, units, sizeof units);
    }
    // Also protects the divisions by factor further down.
    if (factor == 0 || !units[0]) return;
    // The presets are ratios per sheet inch, so they are tried only when the resolution is known.
    const int preset = dpi >= 2 ? vector_aux__preset_index(v->unit_system, units, factor) : -1;
    if (preset >= 0) {
        // preset_index finds a match only for unit systems 1 and 2, so the other branch is always
        // metric and the index fits the metric table.
        if (v->unit_system == 1) {
            util_strncpy(buffer, imperial[preset].description, size);
        } else {
            util_strncpy(buffer, metric[preset].description, size);
            util_strncat(buffer, ", Units: ", size);
            util_strncat(buffer, units, size);
        }
        return;
    }
    char number[64];
    if (v->unit_system == 1) {
        if (dpi < 2) {
            pixel_form(factor, units, buffer, size);
            return;
        }
        // Inches per real unit. Above 1 the sheet side carries the number: 0.4 feet per inch gives
        // "2.5 Inches = 1 Foot". Otherwise the real side does: 7.5 feet per inch gives "1 Inch =
        // 7.5 Feet".
        const double o = 1 / factor;
        if (o > 1) {
            vector_aux__format_number(o, number, sizeof number, 1);
            snprintf(buffer, size, "%s Inches = 1 ", number);
            util_strncat(buffer, strcasecmp(units, "Feet") == 0 ? "Foot" : units, size);
        } else {
            vector_aux__format_number(factor, number, sizeof number, 1);
            snprintf(buffer, size, "1 Inch = %s ", number);
            util_strncat(buffer, units, size);
        }
    } else if (v->unit_system == 2) {
        const double per_inch = vector_aux__units_per_inch(units);
        // A unit without a known length has no ratio. It can still be described per pixel; with a
        // known resolution nothing is written.
        if (per_inch == -1) {
            if (dpi < 2) pixel_form(factor, units, buffer, size);
            return;
        }
        if (dpi < 2) {
            pixel_form(factor, units, buffer, size);
            return;
        }
        const double r = factor / per_inch;
        // From 100 up the ratio is rounded to a whole number, so 120.4 reads "1:120". Below that
        // one decimal is kept: 0.3175 meters per inch is 12.5 and reads "1:12.5, Units: Meters".
        if (r >= 100 || r == floor(r)) {
            snprintf(buffer, size, "1:%.0f, Units: ", r);
        } else {
            vector_aux__format_number(r, number, sizeof number, 1);
            snprintf(buffer, size, "1:%s, Units: ", number);
        }
        util_strncat(buffer, units, size);
    }
}

void vector_aux__scale_status(const view* w, const vector* v, char* buffer, int size)
{
    if (!buffer || size <= 0) return;
    // describe_scale may return without writing, so clearing the buffer here makes that case an
    // empty text, not leftover contents.
    buffer[0] = 0;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w) return;
    const sheet_scale* scale = meas_modify__sheet_scale(store, w->sheet_id);
    if (scale && scale->valid)
        vector_aux__describe_scale(w, v, -1, buffer, size);
    else
        util_strncpy(buffer, bridge_translate("Scale Not Set"), size);
}

bool vector_aux__sheet_scales_differ(const view* w, const vector* v)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w) return false;
    const char* first_units = nullptr;
    for (int i = 0; i < store->group_count; i++) {
        const measure_group& g = store->groups[i];
        if (g.sheet_id != w->sheet_id) continue;
        // A group without units counts as a difference even when it is the only one on the sheet.
        if (!g.units[0]) return true;
        if (!first_units)
            first_units = g.units;
        else if (strcmp(first_units, g.units) != 0)
            return true;
    }
    // Can stand for "none seen yet" because a measurement with scale 0 returns before it is stored
    // here. Later scales are compared exactly, so two that match the same preset within tolerance
    // but differ in the last digits still count as different.
    double first = 0;
    for (int i = 0; i < store->measure_count; i++) {
        const saved_measure& m = store->measurements[i];
        if (m.sheet_id != w->sheet_id) continue;
        if (m.scale == 0) return true;
        if (first == 0)
            first = m.scale;
        else if (m.scale != first)
            return true;
    }
    // Also the result for a sheet that has no groups or measurements.
    return false;
}

bool vector_aux__adopt_phase_scale(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!s || s->phase_count < 2 || !w || !meas_modify__current_store(v)) return false;
    double factor = 0;
    char units[VS_UNITS_SIZE] = "";
    for (int phase = 0; phase < s->phase_count; phase++) {
        // The current phase is the one to be filled, so its own scale takes no part in the vote.
        // Phases without a store or without a set scale are passed over and do not block
        // agreement.
        if (phase == v->current_phase || !meas_modify__phase_store(v, phase)) continue;
        if (!meas_modify__scale_is_set(v, phase, w->sheet_id)) continue;
        char other_units[VS_UNITS_SIZE] = "";
        meas_modify__scale_units(v, phase, w->sheet_id, other_units, sizeof other_units);
        const double other = meas_modify__scale_factor(v, phase, w->sheet_id);
        if (factor == 0) {
            factor = other;
            util_strncpy(units, other_units, sizeof units);
        } else if (other != factor || strcmp(other_units, units) != 0) {
            // One differing phase ends the search before anything is changed. With phases at 4
            // Feet and 8 Feet the current phase keeps what it has; with both at 4 Feet it receives
            // 4 Feet.
            return false;
        }
    }
    if (factor == 0) return false;
    if (!meas_modify__set_scale(v, w->sheet_id, factor, units, w->xform.image_w, w->xform.image_h, true))
        return false;
    char text[201] = "";
    // Must follow set_scale, because the description is read back from the current phase's store.
    vector_aux__describe_scale(w, v, -1, text, sizeof text);
    bridge_status_text(vector__main_frame(f), 1, text);
    return true;
}

bool vector_aux__custom_unit_name(const session_info* s, char* units, int size)
{
    if (!s || !units || !units[0]) return false;
    const int slot = unit_slot(units);
    const char first = units[0];
    // The account's label goes first. The letter rules below apply only when the slot has no label
    // or the text is no standard name.
    if (slot >= 0 && s->custom_units[slot][0]) {
        util_strncpy(units, s->custom_units[slot], size);
        return true;
    }
    // The letter c begins four of the standard names, so the slot must confirm centimeters; "cu.
    // yards" is left in lower case. For f, i and m the letter alone decides.
    const bool lower_c = first == 'c' && slot == CENTIMETERS && !s->custom_units[CENTIMETERS][0];
    const bool lower_fim = (first == 'f' && !s->custom_units[FEET][0]) ||
                           (first == 'i' && !s->custom_units[INCHES][0]) ||
                           (first == 'm' && !s->custom_units[METERS][0]);
    if (lower_c || lower_fim) {
        // Only the case changes here, "feet" becoming "Feet", yet the result is true as for a
        // label. A text that already starts with a capital and has no label returns false
        // unchanged.
        units[0] = (char)toupper((unsigned char)first);
        return true;
    }
    return false;
}

bool vector_aux__standard_unit_name(const session_info* s, char* units, int size)
{
    if (!s || !units || !units[0]) return false;
    for (int i = 0; i < 14; i++) {
        // Unused slots are skipped and case is ignored. If two slots carry the same label, the
        // lower slot wins: a label shared by slots 0 and 4 turns back into "Feet".
        if (s->custom_units[i][0] && strcasecmp(s->custom_units[i], units) == 0) {
            util_strncpy(units, standard_units[i], size);
            return true;
        }
    }
    return false;
}
