// The annotation window WIN_Annotation: the modeless tool window in which
// the estimator chooses what to draw (tool, shape, style, colour, symbol,
// label, font), starts drawing it (Go), and cancels, undoes, hides or
// re-draws it. The annotation being prepared is the measuring state's
// annotation in progress (`vector::annot`); the window's controls only
// choose its fields and remember each choice under /UserPreferences/.
//
// Every operation takes the four context records and the window; a null
// window means the main frame's WIN_Annotation (the annotation core calls
// without one). Nothing happens without a loaded store.
#pragma once

#include "core/records/rgb_color.h"

#include <string>

class KendavorFrame;
class wxBitmap;
class wxWindow;
struct annot;
struct frame_info;
struct session_info;
struct vector;
struct view;

// The main frame behind `f`, and its annotation window (null when none).
KendavorFrame* annot_frame(const frame_info* f);
wxWindow* frame_info_annot_window(const frame_info* f);
// The program's loaded annotation window, for callers that hold no frame.
wxWindow* annot_loaded_window();

// --- layout by type ---------------------------------------------------

// Ticks the tool radio of `type`; other codes change nothing.
void annot_tool_radio_select(wxWindow* window, int type);
// Enables or disables the seven tool radios; their pictures are the normal
// ones when enabled, greyed when disabled while the Kenda-Start row shows.
void annot_tool_radios_enable(vector* v, wxWindow* window, bool enable);
// Relabels the shape and style boxes for the type of `a` and ticks its
// shape and style.
void annot_shape_box_setup(session_info* s, const annot* a, vector* v, wxWindow* window, bool enable);
// A greyed copy of `bitmap` (each pixel annot_rule_grey).
wxBitmap annot_bitmap_greyed(const wxBitmap& bitmap);

// --- the window -------------------------------------------------------

// Hides the window, abandons the annotation in progress and a text box
// being typed; saves nothing.
void annot_close_now(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Enters drawing: drawing flag and cursor on, the window switched off.
void annot_start_drawing(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Cancel: drops what is being drawn (an edit reloads its stored record,
// a sheet legend puts the old legend back).
void annot_cancel_current(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Whether a volume is loaded (a current phase with a store).
bool annot_volume_loaded(const vector* v);

// --- colours, symbols, remembered values --------------------------------

// The configuration key of `family` + the type's display name; with
// `arrows` the name carries the line's arrow flags ("Arrow").
std::string annot_type_key(const char* family, const annot* a, bool arrows);
// Shows `colour` in the picker and takes it into the annotation; a new
// annotation remembers it, an edited one is saved at once.
void annot_set_colour(session_info* s, frame_info* f, view* w, vector* v, rgb_color colour,
                      bool from_preset, wxWindow* window);
// The remembered colour of the current type (also stored into the
// annotation): (228, 232, 0) for highlights, (0, 0, 255) otherwise.
rgb_color annot_last_colour(session_info* s, vector* v);
// The last chosen symbol into the annotation ("Cross, Solid" when it is
// gone).
void annot_last_symbol_load(session_info* s, vector* v);
// Makes the stamp the built-in Check (1) or X (else).
void annot_symbol_preset_select(session_info* s, frame_info* f, view* w, vector* v, int preset,
                                bool remember, wxWindow* window);
// Applies the remembered symbol combination n (1..6) to the stamp.
void annot_apply_symbol_combo(session_info* s, frame_info* f, view* w, vector* v, int n,
                              wxWindow* window);
// Puts the presets' pictures on the six Kenda-Start buttons for the type.
void annot_presets_setup(session_info* s, vector* v, wxWindow* window);

// Saves the annotation in progress as an edit (its revision) and
// regenerates the view; false, with the status bar saying so, when the
// store refused it.
bool annot_save_edit(session_info* s, frame_info* f, view* w, vector* v);

// --- after a save -------------------------------------------------------

// Copies the annotation onto every later sheet of the loaded volume when
// Auto-Repeat is on, after asking.
void autorepeat(KendavorFrame* frame);
