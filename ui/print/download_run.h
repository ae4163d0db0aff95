// One download or export run to files: walks the volumes of the open
// project (a server project's volume table, a local or file-server
// project's volume list, or an internet project's documents), fetches each
// checked sheet and specification document, and stores it under the
// session's download folder in the chosen form, through the guarded name
// builders of volume/download_files.h, so that no file lands outside that
// folder and no existing file is overwritten.
//
// The run lets the event loop run before each file (yield_check_cancel)
// and stops when the user asks to cancel, then or right after a fetch; a
// combined PDF being written at that moment is dropped. A sheet that fails
// to fetch or store ends the run; a sheet that cannot become a page of the
// combined PDF is stored as a file of its own beside it. GUI thread only.
#pragma once

#include <string>

struct session_info;
struct frame_info;
struct volume_record;
class wxFrame;
class wxWindow;

// The dialog tree's side of a run: which items are checked, and marking
// them done so that the tree shows what is left.
class download_checks {
public:
    virtual ~download_checks() = default;
    // Whether the leaf of sheet `sheet` of volume `volume` is checked.
    virtual bool sheet_checked(int volume, int sheet) = 0;
    // The check state (0, 1 mixed, 2 checked) of the specification
    // document of volume `volume`, labelled `label`; -1 when the tree has
    // no such item.
    virtual int document_state(int volume, const char* label) = 0;
    // The run reached plan volume `volume` (labelled `label`).
    virtual void volume_reached(int volume, const char* label) = 0;
    // A sheet or document is stored; `star`: mark its label done.
    virtual void sheet_done(int volume, int sheet, bool star) = 0;
    virtual void document_done(int volume, const char* label, bool star) = 0;
};

enum download_result {
    DOWNLOAD_RESULT_NOTHING = 0,   // nothing was started; no message
    DOWNLOAD_RESULT_COMPLETE = 1,  // "Download Complete"
    DOWNLOAD_RESULT_ERROR = 2,     // "Error during Download"
    DOWNLOAD_RESULT_CANCELLED = 3  // the user cancelled; no message
};

// Where a run reports: the status bar and the parent of the fetchers'
// messages; `cancel` is the process-wide flag the dialog's close button
// sets while the run yields (read after each fetch, cleared on a cancel).
struct download_run_context {
    session_info* session;
    frame_info* frame;
    wxFrame* status_window;
    wxWindow* parent;
    int* cancel;
    // When given: after a run that ends with an error, which sheet or
    // document failed and why, one line for the closing message.
    std::string* failure = nullptr;
};

// Runs the files branch that fits the open project: an internet project
// (to files), a server project, a local or file-server project. Any other
// project kind stores nothing and returns DOWNLOAD_RESULT_NOTHING.
download_result download_run_files(const download_run_context& context,
                                   download_checks& checks);

// Whether the dialog lists volume `volume` and a run reaches it: every
// volume of an internet project (its loader lists only the documents it
// read), a complete entry of the project's own volume list.
bool download_volume_present(const volume_record& volume, bool internet);

// The tree label of a plan volume and of a specification document: the
// volume's name (an internet volume's document path), numbered " (n)" by
// its repeat number; a plan volume's without its extension.
void download_volume_label(const volume_record& volume, bool internet, char* out,
                           int out_size);
