// The event logger of the main frame.
#include "app/event_log.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

#include <cstdio>
#include <wx/listbase.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>

// Events bound for a handler pass through here, so that a readable trace of what the program was
// about to process is left in the session's log. The dispatch step sorts the event by type, stamps
// the session's last input time for deliberate user actions, logs the event unless it repeats the
// one logged before, and then calls the handler in every case. The name lookup turns a numeric
// type into text for that line. The type and id of the last logged event are kept between calls in
// two file-wide variables, which the reset clears.
static const char SOURCE[] = "event_log";

// The last logged event: its type and id.
static wxEventType last_type = 0;
// Compared together with the type: the same type from another control counts as a new event.
// Nothing locks the pair, so dispatching and resetting belong on one thread.
static int last_id = 0;

namespace {

// Pairs an event type with the text that stands for it in the log.
struct event_name {
    wxEventType type;
    // Used as a printf format with the type as its one argument, so it must hold exactly one %d
    // and no other conversion.
    const char* format;
};

// The named types in the order they are tested. Built on first use, as the
// toolkit's event types are numbered at start-up.
const std::vector<event_name>& event_names()
{
    // A type missing from this table is still logged, but under the unknown text. The button and
    // menu rows also serve wxEVT_BUTTON and wxEVT_MENU, which are the toolkit's newer names for
    // the same types.
    static const std::vector<event_name> names = {
        {wxEVT_COMMAND_BUTTON_CLICKED, "wxEVT_COMMAND_BUTTON_CLICKED (%d)"},
        {wxEVT_COMMAND_CHECKBOX_CLICKED, "wxEVT_COMMAND_CHECKBOX_CLICKED (%d)"},
        {wxEVT_COMMAND_CHOICE_SELECTED, "wxEVT_COMMAND_CHOICE_SELECTED (%d)"},
        {wxEVT_COMMAND_LISTBOX_SELECTED, "wxEVT_COMMAND_LISTBOX_SELECTED (%d)"},
        {wxEVT_COMMAND_LISTBOX_DOUBLECLICKED, "wxEVT_COMMAND_LISTBOX_DOUBLECLICKED (%d)"},
        {wxEVT_COMMAND_CHECKLISTBOX_TOGGLED, "wxEVT_COMMAND_CHECKLISTBOX_TOGGLED (%d)"},
        {wxEVT_COMMAND_MENU_SELECTED, "wxEVT_COMMAND_MENU_SELECTED (%d)"},
        {wxEVT_COMMAND_SLIDER_UPDATED, "wxEVT_COMMAND_SLIDER_UPDATED (%d)"},
        {wxEVT_COMMAND_RADIOBOX_SELECTED, "wxEVT_COMMAND_RADIOBOX_SELECTED (%d)"},
        {wxEVT_COMMAND_RADIOBUTTON_SELECTED, "wxEVT_COMMAND_RADIOBUTTON_SELECTED (%d)"},
        {wxEVT_COMMAND_SCROLLBAR_UPDATED, "wxEVT_COMMAND_SCROLLBAR_UPDATED (%d)"},
        {wxEVT_COMMAND_VLBOX_SELECTED, "wxEVT_COMMAND_VLBOX_SELECTED (%d)"},
        {wxEVT_COMMAND_COMBOBOX_SELECTED, "wxEVT_COMMAND_COMBOBOX_SELECTED (%d)"},
        {wxEVT_COMMAND_TOOL_RCLICKED, "wxEVT_COMMAND_TOOL_RCLICKED (%d)"},
        {wxEVT_COMMAND_TOOL_DROPDOWN_CLICKED, "wxEVT_COMMAND_TOOL_DROPDOWN_CLICKED (%d)"},
        {wxEVT_COMMAND_TOOL_ENTER, "wxEVT_COMMAND_TOOL_ENTER (%d)"},
        {wxEVT_COMMAND_COMBOBOX_DROPDOWN, "wxEVT_COMMAND_COMBOBOX_DROPDOWN (%d)"},
        {wxEVT_COMMAND_COMBOBOX_CLOSEUP, "wxEVT_COMMAND_COMBOBOX_CLOSEUP (%d)"},
        {wxEVT_COMMAND_THREAD, "wxEVT_COMMAND_THREAD (%d)"},
        {wxEVT_LEFT_DOWN, "wxEVT_LEFT_DOWN (%d)"},
        {wxEVT_LEFT_UP, "wxEVT_LEFT_UP (%d)"},
        {wxEVT_MIDDLE_DOWN, "wxEVT_MIDDLE_DOWN (%d)"},
        {wxEVT_MIDDLE_UP, "wxEVT_MIDDLE_UP (%d)"},
        {wxEVT_RIGHT_DOWN, "wxEVT_RIGHT_DOWN (%d)"},
        {wxEVT_RIGHT_UP, "wxEVT_RIGHT_UP (%d)"},
        {wxEVT_ENTER_WINDOW, "wxEVT_ENTER_WINDOW (%d)"},
        {wxEVT_LEAVE_WINDOW, "wxEVT_LEAVE_WINDOW (%d)"},
        {wxEVT_LEFT_DCLICK, "wxEVT_LEFT_DCLICK (%d)"},
        {wxEVT_MIDDLE_DCLICK, "wxEVT_MIDDLE_DCLICK (%d)"},
        {wxEVT_RIGHT_DCLICK, "wxEVT_RIGHT_DCLICK (%d)"},
        {wxEVT_SET_FOCUS, "wxEVT_SET_FOCUS (%d)"},
        {wxEVT_KILL_FOCUS, "wxEVT_KILL_FOCUS (%d)"},
        {wxEVT_CHILD_FOCUS, "wxEVT_CHILD_FOCUS (%d)"},
        {wxEVT_AUX1_DOWN, "wxEVT_AUX1_DOWN (%d)"},
        {wxEVT_AUX1_UP, "wxEVT_AUX1_UP (%d)"},
        {wxEVT_AUX1_DCLICK, "wxEVT_AUX1_DCLICK (%d)"},
        {wxEVT_AUX2_DOWN, "wxEVT_AUX2_DOWN (%d)"},
        {wxEVT_AUX2_UP, "wxEVT_AUX2_UP (%d)"},
        {wxEVT_AUX2_DCLICK, "wxEVT_AUX2_DCLICK (%d)"},
        {wxEVT_CHAR, "wxEVT_CHAR (%d)"},
        {wxEVT_CHAR_HOOK, "wxEVT_CHAR_HOOK (%d)"},
        {wxEVT_NAVIGATION_KEY, "wxEVT_NAVIGATION_KEY (%d)"},
        {wxEVT_KEY_DOWN, "wxEVT_KEY_DOWN (%d)"},
        {wxEVT_KEY_UP, "wxEVT_KEY_UP (%d)"},
        {wxEVT_SCROLL_TOP, "wxEVT_SCROLL_TOP (%d)"},
        {wxEVT_SCROLL_BOTTOM, "wxEVT_SCROLL_BOTTOM (%d)"},
        {wxEVT_SCROLL_LINEUP, "wxEVT_SCROLL_LINEUP (%d)"},
        {wxEVT_SCROLL_LINEDOWN, "wxEVT_SCROLL_LINEDOWN (%d)"},
        {wxEVT_SCROLL_PAGEUP, "wxEVT_SCROLL_PAGEUP (%d)"},
        {wxEVT_SCROLL_PAGEDOWN, "wxEVT_SCROLL_PAGEDOWN (%d)"},
        {wxEVT_SCROLL_THUMBTRACK, "wxEVT_SCROLL_THUMBTRACK (%d)"},
        {wxEVT_SCROLL_THUMBRELEASE, "wxEVT_SCROLL_THUMBRELEASE (%d)"},
        {wxEVT_SCROLL_CHANGED, "wxEVT_SCROLL_CHANGED (%d)"},
        {wxEVT_SPIN_UP, "wxEVT_SPIN_UP (%d)"},
        {wxEVT_SPIN_DOWN, "wxEVT_SPIN_DOWN (%d)"},
        {wxEVT_SPIN, "wxEVT_SPIN (%d)"},
        {wxEVT_SCROLLWIN_TOP, "wxEVT_SCROLLWIN_TOP (%d)"},
        {wxEVT_SCROLLWIN_BOTTOM, "wxEVT_SCROLLWIN_BOTTOM (%d)"},
        {wxEVT_SCROLLWIN_LINEUP, "wxEVT_SCROLLWIN_LINEUP (%d)"},
        {wxEVT_SCROLLWIN_LINEDOWN, "wxEVT_SCROLLWIN_LINEDOWN (%d)"},
        {wxEVT_SCROLLWIN_PAGEUP, "wxEVT_SCROLLWIN_PAGEUP (%d)"},
        {wxEVT_SCROLLWIN_PAGEDOWN, "wxEVT_SCROLLWIN_PAGEDOWN (%d)"},
        {wxEVT_SCROLLWIN_THUMBTRACK, "wxEVT_SCROLLWIN_THUMBTRACK (%d)"},
        {wxEVT_SCROLLWIN_THUMBRELEASE, "wxEVT_SCROLLWIN_THUMBRELEASE (%d)"},
        {wxEVT_MOVE, "wxEVT_MOVE (%d)"},
        {wxEVT_CLOSE_WINDOW, "wxEVT_CLOSE_WINDOW (%d)"},
        {wxEVT_END_SESSION, "wxEVT_END_SESSION (%d)"},
        {wxEVT_QUERY_END_SESSION, "wxEVT_QUERY_END_SESSION (%d)"},
        {wxEVT_ACTIVATE_APP, "wxEVT_ACTIVATE_APP (%d)"},
        {wxEVT_ACTIVATE, "wxEVT_ACTIVATE (%d)"},
        {wxEVT_CREATE, "wxEVT_CREATE (%d)"},
        {wxEVT_DESTROY, "wxEVT_DESTROY (%d)"},
        {wxEVT_SHOW, "wxEVT_SHOW (%d)"},
        {wxEVT_ICONIZE, "wxEVT_ICONIZE (%d)"},
        {wxEVT_MAXIMIZE, "wxEVT_MAXIMIZE (%d)"},
        {wxEVT_MOUSE_CAPTURE_CHANGED, "wxEVT_MOUSE_CAPTURE_CHANGED (%d)"},
        {wxEVT_MOUSE_CAPTURE_LOST, "wxEVT_MOUSE_CAPTURE_LOST (%d)"},
        {wxEVT_PAINT, "wxEVT_PAINT (%d)"},
        {wxEVT_ERASE_BACKGROUND, "wxEVT_ERASE_BACKGROUND (%d)"},
        {wxEVT_NC_PAINT, "wxEVT_NC_PAINT (%d)"},
        {wxEVT_MENU_OPEN, "wxEVT_MENU_OPEN (%d)"},
        {wxEVT_MENU_CLOSE, "wxEVT_MENU_CLOSE (%d)"},
        {wxEVT_MENU_HIGHLIGHT, "wxEVT_MENU_HIGHLIGHT (%d)"},
        {wxEVT_CONTEXT_MENU, "wxEVT_CONTEXT_MENU (%d)"},
        {wxEVT_SYS_COLOUR_CHANGED, "wxEVT_SYS_COLOUR_CHANGED (%d)"},
        {wxEVT_DISPLAY_CHANGED, "wxEVT_DISPLAY_CHANGED (%d)"},
        {wxEVT_QUERY_NEW_PALETTE, "wxEVT_QUERY_NEW_PALETTE (%d)"},
        {wxEVT_PALETTE_CHANGED, "wxEVT_PALETTE_CHANGED (%d)"},
        {wxEVT_JOY_BUTTON_DOWN, "wxEVT_JOY_BUTTON_DOWN (%d)"},
        {wxEVT_JOY_BUTTON_UP, "wxEVT_JOY_BUTTON_UP (%d)"},
        {wxEVT_JOY_MOVE, "wxEVT_JOY_MOVE (%d)"},
        {wxEVT_JOY_ZMOVE, "wxEVT_JOY_ZMOVE (%d)"},
        {wxEVT_DROP_FILES, "wxEVT_DROP_FILES (%d)"},
        {wxEVT_INIT_DIALOG, "wxEVT_INIT_DIALOG (%d)"},
        {wxEVT_SIZING, "wxEVT_SIZING (%d)"},
        {wxEVT_MOVING, "wxEVT_MOVING (%d)"},
        {wxEVT_MOVE_START, "wxEVT_MOVE_START (%d)"},
        {wxEVT_MOVE_END, "wxEVT_MOVE_END (%d)"},
        {wxEVT_HIBERNATE, "wxEVT_HIBERNATE (%d)"},
        {wxEVT_COMMAND_TEXT_COPY, "wxEVT_COMMAND_TEXT_COPY (%d)"},
        {wxEVT_COMMAND_TEXT_CUT, "wxEVT_COMMAND_TEXT_CUT (%d)"},
        {wxEVT_COMMAND_TEXT_PASTE, "wxEVT_COMMAND_TEXT_PASTE (%d)"},
        {wxEVT_COMMAND_LEFT_CLICK, "wxEVT_COMMAND_LEFT_CLICK (%d)"},
        {wxEVT_COMMAND_LEFT_DCLICK, "wxEVT_COMMAND_LEFT_DCLICK (%d)"},
        {wxEVT_COMMAND_RIGHT_CLICK, "wxEVT_COMMAND_RIGHT_CLICK (%d)"},
        {wxEVT_COMMAND_RIGHT_DCLICK, "wxEVT_COMMAND_RIGHT_DCLICK (%d)"},
        {wxEVT_COMMAND_SET_FOCUS, "wxEVT_COMMAND_SET_FOCUS (%d)"},
        {wxEVT_COMMAND_KILL_FOCUS, "wxEVT_COMMAND_KILL_FOCUS (%d)"},
        {wxEVT_COMMAND_ENTER, "wxEVT_COMMAND_ENTER (%d)"},
        {wxEVT_HELP, "wxEVT_HELP (%d)"},
        {wxEVT_TIMER, "wxEVT_TIMER (%d)"},
        {wxEVT_DETAILED_HELP, "wxEVT_DETAILED_HELP (%d)"},
        {wxEVT_NOTEBOOK_PAGE_CHANGED, "wxEVT_NOTEBOOK_PAGE_CHANGED (%d)"},
        {wxEVT_LIST_ITEM_SELECTED, "wxEVT_LIST_ITEM_SELECTED (%d)"},
        {wxEVT_LIST_ITEM_DESELECTED, "wxEVT_LIST_ITEM_DESELECTED (%d)"},
        {wxEVT_LIST_ITEM_ACTIVATED, "wxEVT_LIST_ITEM_ACTIVATED (%d)"},
        {wxEVT_WINDOW_MODAL_DIALOG_CLOSED, "modal close (%d)"},
    };
    return names;
}

} // namespace

// Scans the table from the top and takes the first match, so if two rows ever shared a type, the
// later one would not be reached.
std::string event_log_name(wxEventType type)
{
    // The longest names in the table have 35 characters; with the brackets, the space and an int
    // of up to 11 characters they need 50 bytes with the terminator. A much longer name would be
    // cut off by snprintf, not overrun the buffer.
    char text[60];
    for (const event_name& name : event_names())
        if (name.type == type) {
            snprintf(text, sizeof text, name.format, (int)type);
            // The return type makes a std::string of the local buffer, so the caller gets its own
            // copy.
            return text;
        }
    snprintf(text, sizeof text, "unknown type =   %d", (int)type);
    return text;
}

// These types come in streams while the mouse moves, a window is resized or the program idles, and
// would drown the rest of the log. They are still delivered to their handlers.
bool event_log_is_silent(wxEventType type)
{
    return type == wxEVT_SIZE || type == wxEVT_IDLE || type == wxEVT_MOTION ||
           type == wxEVT_MOUSEWHEEL || type == wxEVT_SET_CURSOR || type == wxEVT_UPDATE_UI;
}

// Tells which events count as the user doing something. Key presses, wheel turns and mouse motion
// are not among them, so typing alone leaves the last input time as it was.
bool event_log_is_input(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_DCLICK ||
           type == wxEVT_MENU || type == wxEVT_BUTTON;
}

// The handler is used for every event, the session only for those that are not silent. The caller
// supplies the time, which is stored unchanged.
void event_log_dispatch(session_info* s, wxEvtHandler* handler, wxEventFunction method,
                        wxEvent& event, long long now)
{
    wxEventType type = event.GetEventType();
    if (!event_log_is_silent(type)) {
        // Stands outside the repeat test below, so a second click on the same control still renews
        // the time although it adds no line.
        if (event_log_is_input(type))
            s->last_input_time = now;
        // Example: a left press on id 5 is logged, motion then passes without touching the pair, a
        // second left press on id 5 adds no line, and a left release on id 5 does, as its type
        // differs. Two events that alternate are logged each time.
        if (type != last_type || event.GetId() != last_id) {
            char line[200];
            // The temporary string from the name lookup lives until this call ends, so its c_str()
            // stays valid here. The whole line needs under 100 bytes.
            snprintf(line, sizeof line, "about to process event: %s, id = %d",
                     event_log_name(type).c_str(), event.GetId());
            report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, line, nullptr);
            // Set before the handler runs, because a handler may itself cause events that come
            // back through here; those are then compared with this event, in the order of the log.
            last_type = type;
            last_id = event.GetId();
        }
    }
    (handler->*method)(event);
}

// Makes the next event that is not silent be logged even if it equals the last one. Zero works as
// "none yet" because the toolkit numbers its event types from well above it.
void event_log_reset()
{
    last_type = 0;
    last_id = 0;
}
