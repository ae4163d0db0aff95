// Loading the user interface at start-up: every dialog and tool window of
// the XRC document into its member of the main frame, the main toolbar, the
// dialog fonts, the per-window set-up, the sheet canvas, the status bar, the
// toolbar size and the worker timer.
//
// Every load and every control look-up is checked: a document that does not
// parse, a window or a control that is missing stops the pass with a text
// naming the object, and start-up stops with that message rather than
// leaving members that handlers would use.
#pragma once

#include <functional>
#include <string>

class KendavorFrame;
class wxFrame;
class wxFocusEvent;
class wxMouseEvent;
class wxTopLevelWindow;
class wxWindow;
struct frame_info;
struct session_info;
struct vector;

class KendavorDialog;
class KendavorModeless;

// A window member of the main frame, by its XRC name: one of the two
// pointers is set; the pass makes the window and stores it there.
struct ui_window_slot {
    const char* name;
    KendavorDialog** dialog;
    KendavorModeless** modeless;
};

// What the pass loads into and fills.
struct ui_load_host {
    wxFrame* frame;              // the main frame: parent, toolbar and status bar
    KendavorFrame* owner;        // given to every window as its owner
    session_info* session;
    frame_info* info;
    vector* vec;
    const ui_window_slot* slots; // the frame's window members
    int slot_count;
    // Makes the sheet canvas (a plain window when not given).
    std::function<wxWindow*(wxFrame*)> create_canvas;
    // Handlers of the main frame that the set-up binds to single controls.
    std::function<void(wxMouseEvent&)> symbol_canvas_mouse;
    // DLG_Vars' value fields 1..12 receiving the focus (row - 1 indexes).
    std::function<void(wxFocusEvent&)> vars_value_focus[12];
    // DLG_AutoType's row previews (region 0 number, 1 description; kind
    // down, motion, up; row 1..8) and row texts taking the focus.
    std::function<void(int region, int kind, int row, wxMouseEvent&)> autotype_preview_mouse;
    std::function<void(int row, wxFocusEvent&)> autotype_text_focus;
    // Set by the pass from the display: the bitmap holder's pictures are
    // scaled larger on a large display.
    bool large_display;
};

// The display the main window is on, as start-up measured it.
struct ui_display {
    int width;                   // client area, pixels
    int height;
    double scale;                // content scale factor
    int font_sizing;             // /UserPreferences/Font_Sizing (-1 automatic)
    bool large_display;          // client area wider than 2999 pixels
};

// Runs the whole pass. True when everything loaded; false with `error`
// naming the first object that could not be loaded or found.
bool dialog_load__run(ui_load_host* host, const ui_display& display, std::string* error);

// Logs `error` and shows it to the user: start-up cannot go on.
void dialog_load__report_failure(const std::string& error, const char* log_path);

// Frees the bitmap copies the pass keeps (the annotation tools', the
// Kenda start buttons', the grid's chain, the small toolbar bitmaps and the
// bitmap host's scaled copies);
// the close does this once the windows that drew them are gone.
void dialog_load__release_kept_bitmaps(session_info* session, vector* vec);

// The change in points of the dialogs' base font for a font-sizing value
// and a display of width x height pixels at `scale`.
int dialog_load__font_change(int font_sizing, int width, int height, double scale);

// The status bar's font pixel height for a display this wide: 25 above 2559
// pixels, 26 above 3839, 0 (keep the default font) otherwise.
int dialog_load__status_pixel_height(int display_width);

// The scale of the status bar's field widths: pixel height / 23 + 0.15 with
// the larger font, else the display's scale.
double dialog_load__status_scale(int display_width, int pixel_height, double display_scale);

// A column's width: the list's client width times `fraction`, truncated.
int dialog_load__column_width(int client_width, double fraction);

// The side of the bitmap holder's three pictures after scaling.
int dialog_load__host_bitmap_side(bool large_display);

// Registers the XRC handlers of every class the document uses, ours last.
void dialog_load__register_handlers();

// Puts the embedded document and its icons into the memory file system,
// loads the document and checks that it parses.
bool dialog_load__init_resource(std::string* error);

// The main frame's window member named `name` (null when there is none or
// the pass has not made it yet).
wxTopLevelWindow* dialog_load__member(KendavorFrame* frame, const char* name);

// The window member named `name` among the host's slots (null when there
// is none or the pass has not made it yet).
wxTopLevelWindow* dialog_load__slot(const ui_load_host* host, const char* name);
