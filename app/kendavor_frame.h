// The main frame: the program's one main window and the owner of the whole
// program state for the life of the process. The four state records are
// embedded; every dialog and tool window is a member; the frame makes the
// timers, starts the upload thread and opens the item database.
//
// Members are declared in a fixed order (the records first, the windows in
// the order the user interface loads them); modules that own further
// members add them in their group. The handlers and helpers of the other
// modules are methods of this class declared in their own headers' groups
// below.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "app/frame_records.h"
#include "app/ui_window_member.h"
#include "core/records/view.h"

#include <curl/curl.h>

#include <cstdint>
#include <wx/event.h>
#include <wx/frame.h>

class KendavorDialog;
class KendavorModeless;
class PeekFrame;
class wxBookCtrlEvent;
class wxCloseEvent;
class wxIconizeEvent;
class wxIdleEvent;
class wxKeyEvent;
class wxMoveEvent;
class wxSizeEvent;
class wxColourPickerEvent;
class wxListEvent;
class wxSpinEvent;
class wxTreeEvent;
class wxDialog;
class wxWindowModalDialogEvent;
class wxCommandEvent;
class wxTimerEvent;
class wxEvtHandler;
class wxEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxSetCursorEvent;
class wxFocusEvent;
class wxActivateEvent;
class wxSizeEvent;
class wxMoveEvent;
class wxIdleEvent;
class wxIconizeEvent;

// Identifiers of the frame's timers.
enum {
    ID_TIMER_MAIN = -31799,
    ID_TIMER_REPAINT = -31798,
    ID_TIMER_WHEEL = -31797,
    ID_TIMER_SHEET_WORK = -31796,
    ID_TIMER_WORKER = -31792,
    ID_TIMER_LIBRARY = -31791,
    ID_TIMER_TIP_FETCH = -31790,
    ID_TIMER_TIP_IMAGES = -31789,
    ID_TIMER_LINK_PREVIEW = -31785,
    ID_TIMER_CARET = -31784
};

// End codes of the upgrade and question dialogs' buttons.
enum {
    END_UPGRADE_SITE = -31820,
    END_QUESTION_BUTTON_1 = -31899,
    END_QUESTION_BUTTON_2 = -31898,
    END_QUESTION_BUTTON_3 = -31897,
    END_QUESTION_BUTTON_4 = -31896
};

struct thread_end_flag;

class KendavorFrame : public wxFrame {
public:
    // Builds the frame hidden, with the records at their start values (see
    // kendavor_frame.cpp for the order). `local_projects_path` ends in a
    // separator (at most 1023 characters); `curl` is the session's handle,
    // owned by the frame from now on (the close handler frees it).
    KendavorFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                  const char* local_projects_path, int display_width, int display_height,
                  int display_real_width, int display_real_height, int display_dpi,
                  double display_scale, CURL* curl);
    // Destroys only the members; the close handler releases the records.
    ~KendavorFrame() override;

    // ---- members, in declaration order ----
    PeekFrame* peek_frame = nullptr;       // made by start-up, destroyed by the close handler
    ::session_info session_info;
    int32_t m_argc = 0;                    // the process arguments, copied by start-up
    wchar_t** m_argv = nullptr;            // null-terminated, each entry a heap copy
    uint8_t upgrade_required = 0;          // the program must be replaced by a newer version
    double wheel_correction = 1.0;         // sign and size of mouse-wheel zooming
    uint8_t upgrade_resume_startup = 0;    // continue start-up when the upgrade dialog closes
    wxString program_path;                 // full path of the running program
    // Each background thread's "ended" flag, shared with the thread and
    // freed by whichever lets go last (app/bridge_threads.h); null
    // when the thread was never started.
    thread_end_flag* worker_thread_end = nullptr;
    thread_end_flag* speed_thread_end = nullptr;

    // What loads the user interface, kept for the windows made when first
    // used (made by m_load_ui, freed with the frame).
    ui_load_host* ui_loader = nullptr;
    // The tool windows and dialogs, each made from the resources the first
    // time it is used (app/ui_window_member.h) and living as long as the
    // frame. (generated from the manifest of the user interface, in its
    // member order; the one never loaded is DLG_PrintPaper)
#include "XRC_resource/ui_frame_members.inc"

    ::frame_info frame_info;
    ::view view;
    // Compare Select dialog: its fields are added here by its module.
    ::vector vector;
    // Symbol designer: its pointer is added here by its module.

    // Measure Tool dialog: its pictures have been fitted to their controls
    // (done the first time it is shown in a run).
    bool measure_tool_pictures_fitted = false;

    // ---- start-up, command line and file opening (kendavor_frame_open.cpp) ----

    // Program paths: the PDF converter and the OCR engine beside the
    // program, the upload thread's and the sheet-image thread's connections.
    void m_set_program_paths(const wxString& exe_path, const char* log_path);
    // Takes the one command-line argument (when exactly one was given) into
    // open_file_path and runs the login flow with its start-up flag.
    void m_open_command_line_file();
    // Opens a document, archive or project link through the open
    // dispatcher. 0 when the opening continues elsewhere (password dialog or
    // login), else 1.
    int m_open_file_or_link(const wxString& path);
    // What to show after a document or project has been loaded.
    void m_after_load_show_sheet();
    // (OnLogin, the Login tool, logs the user or basic mode out and runs
    // the login.)
    // Writes the geometry of `window` (main window with peek 0, the Peek
    // window with 1) to `config`; a maximised window keeps its last normal
    // rectangle.
    static void m_save_window_geometry(int peek, wxFrame* window, wxConfigBase* config);

    // ---- closing (kendavor_frame_close.cpp) ----
    // onclose, the close-window handler, may veto a user's close; otherwise
    // it checks the project in, releases what the frame owns and ends the
    // process with exit code 0. OnUpgrade_ModalClose ends it at once.

    // Releases what the frame owns, in the order of closing: the item
    // database, the interface bitmaps, the timers, both background threads
    // (each wait bounded), the records of a database import, the Peek
    // window, the symbol icons and the sheet-file cache, the HTTP handles
    // and libcurl, the lists, the canvas bitmap and the account. The trace
    // log path stays for the session's last lines (the destructor frees
    // it). Returns 0 when a thread did not end in time: what it may still
    // use stays allocated. The close handler runs it before the process
    // ends; a frame that is destroyed without closing (tests) runs it first.
    int m_release_owned();

    // ---- message boxes, question and upgrade dialogs (frame_dialogs.cpp) ----

    // Fills and shows the server's question (reply text of tags).
    void m_checkout_question(const char* reply);
    // (OnQuestion_ModalClose, the question dialog's close handler, answers
    // the server or opens the option's web address.)
    // Shows the upgrade dialog with `message`; `resume` continues start-up
    // when it closes; `daily` offers "Not Today".
    void m_show_upgrade_dialog(const wxString& message, uint8_t resume, uint8_t daily);

    // The dialog member of this frame whose window name is `name` (the name
    // it is loaded under), made when it has not been; null when there is
    // none.
    wxDialog* m_find_dialog(const char* name);
    // The same when it has been made, else null; never makes it.
    wxDialog* m_find_dialog_if_created(const char* name);

    // ---- every handler the manifest of the user interface names: the
    // dialogs' and tool windows' controls and the frame's own table (its
    // timers, toolbar tools, context commands and window events); those
    // their modules have not built yet are stubs that trace "not built
    // yet") ----
#include "XRC_resource/ui_frame_handlers.inc"

    // ---- owned by other modules (declared here, defined by them) ----

    // Loads the canvas, status bar and toolbar, and keeps the loader that
    // makes each dialog and tool window when it is first used.
    void m_load_ui(int client_width, int client_height, double display_scale, int font_sizing,
                   uint8_t large_display);
    // Frees the loader (the frame's destructor).
    void m_release_ui_loader();
    // Closes the tool windows: Measure Scale, Find, Review, History, the
    // Kenda-Creator (unless kept), Zizar Avir and the annotation window;
    // clears the multiple selection unless kept.
    void m_modeless_close_all(bool keep_kenda_creator, bool keep_selection);
    // Lets the tool windows follow a new sheet (Measure Scale closes).
    void modeless_sheet_change();
    // Closes the tool windows in the way of printing and exporting.
    void modeless_close_to_print();
    // Ends the open window-modal dialogs (reason 1 to 5, message); 1 when
    // it ended one.
    int modal_close_all(int reason, const wxString& message);
    // Logs an event (when a frame exists) and calls its handler.
    void m_handle_event(wxEvtHandler* handler, wxEventFunction method, wxEvent& event);
    // (OnTimerMain is the main timer's tick.)
    // The first tick's action: checks the program version, then continues
    // start-up with m_open_command_line_file.
    void m_default_action1();

    // ---- the measurement tools UI (ui/measure) ----

    // The symbol designer's canvas: motion and left button, bound to the
    // canvas control when the windows are loaded.
    void OnSymbolDesign_CanvasMouse(wxMouseEvent& event);

    // ---- the item windows (ui/items) ----

    // DLG_Vars' value fields receiving the keyboard focus: each shows its
    // row's variable description; bound to the fields when the windows are
    // loaded (group_vars_dlg.cpp).
    void OnVars_DescList1(wxFocusEvent& event);
    void OnVars_DescList2(wxFocusEvent& event);
    void OnVars_DescList3(wxFocusEvent& event);
    void OnVars_DescList4(wxFocusEvent& event);
    void OnVars_DescList5(wxFocusEvent& event);
    void OnVars_DescList6(wxFocusEvent& event);
    void OnVars_DescList7(wxFocusEvent& event);
    void OnVars_DescList8(wxFocusEvent& event);
    void OnVars_DescList9(wxFocusEvent& event);
    void OnVars_DescList10(wxFocusEvent& event);
    void OnVars_DescList11(wxFocusEvent& event);
    void OnVars_DescList12(wxFocusEvent& event);

    // ---- the sheet windows (ui/sheets) ----

    // DLG_AutoType's row previews (left button down, motion, left button
    // up) and row texts receiving the focus, rows 1 to 8; bound to the
    // controls when the windows are loaded (autotype_drag.cpp,
    // autotype_page.cpp).
#define KD_AUTOTYPE_ROW_HANDLERS(n)                                                                \
    void OnAT_NumMouseDown##n(wxMouseEvent& event);                                              \
    void OnAT_NumMouseMove##n(wxMouseEvent& event);                                              \
    void OnAT_NumMouseUp##n(wxMouseEvent& event);                                                \
    void OnAT_DescMouseDown##n(wxMouseEvent& event);                                             \
    void OnAT_DescMouseMove##n(wxMouseEvent& event);                                             \
    void OnAT_DescMouseUp##n(wxMouseEvent& event);                                               \
    void OnAT_TextFocus##n(wxFocusEvent& event);
    KD_AUTOTYPE_ROW_HANDLERS(1)
    KD_AUTOTYPE_ROW_HANDLERS(2)
    KD_AUTOTYPE_ROW_HANDLERS(3)
    KD_AUTOTYPE_ROW_HANDLERS(4)
    KD_AUTOTYPE_ROW_HANDLERS(5)
    KD_AUTOTYPE_ROW_HANDLERS(6)
    KD_AUTOTYPE_ROW_HANDLERS(7)
    KD_AUTOTYPE_ROW_HANDLERS(8)
#undef KD_AUTOTYPE_ROW_HANDLERS

    // ---- the running program (frame_running.cpp) ----

    // The records, the frame's own methods and fields as the handlers of
    // the running program take them (app/frame_records.h).
    frame_records m_records();
    // The canvas's paint.
    void onpaintcanvas();
    // Keys of the frame and the main canvas (OnFrameKey, the frame's own
    // key entries, calls it while the frame accepts input, otherwise the
    // key is swallowed).
    void OnKey(wxKeyEvent& event);
    // The main canvas's forwarded events.
    void OnCanvasMouse(wxMouseEvent& event);
    void OnCanvasSetCursor(wxSetCursorEvent& event);
    void OnCanvasSetFocus(wxFocusEvent& event);
    void OnCanvasKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Corrects a saved window rectangle in place so that it lies on a display
// and returns that display's index (0 after a correction). All four -1:
// the default rectangle (50, 100, 1000, 800). Logs at level 7 to `log_path`.
int verify_window_pos(int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                      const char* log_path);

// The program's immediate stop: saves the working directory, flushes the
// configuration, records the end of the session and ends the process with
// exit code 0. Does not return.
[[noreturn]] void system_stop(::session_info* session);

// The digit keys that open the measuring windows (the measuring engine's
// key handler calls it with its main frame; nothing for another window).
void m_key_shortcut(int key_code, wxFrame* frame);
// Refreshes the Kenda Creator tool window for the current tool and group
// (the one definition the measuring engine calls too; the item windows
// define it).
void m_setup_tool_state(wxFrame* main_frame);
