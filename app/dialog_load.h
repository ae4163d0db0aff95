// Loading the user interface: at start-up the main toolbar, the dialog
// fonts, the sheet canvas, the status bar, the toolbar size and the worker
// timer; each dialog and tool window of the XRC document is loaded into its
// member of the main frame, with its fonts, list columns and per-window
// set-up, the first time it is used (app/ui_window_member.h).
//
// Every load and every control look-up is checked: a document that does not
// parse, a window without its member or its resource stops the start-up
// pass with a text naming the object; a window or control that fails when
// the window is made later stops the program with that text rather than
// leaving a member that handlers would use.
#pragma once

#include "app/ui_window_member.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

class KendavorFrame;
class wxFrame;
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

struct ui_dialog_fonts;

// What the pass loads into and fills. The frame keeps it for the windows
// it makes later.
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
    // Handler methods of `event_sink` (the main frame) that the set-up
    // binds to single controls; a null one is not bound. Bound as methods,
    // not functors, so that their events pass the application's event
    // dispatch (the frame's event log and its time of the last input) as
    // the tables' entries do.
    wxEvtHandler* event_sink;
    // The symbol designer's canvas: motion and the left button.
    wxObjectEventFunction symbol_canvas_mouse;
    // DLG_Vars' value fields 1..12 receiving the focus (row - 1 indexes).
    wxObjectEventFunction vars_value_focus[12];
    // DLG_AutoType's row previews, [region 0 number, 1 description][left
    // down, motion, left up][row - 1], and row texts taking the focus.
    wxObjectEventFunction autotype_preview_mouse[2][3][8];
    wxObjectEventFunction autotype_text_focus[8];
    // Set by the pass from the display: the bitmap holder's pictures are
    // scaled larger on a large display.
    bool large_display;
    // Made by the pass from the frame's font; every window gets them.
    std::shared_ptr<ui_dialog_fonts> fonts;
    // What a window that cannot be made later does (null: nothing more
    // than leaving its member empty).
    std::function<void(const std::string& error)> on_failure;
    // The slot rows when the host owns them (the main frame's).
    std::vector<ui_window_slot> owned_slots;
};

// The display the main window is on, as start-up measured it.
struct ui_display {
    int width;                   // client area, pixels
    int height;
    double scale;                // content scale factor
    int font_sizing;             // /UserPreferences/Font_Sizing (-1 automatic)
    bool large_display;          // client area wider than 2999 pixels
};

// Runs the start-up pass: checks that every window of the load order has a
// member and a resource, makes the fonts, the toolbar, the windows that
// the start needs (the bitmap holder), the canvas and the status bar, and
// starts the worker timer. The other windows are made when first used
// (dialog_load__window). True when everything loaded; false with `error`
// naming the first object that could not be loaded or found.
bool dialog_load__run(ui_load_host* host, const ui_display& display, std::string* error);

// Makes the window `name` when it has not been made: its parent first, then
// the resource loaded into its member with the base font, its fonts and
// list columns, its set-up and its own close button hidden. True when the
// window exists afterwards; false with `error` naming what failed (or the
// window when it is not one the pass loads).
bool dialog_load__window(ui_load_host* host, const char* name, std::string* error);

// Makes every window of the load order that has not been made. True when
// all exist; false with `error` naming the first that failed.
bool dialog_load__all(ui_load_host* host, std::string* error);

// Whether the window `name` is one the pass loads (the load order holds it).
bool dialog_load__is_loaded_window(const char* name);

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

// Puts the embedded documents and their icons into the memory file system
// and loads the main toolbar's document, checking that it parses.
bool dialog_load__init_resource(std::string* error);

// Loads the document of the window or toolbar `name` (each has its own),
// once per process: LoadDialog, LoadFrame and LoadToolBar find it then.
// False with `error` (when given) naming the window when it is missing or
// does not parse.
bool dialog_load__resource(const char* name, std::string* error);

// The main frame's window member named `name`, made when it has not been
// (null when there is none, or before the user interface is loaded).
wxTopLevelWindow* dialog_load__member(KendavorFrame* frame, const char* name);

// The main frame's window member named `name` when it has been made, else
// null; never makes it.
wxTopLevelWindow* dialog_load__member_if_created(KendavorFrame* frame, const char* name);

// The window member named `name` among the host's slots (null when there
// is none or it has not been made yet); never makes it.
wxTopLevelWindow* dialog_load__slot(const ui_load_host* host, const char* name);
