// The Share dialog DLG_Share and the dialogs it opens: setting it up for a
// server project checked out while it is open, the enabling of its viewer
// and publishing controls, the share list, and what the handlers of the
// pages share. The handlers are KendavorFrame methods (share_dlg.cpp,
// share_k2k.cpp, share_links.cpp, share_password.cpp, share_details.cpp).
#pragma once

#include <string>

#include <wx/string.h>

struct session_info;
struct project_record;
class KendavorFrame;
class wxChoice;
class wxWindow;

// The publishing state of the share project and the account's publishing
// switch, read from the server by the Share dialog and its handlers.
struct share_state {
    bool publish_enabled;       // the account may publish (read with the share code)
    bool priv_url;              // published with a private URL
    char publish[5];            // Document Room choice: "not", "pass" or "pub"
    char priv_code[41];         // code of the private URL: 40 characters or empty
    char toc_access_code[41];   // code of the published project list
};

// The Share dialog's state; it lives as long as the program (the dialog is
// a member of the main frame for as long).
share_state* share_current_state();

// Checks `project` (a server project of the document center's list) out,
// makes it the current project kept alive by the main timer, reads its
// sharing state and shows DLG_Share window-modal. Shows nothing (and leaves
// no project current) when the check-out or a read fails.
void m_share_dlg(KendavorFrame* frame, project_record* project);

// Sets the publishing controls of page 2 of `dialog` from the account's
// switch and the project's publish state.
void m_share_enable_publish(bool publish_enabled, const char* publish, bool priv_url,
                            const char* toc_access_code, wxWindow* dialog);

// Sets the viewer controls of page 1 of `dialog`; the tour box shows only
// with the tour option.
void m_share_enable_viewers(bool review, bool scope, bool tour_option, bool tour,
                            wxWindow* dialog);

// Refills `share_list` of `dialog` from the server (the stock row first);
// `parent` receives the request's messages. A reply that does not start
// with share_count leaves the list as it was; one broken mid-way keeps the
// rows before the break.
void m_fill_share_list(session_info* s, wxWindow* dialog, wxWindow* parent);

// Reads the publish state of the current project again and applies it.
void share_refresh_publish(KendavorFrame* frame);

// Ends the share check-out: stops the main timer, checks the project in
// (location server, the document center as parent) and clears the current
// project. Nothing when no project is current.
void share_end_checkout(KendavorFrame* frame);

// A message box with the information icon over `parent`, text and caption
// translated.
void share_tell(const std::string& text, const char* caption, wxWindow* parent);

// Opens `url` in the browser under the busy cursor; nothing when empty.
void share_open_link(const std::string& url);

// The address of setting `key` (a viewer host), else "/Server/WebOrigin".
std::string share_origin(const session_info* s, const char* key);

// Fills DLG_K2K from the current project and shows it window-modal.
void share_k2k_open(KendavorFrame* frame);

// Sets DLG_PublishPw up with the values given and shows it window-modal.
void m_publish_pw_dlg(KendavorFrame* frame, const wxString& user_name, const wxString& password,
                      const wxString& list_title, bool show_bid_date);

// Fill a state choice with "< Select State >" and the US states (or
// "< Select Province >" and the provinces), each carrying its code, and
// select item 0.
void m_fill_states(wxChoice* state);
void m_fill_provinces(wxChoice* state);
