// The fixed row spacing dialog (DLG_Fixed_Space): m_run_fixed_spacing_dlg
// (declared for the engine in measure/engine/bridge_measure_dialogs.h)
// opens it for the row the engine prepared; its handlers are methods of the
// main frame.
#pragma once

struct vector;
struct view;

// The sheet's scale as the dialog measures spacings with it.
struct fixed_space_scale {
    double factor; // units per inch; 0 when the sheet has no usable scale
    double dpi;    // the sheet image's pixels per inch (150 below 2)
    double zoom;   // the view's zoom
};

// The scale of the view's sheet in the current phase.
fixed_space_scale fixed_space__scale(const view* w, const vector* v);
