// The rules of the design grid dialog, apart from the window: the values
// it opens with, what its two spacing fields and the chained button enable,
// and what a storing close may write.
//
// All lengths are in the units of the sheet's scale; `minimum` is the
// smallest spacing the grid may have on the sheet (vector_grid__min_spacing).
// A field's text counts as a number only when the whole text, blanks
// aside, is one finite decimal number with a point ("4,5", "1e400" and ""
// are not).
#pragma once

// The grid's stored spacing as the dialog takes it: 4 when it is not a
// finite number above 0 and at most 1,000,000.
double grid_dialog__stored_spacing(double value);
// The stored mark spacing: 1 when it is not a finite number from 0 to
// 100,000.
double grid_dialog__stored_mark(double value);

// What the dialog shows when it opens.
struct grid_dialog_fill {
    double h;
    double v;
    double mark;
};

// The opening values from the stored ones (already taken through the two
// functions above), the spacings set on the canvas for the sheet (0: none)
// and the minimum: the canvas's spacings win; each spacing is raised to the
// minimum; a mark that is not 0 is raised to half the minimum.
grid_dialog_fill grid_dialog__opening(double stored_h, double stored_v, double stored_mark,
                                      double sheet_h, double sheet_v, double minimum);

// The number of a field's text; false (and 0 in *value) when the text is
// not wholly a finite number.
bool grid_dialog__read_number(const char* text, double* value);

// The state of the dialog's buttons after a change of a spacing field.
enum {
    GRID_EXPLAIN_KEEP = 0,    // the explanation line keeps its text
    GRID_EXPLAIN_EMPTY = 1,   // the explanation line is emptied
    GRID_EXPLAIN_MINIMUM = 2  // it names the minimum spacing
};
struct grid_dialog_state {
    bool copy_h_to_v;      // the horizontal text goes into the vertical field
    bool on_enabled;       // Grid ON
    bool counting_enabled; // Grid Counting
    int explain;           // GRID_EXPLAIN_...
};

// After the user changed the horizontal (`horizontal`) or the vertical
// field: with the fields linked (`chained`) and a horizontal spacing above
// 0, the horizontal change is copied into the vertical field; Grid ON is
// enabled when both spacings are numbers of at least the minimum, Grid
// Counting besides only for the Count tool (`tool` 6).
grid_dialog_state grid_dialog__after_edit(const char* h_text, const char* v_text, bool horizontal,
                                          bool chained, double minimum, int tool);

// After the fields were linked by the chained button: a horizontal spacing
// above 0 is copied into the vertical field and enables Grid ON (the
// minimum is not tested here); otherwise both buttons are disabled. The
// explanation keeps its text.
grid_dialog_state grid_dialog__after_link(const char* h_text, int tool);

// What a storing close (the close button, the close box, Grid ON, Grid
// Counting) writes: only spacings that are numbers above 0, and a mark
// that is a number of 0 or more (above 100,000 it becomes 1; below half the
// minimum, 0). Whatever is not stored keeps its old value.
struct grid_dialog_store {
    bool store_h;
    double h;
    bool store_v;
    double v;
    bool store_mark;
    double mark;
};
grid_dialog_store grid_dialog__closing(const char* h_text, const char* v_text, const char* m_text,
                                       double minimum);
