// The Measure Scale window's entry controls (see scale_controls.h).
#include "ui/measure/scale_controls.h"

#include "core/util_string.h"
#include "measure/engine/vector_aux_scale.h"
#include "ui/measure/measure_window_controls.h"

#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Asks for at most size - 1 characters and passes the full buffer size to the copy, which leaves
// room for the terminator. The sizes come from scale_entry_texts, so enlarging a buffer there
// widens what is read here.
void copy_field(wxWindow* window, const char* name, char* out, int size)
{
    util_strncpy(out, measure_field_text(window, name, size - 1).c_str(), size);
}

// A row outside the list, -1 included, clears the selection. Callers can therefore hand over a
// failed preset search as it is.
void select_row(wxWindow* window, const char* list_name, int row)
{
    if (auto* list = ui_control<wxListBox>(window, list_name))
        list->SetSelection(row >= 0 && row < (int)list->GetCount() ? row : wxNOT_FOUND);
}

// Without the radio box the answer is 1, Meters, the same fallback scale_metric_unit_of uses for
// units it does not know.
int metric_choice(wxWindow* window)
{
    auto* box = ui_control<wxRadioBox>(window, "ID_metric_units");
    return box ? box->GetSelection() : 1;
}

} // namespace

// Takes a copy of both systems' fields, whichever is showing. That lets
// scale_target_system_changed still read the entries of the system the user is leaving.
scale_entry_texts scale_controls_texts(wxWindow* window)
{
    scale_entry_texts t{};
    copy_field(window, "ID_imperial_inches", t.inches, sizeof t.inches);
    copy_field(window, "ID_imperial_units", t.units, sizeof t.units);
    copy_field(window, "ID_metric_ratio", t.ratio, sizeof t.ratio);
    copy_field(window, "ID_metric_pixels", t.pixels, sizeof t.pixels);
    t.metric_unit = metric_choice(window);
    return t;
}

// For a system other than the two known ones neither output is written, so a caller that cannot
// rule this out must preset units and factor.
void scale_controls_read(int system, wxWindow* window, char* units, double* factor, int dpi)
{
    const scale_entry_texts t = scale_controls_texts(window);
    scale_read_entry(system, &t, dpi, units, factor);
}

// factor and units are changed in place when they are converted to Feet. Callers run this before
// scale_controls_fill and pass the same variables on, so that the fields show the converted scale.
void scale_controls_show_system(int system, bool keep_radio, bool has_resolution, bool flexible,
                                double* factor, char* units, wxWindow* window)
{
    auto* radio = ui_control<wxRadioBox>(window, "ID_system_of_measure");
    // The radio rows count from 0 and the systems from 1. keep_radio is for the case where the
    // user's click on this radio box is what brought the call.
    if (!keep_radio && radio && (system == SCALE_IMPERIAL || system == SCALE_METRIC))
        radio->SetSelection(system - 1);
    // A sheet at 2.54 Meters per inch becomes 2.54 / 0.3048 = 8.333 Feet per inch, which is the
    // same 1:100.
    if (system == SCALE_IMPERIAL && !flexible)
        scale_to_feet(factor, units, SCALE_UNITS_SIZE);
    if (system == SCALE_IMPERIAL || system == SCALE_METRIC) {
        for (int i = 0; i < scale_system_control_count(); i++) {
            const char* name = scale_system_control(i);
            measure_control_show(window, name, scale_control_shown(name, system, has_resolution));
        }
    }
    // The same field holds drawing inches or image pixels per unit, so its label has to change
    // with the resolution.
    measure_control_label(window, "ID_imperial_label",
                          has_resolution ? " Inch = One" : " Pixels = One");
    // The notice is in the visibility table as well, with the same answer. This line also covers a
    // system for which the loop above was skipped.
    measure_control_show(window, "ID_dpi_notice", !has_resolution);
    if (window) {
        // The systems' controls differ in width: the window follows them so
        // that none is cut off.
        window->Layout();
        window->Fit();
    }
}

// Looks for a standard row first and falls back to writing the numbers themselves. Call it after
// scale_controls_show_system, which may still convert the scale.
void scale_controls_fill(int system, const char* units, double factor, int dpi,
                         int32_t* metric_unit_index, wxWindow* window)
{
    char text[SCALE_NUMBER_SIZE];
    // Standard rows are scales per drawing inch. Below 2 DPI the factor counts units per pixel, so
    // a match would mean nothing and no row is looked up.
    const int row = dpi >= 2 ? vector_aux__preset_index(system, units, factor) : -1;
    if (row >= 0)
        scale_controls_apply_preset(system, row, false, window);
    if (system == SCALE_IMPERIAL) {
        // The imperial preset has already filled the fields, the ratio label and the list. The
        // metric path goes on instead, because a metric row sets just the ratio and the unit
        // choice is still to come.
        if (row >= 0)
            return;
        // For Feet with factor 4 this gives 0.25 inches, a factor field of 4 and the label 1:48. A
        // factor of 0 leaves both number fields empty.
        const double inches = factor > 0 ? 1 / factor : 0;
        scale_number_text(inches, text, sizeof text);
        measure_field_change(window, "ID_imperial_inches", text);
        scale_number_text(factor, text, sizeof text);
        measure_field_change(window, "ID_imperial_factor", text);
        measure_field_change(window, "ID_imperial_units", units);
        measure_field_change(window, "ID_imperial_units2", units);
        select_row(window, "ID_imperial_list", -1);
        scale_controls_set_ratio_label(units, dpi, inches, window);
        return;
    }
    if (system != SCALE_METRIC)
        return;
    if (row < 0) {
        if (dpi >= 2) {
            // Dividing by the units per inch takes the unit out of the factor: 2.54 Meters /
            // 0.0254 = 100, shown as the N of 1:N. Units without a known size leave the field
            // empty.
            const double per_inch = vector_aux__units_per_inch(units);
            scale_number_text(per_inch > 0 ? factor / per_inch : 0, text, sizeof text);
            measure_field_change(window, "ID_metric_ratio", text);
        } else {
            // A factor of 0.02 units per pixel shows as 50 pixels per unit.
            scale_number_text(factor > 0 ? 1 / factor : 0, text, sizeof text);
            measure_field_change(window, "ID_metric_pixels", text);
        }
        select_row(window, "ID_metric_list", -1);
    }
    const int unit = scale_metric_unit_of(units);
    if (auto* box = ui_control<wxRadioBox>(window, "ID_metric_units"))
        box->SetSelection(unit);
    // Remembered because scale_target_metric_unit_changed needs the previous unit to convert a
    // pixel count.
    if (metric_unit_index)
        *metric_unit_index = unit;
}

void scale_controls_apply_preset(int system, int row, bool row_selected, wxWindow* window)
{
    if (system == SCALE_IMPERIAL) {
        char units[SCALE_UNITS_SIZE] = "", inches[10] = "", ratio[10] = "";
        char factor[SCALE_NUMBER_SIZE];
        vector_aux__imperial_preset(row, units, inches, ratio);
        measure_field_change(window, "ID_imperial_inches", inches);
        // The factor field mirrors the inches: a row of 0.25 inches to the foot shows 4 here.
        scale_reciprocal_text(inches, factor, sizeof factor);
        measure_field_change(window, "ID_imperial_factor", factor);
        measure_field_change(window, "ID_imperial_units", "Feet");
        measure_field_change(window, "ID_imperial_units2", "Feet");
        measure_control_label(window, "ID_imperial_ratio", wxString::FromUTF8(ratio));
        // When the user picked the row in the list it is already selected. Callers that found the
        // row by searching need it marked.
        if (!row_selected)
            select_row(window, "ID_imperial_list", row);
    } else if (system == SCALE_METRIC) {
        char ratio[10] = "";
        vector_aux__metric_preset(row, ratio);
        measure_field_change(window, "ID_metric_ratio", ratio);
        if (!row_selected)
            select_row(window, "ID_metric_list", row);
    }
}

// Reads the fields back after typing, so both mirrored fields must be up to date before the call.
// Its callers here run it only at 2 DPI or more.
void scale_controls_sync_imperial(int dpi, wxWindow* window)
{
    char units[SCALE_UNITS_SIZE];
    double factor = 1;
    scale_controls_read(SCALE_IMPERIAL, window, units, &factor, dpi);
    select_row(window, "ID_imperial_list", vector_aux__preset_index(SCALE_IMPERIAL, units, factor));
    const scale_entry_texts t = scale_controls_texts(window);
    // The label gets the typed inches and not 1 / factor. The factor falls back to 1 when the
    // field is empty, which would show 1:12 for Feet, while inches of 0 leave the label blank.
    scale_controls_set_ratio_label(units, dpi, scale_read_number(t.inches), window);
}

void scale_controls_set_ratio_label(const char* units, int dpi, double inches, wxWindow* window)
{
    char label[SCALE_NUMBER_SIZE];
    scale_ratio_label(units, dpi, inches, label, sizeof label);
    measure_control_label(window, "ID_imperial_ratio", wxString::FromUTF8(label));
}
