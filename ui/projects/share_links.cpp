// The viewer and publishing pages of the Share dialog: switching the three
// web viewers, the publish options, and the links they make, opened in the
// browser or handed to the mail program. A link is made only of a code of
// 40 letters and digits on an https host: codes come from the server and
// hosts from the settings, and what is opened or mailed must be what the
// user meant to hand out.
#include "ui/projects/share_dlg.h"
#include "ui/projects/share_rules.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_busy_cursor.h"
#include "core/mail_compose.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_share.h"

#include <cstring>

#include <wx/checkbox.h>
#include <wx/radiobox.h>

namespace {

const char* const SHARING = "Kendavor Sharing";

// One of the three web viewers.
struct viewer {
    const char* check_box;
    int (*set)(session_info*, int, int, wxWindow*);
    const char* host_key;
    const char* path;
    const char* caption;
    const char* success;
    int mail_kind;  // 0 review, 1 scope, 2 tour
};

const viewer k_review{"ID_Kendavor_review", kds_set_review, "/Server/ReviewViewer", "/kr/?kr=",
                      "Kendavor Review", "Success, share with Kendavor Review option changed.", 0};
const viewer k_scope{"ID_Kendavor_Scope", kds_set_scope, "/Server/ScopeViewer", "/ks/?ks=",
                     "Kendavor Scope", "Success, share with Kendavor Scope option changed.", 1};
const viewer k_tour{"ID_Kendavor_tour", kds_set_tour, "/Server/TourViewer", "/tour/?kdt=",
                    "Kendavor Tour", "Success, share with Kendavor Tour option changed.", 2};

const char* code_of(const session_info* s, const viewer& v)
{
    return v.mail_kind == 0 ? s->review_code : v.mail_kind == 1 ? s->scope_code : s->tour_code;
}

void apply_viewers(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    m_share_enable_viewers(s->review_on != 0, s->scope_on != 0, s->tour_mode != 0,
                           s->tour_on != 0, frame->DLG_Share);
}

void switch_viewer(KendavorFrame* frame, const viewer& v)
{
    session_info* s = &frame->session_info;
    busy_cursor_scope busy;
    auto* box = ui_control<wxCheckBox>(frame->DLG_Share, v.check_box);
    const int on = box && box->GetValue() ? 1 : 0;
    if (v.set(s, on, 0, frame->DLG_Share))
        share_tell(projects_tr(v.success), v.caption, frame->DLG_Share);
    // A re-read that fails part way sets only the values read before the
    // failing element: the others stay as they were.
    int review = s->review_on, scope = s->scope_on, tour = s->tour_on;
    kds_get_review(s, &review, s->review_code, sizeof s->review_code, &scope, s->scope_code,
                   sizeof s->scope_code, &tour, s->tour_code, sizeof s->tour_code,
                   frame->DLG_Share);
    s->review_on = review ? 1 : 0;
    s->scope_on = scope ? 1 : 0;
    s->tour_on = tour ? 1 : 0;
    apply_viewers(frame);
}

// The viewer's link, or empty after telling the user why there is none.
std::string viewer_link(KendavorFrame* frame, const viewer& v)
{
    session_info* s = &frame->session_info;
    const char* code = code_of(s, v);
    if (!share_code_makes_link(code)) {
        share_tell(projects_tr("The server sent no valid link code for this viewer, so no "
                               "link can be made.\nSwitch the viewer off and on to get a new one."),
                   v.caption, frame->DLG_Share);
        return std::string();
    }
    std::string link = share_viewer_link(share_origin(s, v.host_key), v.path, code);
    if (link.empty())
        share_tell(projects_tr("No secure (https) address is set for the viewer."), v.caption,
                   frame->DLG_Share);
    return link;
}

void view_viewer(KendavorFrame* frame, const viewer& v)
{
    if (!code_of(&frame->session_info, v)[0])
        return;
    share_open_link(viewer_link(frame, v));
}

// Hands `link` to the mail program with the project's name.
void mail(KendavorFrame* frame, int kind, const std::string& link)
{
    session_info* s = &frame->session_info;
    if (!platform_compose_mail(s->document_description, kind == 0, kind == 1, kind == 2,
                               s->project.name, link.c_str()))
        share_tell(projects_tr("Could not find mail client."), SHARING, frame->DLG_Share);
}

void mail_viewer(KendavorFrame* frame, const viewer& v)
{
    const std::string link = viewer_link(frame, v);
    if (!link.empty())
        mail(frame, v.mail_kind, link);
}

// Writes the Document Room choice with the private URL flag; the success
// box on success; then the state read back whatever happened.
void write_publish(KendavorFrame* frame, const char* publish)
{
    session_info* s = &frame->session_info;
    if (kds_set_publish(s, share_current_state()->priv_url, publish, frame->DLG_Share))
        share_tell(projects_tr("Success, publish option changed."), SHARING, frame->DLG_Share);
    share_refresh_publish(frame);
}

std::string published_link(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    const share_state* st = share_current_state();
    return share_published_link(share_origin(s, nullptr), st->priv_url, st->priv_code, st->publish,
                                s->project.project_id);
}

} // namespace

void KendavorFrame::OnShare_Review(wxCommandEvent&) { switch_viewer(this, k_review); }
void KendavorFrame::OnShare_Scope(wxCommandEvent&) { switch_viewer(this, k_scope); }
void KendavorFrame::OnShare_Tour(wxCommandEvent&) { switch_viewer(this, k_tour); }
void KendavorFrame::OnShare_ReviewView(wxCommandEvent&) { view_viewer(this, k_review); }
void KendavorFrame::OnShare_ScopeView(wxCommandEvent&) { view_viewer(this, k_scope); }
void KendavorFrame::OnShare_TourView(wxCommandEvent&) { view_viewer(this, k_tour); }
void KendavorFrame::OnShare_ReviewEmail(wxCommandEvent&) { mail_viewer(this, k_review); }
void KendavorFrame::OnShare_ScopeEmail(wxCommandEvent&) { mail_viewer(this, k_scope); }
void KendavorFrame::OnShare_TourEmail(wxCommandEvent&) { mail_viewer(this, k_tour); }

void KendavorFrame::OnShare_PrivateUrl(wxCommandEvent&)
{
    auto* box = ui_control<wxCheckBox>(DLG_Share, "ID_priv_url");
    share_current_state()->priv_url = box && box->GetValue();
    write_publish(this, share_current_state()->publish);
}

void KendavorFrame::OnShare_PublishChoice(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    auto* choice = ui_control<wxRadioBox>(DLG_Share, "ID_publish_choice");
    const int selection = choice ? choice->GetSelection() : 0;
    if (selection == 1) {
        char user[52] = "", password[36] = "", title[604] = "";
        int show_date = 1;
        if (!kds_get_publish_password(s, user, sizeof user, password, sizeof password, title,
                                      sizeof title, &show_date, DLG_Share)) {
            share_refresh_publish(this);
            return;
        }
        if (!user[0] || !password[0] || !title[0]) {
            m_publish_pw_dlg(this, wxString::FromUTF8(user), wxString::FromUTF8(password),
                             wxString::FromUTF8(title), show_date != 0);
            return;
        }
        write_publish(this, "pass");
        return;
    }
    write_publish(this, selection == 2 ? "pub" : "not");
}

void KendavorFrame::OnShare_ViewProject(wxCommandEvent&)
{
    share_open_link(published_link(this));
}

void KendavorFrame::OnShare_Send(wxCommandEvent&)
{
    const std::string link = published_link(this);
    if (link.empty()) {
        share_tell(projects_tr("This project has no published link to send."), SHARING, DLG_Share);
        return;
    }
    mail(this, -1, link);
}

void KendavorFrame::OnShare_ViewProjectList(wxCommandEvent&)
{
    share_open_link(share_document_room_link(share_origin(&session_info, nullptr),
                                             session_info.account_id));
}
