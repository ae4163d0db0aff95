// The rules of the Measure Scale window without the window: reading a
// units name and a factor from the entry texts, the texts the fields mirror
// into each other, the ratio label, which controls show for each system of
// measure, what Set refuses, and whether a closing stores the scale.
//
// A sheet's scale is an output-units text and a factor: output units per
// inch of the drawing when the sheet's image has a resolution (a scale DPI
// of 2 or more), output units per image pixel when it has none. So 1/4 inch
// = 1 foot is "Feet" with factor 4, and 1:100 in Meters is factor 2.54.
//
// Typed numbers are read with the C library's reader in the user's locale
// (a text that is no number reads as 0), and the texts written into the
// fields use the locale's decimal mark too, so a decimal-comma user reads
// and writes commas everywhere, the mirrors included.
#pragma once

enum { SCALE_IMPERIAL = 1, SCALE_METRIC = 2 };

// Buffer sizes: units texts (51 characters) and number texts (29).
enum { SCALE_UNITS_SIZE = 52, SCALE_NUMBER_SIZE = 30 };

// The entry texts of one Measure Scale window, as it holds them.
struct scale_entry_texts {
    char inches[SCALE_NUMBER_SIZE];   // ID_imperial_inches: drawing inches (or pixels) per unit
    char units[SCALE_UNITS_SIZE];     // ID_imperial_units
    char ratio[SCALE_NUMBER_SIZE];    // ID_metric_ratio: N of 1:N
    char pixels[SCALE_NUMBER_SIZE];   // ID_metric_pixels: image pixels per unit
    int metric_unit;                  // ID_metric_units: 0 Centimeters, 1 Meters, 2 Inches, 3 Feet
};

// A typed number: the leading number of `text` in the locale; 0 when none.
double scale_read_number(const char* text);

// Units and factor of the entries for `system` at the sheet's `dpi`:
// imperial units as typed ("foot" in any case becomes "Feet"), factor
// 1 / inches (1 when the inches are not above 0); metric units by the unit
// choice, factor ratio x units per inch with a resolution, else 1 / pixels
// (1 when not above 0). Nothing is written for another system.
void scale_read_entry(int system, const scale_entry_texts* t, int dpi, char* units,
                      double* factor);

// The reciprocal of the number in `text`, formatted for a field; "" when
// the text holds no positive finite number.
void scale_reciprocal_text(const char* text, char* out, int size);

// `value` formatted for a field (scale number format); "" for 0, a
// negative or a non-finite value.
void scale_number_text(double value, char* out, int size);

// The imperial ratio label "1:N" for inches per output unit: N is 1 /
// inches for "Inches" and 12 / inches for "Feet"; "" when the inches are
// not above 0, the DPI is below 2 or the units are neither (exact names).
void scale_ratio_label(const char* units, int dpi, double inches, char* out, int size);

// The ID_metric_units choice of a units text: 0 Centimeters, 1 Meters,
// 2 Inches, 3 Feet; any other text 1.
int scale_metric_unit_of(const char* units);

// The imperial window shows feet: a factor in Centimeters, Meters or Inches
// is converted to Feet (other units keep the factor) and the units become
// "Feet". Units already "Feet" are left alone.
void scale_to_feet(double* factor, char* units, int size);

// Whether control `name` shows for `system` (1, 2) with or without a
// resolution; true for controls outside the table.
bool scale_control_shown(const char* name, int system, bool resolution);

// The controls the system and the resolution show or hide: their number,
// and the name of control i (null outside 0..count-1).
int scale_system_control_count();
const char* scale_system_control(int i);

// What Set (and Known Distance) make of the entries.
enum scale_verdict_kind { SCALE_ACCEPT = 0, SCALE_REFUSE = 1, SCALE_ASK = 2 };
struct scale_verdict {
    int kind;           // SCALE_ACCEPT, SCALE_REFUSE (a message, the window stays) or SCALE_ASK
    const char* text;   // the message or question (English, to translate); null to accept
    const char* caption;
};

// Checks the entries of `system`: a positive finite factor must come out
// of the field that is read, imperial units must be given, and "Inches"
// units (any case) are asked about; before a known-distance calibration
// "Foot" units are asked about too. A question's Yes accepts.
scale_verdict scale_entry_check(int system, int dpi, const scale_entry_texts* t,
                                bool known_distance);

// Whether closing with `units` and `factor` stores the sheet's scale: new
// units (compared ignoring case) store both; equal units with a factor
// within 1.5e-6 of the stored one keep the stored factor and store only
// when the stored scale is not valid yet; a factor further away stores.
// *factor is set to the factor to store.
bool scale_store_needed(const char* stored_units, double stored_factor, bool stored_valid,
                        const char* units, double* factor);
