// Making groups: a new group on the sheet shown, a duplicate of a group
// with its style and items, setting up measuring like the last
// measurement of a group with a given compare checksum, and switching to
// temporary measurements.
//
// Every function works on the store of the current phase.
#pragma once

#include "core/records/sheet_xform.h"
#include "core/records/vector.h"

class wxWindow;
struct frame_info;
struct session_info;
struct view;

// Adds a group to the sheet with the units of the sheet's scale, the
// temporary colour, the current location and the built-in "Cross, Solid"
// symbol (added to the store unless an equal one is there), and makes it
// current. False when the sheet has no scale units, the symbol cannot be
// added or the store refuses the group (as in basic mode).
bool group__new(session_info* s, int sheet_id, vector* v);

// A new group (as group__new) with group n's line width, colour, symbol
// and work type, updated, then given copies of n's items in store order up
// to the first refusal, and recalculated. Nothing more when group__new or
// storing the style fails.
void group__duplicate(session_info* s, wxWindow* parent, int sheet_id, vector* v, int n);

// Switches measuring off and looks for the last measurement whose group
// has the compare checksum `cksum`; takes its tool and sizes and, when its
// sheet's scale DPI equals the view's, keeps its last single shape as the
// saved copy (else drops the saved copy). False when none matched or a
// group could not be read.
bool group__resume_like_group(session_info* s, frame_info* f, const sheet_xform* view, vector* v,
                              const char* cksum);

// Switches to temporary measurements: tells the user that the saved
// measurements are hidden meanwhile (when the store has measurements and
// temporary mode was off), then no group is current and the view `w` is
// marked for regeneration and repainted (without a view, the frame's view
// is asked to regenerate).
void group__start_temporary(session_info* s, frame_info* f, view* w, vector* v,
                            wxWindow* parent);
