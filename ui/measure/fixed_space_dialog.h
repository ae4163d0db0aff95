// The fixed row spacing dialog (DLG_Fixed_Space): m_run_fixed_spacing_dlg
// (declared for the engine in measure/engine/bridge_measure_dialogs.h)
// opens it for the row the engine prepared; its handlers are methods of the
// main frame.
#pragma once

struct vector;
struct view;

// The sheet's scale as the dialog measures spacings with it.
struct fixed_space_scale {
    double factor; // units per inch (per pixel without a resolution); 0 when no usable scale
    double dpi;    // pixels per inch of the scale's record; 1 without a resolution
    double zoom;   // the view's zoom
};

// The scale of the view's sheet in the current phase.
fixed_space_scale fixed_space__scale(const view* w, const vector* v);
