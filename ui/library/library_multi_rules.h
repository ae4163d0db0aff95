// The rules of Edit Multiple Entries without its window: merging the
// selected own entries into the reference record (what the dialog shows,
// with "<Mixed>" where they differ), the texts of its fields, reading the
// fields back, the checks of Save, and the values a field's pull-down
// offers.
#pragma once

#include "core/records/library_session.h"
#include "core/records/vector_saved.h"

#include <string>
#include <vector>

// Markers of the reference record and the read-back record.
extern const char* const MULTI_MIXED;      // "<Mixed>"
extern const char* const MULTI_UNDEFINED;  // "<Undefined>"
extern const char* const MULTI_ERROR;      // "<Error>"

// Clears `m` before the first entry is merged.
void library_multi__ref_clear(measure_item* m);

// Merges own entry `e` into the reference `m`; `first` for the first
// merged entry. false when `e` has another raw source than the entries
// before it (an entry without one counts as a source of its own): the
// dialog is then not shown.
bool library_multi__merge(measure_item* m, const measure_item* e, bool first);

// The text of a factor, the addend or the line width: the variable when
// there is one ("<Mixed>" and "<Undefined>" included), else the value with
// "%f" less trailing zeros and point ("0" for 0).
std::string library_multi__value_text(double value, const char* variable);

// "Precision <Mixed>" for -1, "Precision 0 digits", "... 1 digit", "... 2
// digits", else "Precision 3 digits".
std::string library_multi__precision_label(int precision);
// "Round Up <Mixed>" for -1, Round Up "Off" for 0, Round Up "On" otherwise.
std::string library_multi__round_up_label(int round_up);

// The dialog's text fields as typed.
struct multi_fields {
    std::string mult_1, mult_2, div_1, div_2, addend;
    std::string units;
    std::string labor_unit;   // the field that holds hours per unit
    std::string line_width;
};

// Reads the fields into `n` against the reference `m`: a field still
// showing "<Mixed>" over a mixed reference reads as the marker (labour
// -1); an addend or line width that is not a number or variable reads
// "<Error>"; a labour text that is not a number, or negative, reads -2.
void library_multi__read(const multi_fields& fields, const measure_item* m, measure_item* n);

// True when `n` and the choices differ from the reference in any field.
bool library_multi__changed(const measure_item* m, const measure_item* n,
                            const multi_choice_set* choice);

// The first of Save's six checks that `n` fails, as its message; empty
// when all pass.
std::string library_multi__check(const measure_item* n);

// The value-menu field codes: 1..4 the factors, 5 addend, 6 output units,
// 7 production rate, 8 labour unit, 9 line width.
// The labels a field's pull-down offers over `entries` (own entries only),
// in order of first appearance, after "   Cancel"; just "   Cancel" when
// no entry has a label.
std::vector<std::string> library_multi__menu_labels(const std::vector<measure_item>& entries,
                                                    int field);
