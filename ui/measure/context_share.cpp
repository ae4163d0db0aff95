// Sharing the project from the context menu: Kendavor Review (a web page
// with the quantities) and Kendavor Scope (without them). Publishing puts
// the project on the web, so it needs full rights and a Yes; the server's
// code is turned on only when none is stored, and the page opened only on
// an https viewer (the setting /Server/ReviewViewer or /Server/ScopeViewer,
// else /Server/WebOrigin).
#include "app/kendavor_frame.h"
#include "core/bridge_busy_cursor.h"
#include "core/platform_web_page.h"
#include "core/records/project_record.h"
#include "core/util_string.h"
#include "core/wx/message_box_wx.h"
#include "ui/measure/context_actions.h"
#include "ui/measure/context_share_rules.h"
#include "ui/measure/measure_frame.h"
#include "volume/kds_share.h"

#include <wx/config.h>
#include <wx/intl.h>

namespace {

// What differs between the two kinds of sharing.
struct sharing {
    const char* handler;
    const char* caption;
    const char* question;
    const char* error;
    const char* viewer_key;
    const char* path;
    bool scope;
};

const sharing k_review{
    "OnShareReview", "Kendavor Review",
    "Publish this project on the web with Kendavor Review?\n\nAnyone who has the page's "
    "address can see its sheets, measurements and quantities.",
    "Error turning on review", "/Server/ReviewViewer", "/kr/?kr=", false};

const sharing k_scope{
    "OnShareScope", "Kendavor Scope",
    "Publish this project on the web with Kendavor Scope?\n\nAnyone who has the page's "
    "address can see its sheets and measurements (no quantities).",
    "Error turning on scope", "/Server/ScopeViewer", "/ks/?ks=", true};

void tell(KendavorFrame* frame, const sharing& kind, const char* text)
{
    MessageBox_replace(wxGetTranslation(text), wxGetTranslation(kind.caption),
                       wxOK | wxICON_INFORMATION, frame);
}

// The stored code of `kind` when sharing is on, else empty.
const char* stored_code(const session_info* s, const sharing& kind)
{
    if (kind.scope)
        return s->scope_on ? s->scope_code : "";
    return s->review_on ? s->review_code : "";
}

// Turns sharing on at the server and reads the sharing state back.
void turn_on(KendavorFrame* frame, const sharing& kind)
{
    session_info* s = &frame->session_info;
    if (kind.scope)
        kds_set_scope(s, 1, 1, frame);
    else
        kds_set_review(s, 1, 1, frame);
    int review = 0, scope = 0, tour = 0;
    char review_code[41] = "", scope_code[41] = "", tour_code[41] = "";
    if (!kds_get_review(s, &review, review_code, sizeof review_code, &scope, scope_code,
                        sizeof scope_code, &tour, tour_code, sizeof tour_code, frame))
        return;
    s->review_on = review ? 1 : 0;
    s->scope_on = scope ? 1 : 0;
    s->tour_on = tour ? 1 : 0;
    util_strncpy(s->review_code, review_code, sizeof s->review_code);
    util_strncpy(s->scope_code, scope_code, sizeof s->scope_code);
    util_strncpy(s->tour_code, tour_code, sizeof s->tour_code);
}

std::string viewer_of(const session_info* s, const sharing& kind)
{
    wxConfigBase* config = s->config ? s->config : wxConfigBase::Get(false);
    if (!config)
        return std::string();
    wxString viewer = config->Read(kind.viewer_key, wxString());
    if (viewer.empty())
        viewer = config->Read("/Server/WebOrigin", wxString());
    return std::string(viewer.utf8_str());
}

void share(KendavorFrame* frame, const sharing& kind)
{
    session_info* s = &frame->session_info;
    context_trace(frame, __LINE__, (std::string(kind.handler) + ", top").c_str());
    if (s->project_kind != project_kind_server) {
        tell(frame, kind, "Requires the project to be stored on Kendavor Server");
        return;
    }
    if (!context_share__allowed(s)) {
        tell(frame, kind, "This project is open for viewing only and can not be shared.");
        return;
    }
    if (MessageBox_replace(wxGetTranslation(kind.question), wxGetTranslation(kind.caption),
                           wxYES_NO | wxICON_QUESTION, frame) != wxYES)
        return;
    measure_off(frame);
    if (!stored_code(s, kind)[0])
        turn_on(frame, kind);
    const char* code = stored_code(s, kind);
    if (!context_share__code_ok(code)) {
        tell(frame, kind, kind.error);
        return;
    }
    const std::string page = context_share__page(viewer_of(s, kind).c_str(), kind.path, code);
    if (page.empty()) {
        tell(frame, kind, "No secure (https) address is set for the viewer.");
        return;
    }
    busy_cursor_scope busy;
    platform_open_web_page(page.c_str());
    context_trace(frame, __LINE__, (std::string(kind.handler) + ", bottom").c_str());
}

} // namespace

void KendavorFrame::OnShareReview(wxCommandEvent&)
{
    share(this, k_review);
}

void KendavorFrame::OnShareScope(wxCommandEvent&)
{
    share(this, k_scope);
}
