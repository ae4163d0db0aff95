// The rules behind the toolbar and the window title: which tools the state
// of the session, the open project and the shown sheet enable, the two
// tool tips that follow it, and the title text. Plain functions over what
// the windows' records hold, so a table of states can be checked without a
// window; session_state.cpp applies them.
#pragma once

#include <string>

// What the rules read, taken from the window's records.
struct session_state_inputs {
    int peek = 0;                // the records are the Peek window's
    int basic_mode = 0;
    int user_id = -1;            // of the first server connection; -1 when none chosen
    std::string user_name;       // the chosen user's name (UTF-8); empty when none
    int project_kind = 0;        // 0 when no project or document is open
    int organizer_mode = 0;
    int link_limited = 0;        // a document opened from a limited project link
    int link_no_measure = 0;     // ... whose description also forbids measuring
    bool image_loaded = false;
    int sheet_index = -1;
    int sheet_count = 0;         // sheets of the loaded volume
    double zoom = 0;
    double fit_zoom = 0;
    std::string sheet_name;      // the shown sheet's name (UTF-8); empty when none
};

// The tools the rules touch, in the toolbar's order.
enum session_tool {
    TOOL_LOGIN, TOOL_PROJECTS, TOOL_SELECT, TOOL_PRIOR, TOOL_NEXT, TOOL_ZOOM100, TOOL_ZOOM_IN,
    TOOL_ZOOM_OUT, TOOL_ZOOM_FIT, TOOL_ROTATE, TOOL_PRINT, TOOL_EXPORT, TOOL_MEASURE,
    TOOL_ITEMS, TOOL_COUNT
};

// The XRC name of each tool ("ID_Login", ...).
extern const char* const SESSION_TOOL_NAMES[TOOL_COUNT];

// What the rules decide: per tool -1 leave alone, 0 disable, 1 enable;
// a tip to set (empty: leave the tip alone). Tips are untranslated; the
// Measure tip is its text followed by its hint, each translated alone.
struct session_toolbar_state {
    int enable[TOOL_COUNT];
    std::string login_tip;
    std::string measure_tip;
    std::string measure_hint;    // empty unless measuring is turned off by the organizer mode
};

// The tool states of the main window's or the Peek window's toolbar.
session_toolbar_state session_toolbar_rules(const session_state_inputs& in);

// The window title: the sheet name and " - " when a sheet is named, then
// "Kendavor Peek Window" for the Peek window, or the program's title
// followed by " - Basic Mode" in basic mode, else by " - " and the user's
// name when one is chosen. `translate` passes each fixed part through the
// translation look-up (null: unchanged).
std::string session_title_text(const session_state_inputs& in,
                               std::string (*translate)(const char* text));
