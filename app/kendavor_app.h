// The application object: the program's start-up sequence, the event
// dispatch hook, and the program-wide state of the application module.
#pragma once

#include <cstdint>
#include <wx/app.h>
#include <wx/snglinst.h>
#include <wx/string.h>

class KendavorFrame;
class wxLocale;

class KendavorApp : public wxApp {
public:
    // Made before the toolkit opens the display.
    KendavorApp();
    // Brings the program up in its fixed order; false only when another
    // instance runs for this user.
    bool OnInit() override;
    // Runs the event loop; 0 whatever the loop returned.
    int OnRun() override;
    // The toolkit's own clean-up only: the close handler tears down.
    int OnExit() override;
    // Every handler call passes the main frame's event logger.
    void HandleEvent(wxEvtHandler* handler, wxEventFunction method,
                     wxEvent& event) const override;

    KendavorFrame* frame = nullptr;     // the main frame once constructed
    wxLocale* locale = nullptr;         // owned for the whole run
    wxSingleInstanceChecker single_instance_checker;
};

wxDECLARE_APP(KendavorApp);

// Program-wide state of the application module.
extern wxString open_file_filter;       // wildcard filter of the document file dialogs
extern wxString command_line_file;      // the document named on the command line
extern int download_cancel;             // the user asked to cancel the running download
extern int in_yield;                    // yield_check_cancel is letting events run
extern char ca_bundle_path[1024];       // the CA bundle given to new HTTP handles

// 1 when a display's client area of `client_width` pixels counts as large
// (3000 or more), else 0.
uint8_t app_is_large_display(int client_width);

// The CA bundle for new HTTP handles: the setting "/Server/CABundle" when
// set, else "ca-bundle.crt" in `program_folder` (ending in a separator).
// Written into ca_bundle_path, which is returned.
const char* app_ca_bundle_path(const char* program_folder);
