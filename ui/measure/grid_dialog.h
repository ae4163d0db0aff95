// The design grid dialog (DLG_Grid): m_run_grid_dlg (declared for the
// engine in measure/engine/bridge_measure_dialogs.h) opens it; its handlers
// are methods of the main frame. Shared between the two here.
#pragma once

#include <wx/string.h>

class wxWindow;
struct vector;

// End codes of the dialog's buttons (the close button and the close box
// end it with wxID_CANCEL, which stores the fields but leaves the grid as
// it was).
enum {
    GRID_END_ON = -31949,       // store, grid on
    GRID_END_COUNTING = -31816, // store, grid on with grid counting
    GRID_END_OFF = -31948       // grid off, nothing stored
};

// A spacing as its field shows it ("%g", cut to five characters).
wxString grid_dialog__spacing_text(double value);

// Shows the link of the two spacing fields on the dialog: the chained
// button's picture and the vertical field disabled while linked.
void grid_dialog__show_link(wxWindow* dialog, const vector* v, bool linked);
