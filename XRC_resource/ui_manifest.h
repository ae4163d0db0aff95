// The manifest of the user interface as C++ tables, generated from
// XRC_resource/manifest.txt: every window of the XRC document, its controls
// and tools in document order, the list columns, the icons, the order in
// which the main frame loads its windows and the close buttons it hides.
// The loader and the tests read these; the document is made from the same
// manifest, so a name here is a name there.
#pragma once

// A top-level object of the document.
struct ui_window_entry {
    const char* name;
    const char* xrc_class;   // wxDialog, wxFrame or wxToolBar
    const char* subclass;    // the class the document names (or null)
    const char* load;        // the class it is loaded into, "toolbar" or "none"
    const char* parent;      // "frame", "peek", "none" or a dialog's name
    const char* style;
    const char* title;       // or null
    bool shell;              // its controls are still to come
};

// A control of a window, as the document creates it.
struct ui_control_entry {
    const char* window;
    const char* name;
    const char* cls;
    const char* label;           // unescaped text, or null
    const char* choices;         // items joined by '\n', or null
    int choice_count;
    const char* tip;             // or null
    const char* bitmap;          // icon name, or null
    const char* disabled_bitmap; // icon name, or null
    const char* style;           // the document's style flags ("" for none)
    const char* font;            // heading, bold, large, small, small_bold, or null
    int value;
    int min;
    int max;
    bool has_range;
    bool hidden;
    bool disabled;
    bool is_default;
    bool password;
    bool group;                  // starts a radio group
};

// A tool of a toolbar.
struct ui_tool_entry {
    const char* toolbar;
    const char* name;
    const char* label;
    const char* bitmap;      // the 32-pixel icon
    const char* tip;
    const char* longhelp;
    const char* large;       // the DLG_BitmapHost static bitmap of its 48-pixel picture
    bool toggle;
};

// A column of a list control: title and fraction of the list's client width.
struct ui_column_entry {
    const char* window;
    const char* list;
    const char* title;
    double fraction;
};

// An icon: name, size and PNG colour type (6 RGBA, 2 RGB, 3 palette).
struct ui_icon_entry {
    const char* name;
    int width;
    int height;
    int color_type;
};

// A dialog's own close button that the loader hides.
struct ui_hide_close_entry {
    const char* window;
    const char* control;
};

extern const ui_window_entry ui_windows[];
extern const int ui_window_count;
extern const ui_control_entry ui_controls[];
extern const int ui_control_count;
extern const ui_tool_entry ui_tools[];
extern const int ui_tool_count;
extern const ui_column_entry ui_columns[];
extern const int ui_column_count;
extern const ui_icon_entry ui_icons[];
extern const int ui_icon_count;
extern const char* const ui_load_order[];
extern const int ui_load_order_count;
extern const ui_hide_close_entry ui_hide_close[];
extern const int ui_hide_close_count;

// The window entry of `name`, or null.
const ui_window_entry* ui_window_find(const char* name);
