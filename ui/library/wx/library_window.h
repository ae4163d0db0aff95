// The library window (DLG_KendaLibrary): opening it for the current group,
// its list of entries, its status texts and buttons, and reloading the
// whole library under it. Its handlers are methods of the main frame.
#pragma once

#include <vector>

class KendavorFrame;
class wxDialog;
class wxWindow;
struct session_info;
struct vector;

// End codes of the library window beyond OK (5100) and Cancel (5101).
enum {
    LIBRARY_END_NEW_ENTRY = -31846,
    LIBRARY_END_EDIT_ENTRY = -31870
};

// The loaded library window of the frame, or null.
wxDialog* library_window(KendavorFrame* frame);

// "Labor" or "Prod." over the labour column, after the feature flags.
void library__set_list_headers(session_info* s, vector* v, wxWindow* window);
// "1 Item in Existing Group" / "%d Items in Existing Group".
void library__group_status(vector* v, wxWindow* window);
// Counts the selected rows, remembers the first, and sets the buttons.
void library__update_selection(session_info* s, vector* v, wxWindow* window);
// Clears the selection of the window's list at once, without a
// deselection event per row: the caller refreshes the selection status
// (library__update_selection).
void library__unselect_all(wxWindow* window);
// Empties the filter text (without a change event) and the chosen tags.
void library__clear_filters(session_info* s, vector* v, wxWindow* window);
// The selected row indexes of the window's list, in order.
std::vector<long> library__selected_rows(wxWindow* window);

// Saves and uploads a changed own library, then unloads and reloads every
// library and refills the window. When the save or upload fails it stops
// before unloading, so the local changes stay, and says so. 1 reloaded.
int library__reload(session_info* s, vector* v, KendavorFrame* frame, wxWindow* window,
                    wxWindow* parent);
