// The Share dialog (see share_dlg.h): set-up, enabling, the share list and
// its page, the remembered page, the help and account pages, and leaving
// the dialog.
#include "ui/projects/share_dlg.h"
#include "ui/projects/share_rules.h"

#include "app/app_names.h"
#include "app/browser_open.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/records/project_record.h"
#include "core/util_config.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "core/wx/util_text_wx.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/measure/measure_help.h"
#include "ui/session/account_page.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_checkout.h"
#include "volume/kds_share.h"

#include <cstdlib>
#include <cstring>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Keeps one server project checked out while the window-modal Share dialog is up. m_share_dlg
// checks it out, makes it the session's current project, reads its sharing state and fills the
// controls. Reading and showing are separate steps: the read functions store into the session and
// share_current_state(), and the enable functions then copy that state into the dialog, so a read
// has to come first. Share list rows carry account ids as item data, with the stock account in row
// 0. Closing runs OnShare_ModalClose, which ends the check-out or leaves it open for the K 2 K
// dialog.
const char* const SHARING = "Kendavor Sharing";
// Item data of row 0, which m_fill_share_list adds itself; a K 2 K order with that row selected
// sends this id.
const int STOCK_ACCOUNT = 2;

void set_checked(wxWindow* dialog, const char* name, bool value)
{
    // SetValue raises no check box event, so showing the server's state does not start the
    // handlers that would write it back.
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(value);
}

KendavorGenericList* share_list(wxWindow* dialog)
{
    return ui_control<KendavorGenericList>(dialog, "share_list");
}

// The document word of the labels.
void set_labels(session_info* s, wxWindow* dialog)
{
    const std::string word = document_description_name(s->document_description);
    for (const share_label& l : share_labels(word, projects_tr)) {
        const wxString text = wxString::FromUTF8(l.text.c_str());
        // "page0" stands for the tab text of the notebook's first page, which is set through the
        // notebook and not by control name.
        if (strcmp(l.control, "page0") == 0) {
            if (auto* book = ui_control<wxNotebook>(dialog, "ID_share_notebook"))
                if (book->GetPageCount() > 0)
                    book->SetPageText(0, text);
        } else if (l.tip) {
            proj_set_tip(dialog, l.control, text);
        } else {
            proj_set_label(dialog, l.control, text);
        }
    }
}

void colour_pages(session_info* s, wxWindow* dialog)
{
    auto* book = ui_control<wxNotebook>(dialog, "ID_share_notebook");
    if (!book)
        return;
    const wxColour colour = s->dark_background ? wxColour(40, 51, 56) : wxColour(219, 219, 219);
    for (size_t i = 0; i < book->GetPageCount(); i++)
        book->GetPage(i)->SetBackgroundColour(colour);
}

// Reads the viewer state of the current project into the session; false
// when the read failed (it has said why).
bool read_viewers(session_info* s, wxWindow* parent)
{
    // The flags start at 0 and not at the session's values, which may still belong to the project
    // shared before. They are stored even when the read fails; the caller has to test the result.
    int review = 0, scope = 0, tour = 0;
    int ok = kds_get_review(s, &review, s->review_code, sizeof s->review_code, &scope,
                            s->scope_code, sizeof s->scope_code, &tour, s->tour_code,
                            sizeof s->tour_code, parent);
    s->review_on = review ? 1 : 0;
    s->scope_on = scope ? 1 : 0;
    s->tour_on = tour ? 1 : 0;
    return ok != 0;
}

bool read_publish(session_info* s, wxWindow* parent)
{
    share_state* st = share_current_state();
    // The call wants a pointer to int while the field is a bool, so the flag takes a detour
    // through a local. The code buffers are filled in place.
    int private_url = st->priv_url;
    int ok = kds_get_publish(s, &private_url, st->priv_code, sizeof st->priv_code, st->publish,
                             sizeof st->publish, st->toc_access_code, sizeof st->toc_access_code,
                             parent);
    st->priv_url = private_url != 0;
    return ok != 0;
}

// publish_enabled comes from read_share_code and the other values from read_publish, so both have
// to run before the first call.
void enable_publish(wxWindow* dialog)
{
    const share_state* st = share_current_state();
    m_share_enable_publish(st->publish_enabled, st->publish, st->priv_url, st->toc_access_code,
                           dialog);
}

// Reads the account's own share code into `our_share`; false on failure.
bool read_share_code(session_info* s, wxWindow* dialog, int change, wxWindow* parent)
{
    // Eight characters of a Share Code and the terminating zero. With `change` 0 the present code
    // is read, with 1 a new one is requested.
    char code[9] = "";
    int publish = 0;
    if (!kds_get_share_code(s, change, code, sizeof code, &publish, parent))
        return false;
    share_current_state()->publish_enabled = publish != 0;
    if (auto* ours = ui_control<wxTextCtrl>(dialog, "our_share"))
        ours->ChangeValue(wxString::FromUTF8(code));
    return true;
}

// Handles the controls that depend on the account's switch alone; those that also depend on the
// project's state are set by m_share_enable_publish. The notice is emptied when publishing is on,
// so that one left by an earlier opening disappears.
void apply_publish_switch(session_info* s, wxWindow* dialog)
{
    const bool on = share_current_state()->publish_enabled != 0;
    proj_enable(dialog, "ID_publish_choice", on);
    proj_enable(dialog, "ID_contact", on);
    proj_set_label(dialog, "publish_notice",
                   on ? wxString()
                      : wxString::FromUTF8(projects_tr("  To enable Document Room publishing on "
                                                       "your companies account, use account "
                                                       "options.")
                                               .c_str()));
    proj_show(dialog, "ID_account_options_share", !on);
}

// share_end_checkout tests project_kind, so after this a second call of it does nothing.
void clear_current(session_info* s)
{
    s->project_kind = 0;
    s->project.kind = 0;
    s->project.project_id = 0;
}

} // namespace

share_state* share_current_state()
{
    // Starts out false and empty. Nothing here resets it between openings; the reads in
    // m_share_dlg write over it.
    static share_state state = {};
    return &state;
}

void share_tell(const std::string& text, const char* caption, wxWindow* parent)
{
    // Only the caption is translated here. Callers pass text that is translated already, since
    // some of them append a name or a list of characters to it.
    MessageBox_replace(text.c_str(), projects_tr(caption).c_str(), MB_OK | MB_ICON_INFORMATION,
                       parent);
}

void share_open_link(const std::string& url)
{
    // The result of a link builder can be passed straight in: viewer_link, for one, returns an
    // empty string after telling the user why there is no link.
    if (url.empty())
        return;
    busy_cursor_scope busy;
    browser_open_url(url.c_str());
}

std::string share_origin(const session_info* s, const char* key)
{
    char origin[512] = "";
    // A null key, a missing setting and an empty one all end at the general address. The result is
    // empty when that is not set either.
    if (key)
        util_wx_config_read_text(s->config, key, origin, sizeof origin, "");
    if (!origin[0])
        util_wx_config_read_text(s->config, "/Server/WebOrigin", origin, sizeof origin, "");
    return origin;
}

void m_share_enable_publish(bool publish_enabled, const char* publish, bool priv_url,
                            const char* toc_access_code, wxWindow* dialog)
{
    set_checked(dialog, "ID_priv_url", priv_url);
    const bool published = publish && strcmp(publish, "not") != 0;
    // Viewing needs either a Document Room choice other than "not" or a private URL; sending needs
    // the private URL in both branches. With the switch on, "pass" and no private URL, the project
    // can be viewed but not sent.
    if (publish_enabled && published) {
        proj_enable(dialog, "ID_view_project", true);
        proj_enable(dialog, "ID_share_send", priv_url);
    } else {
        proj_enable(dialog, "ID_view_project", priv_url);
        proj_enable(dialog, "ID_share_send", priv_url);
    }
    if (publish_enabled) {
        // The positions 0, 1 and 2 must match those OnShare_PublishChoice turns back into "not",
        // "pass" and "pub". SetSelection raises no event, so nothing is written to the server from
        // here.
        if (auto* choice = ui_control<wxRadioBox>(dialog, "ID_publish_choice")) {
            if (publish && strcmp(publish, "not") == 0)
                choice->SetSelection(0);
            else if (publish && strcmp(publish, "pass") == 0)
                choice->SetSelection(1);
            else if (publish && strcmp(publish, "pub") == 0)
                choice->SetSelection(2);
        }
        proj_enable(dialog, "ID_share_setpw", publish && strcmp(publish, "pass") == 0);
        proj_enable(dialog, "ID_view_project_list", toc_access_code && toc_access_code[0]);
    } else {
        proj_enable(dialog, "ID_view_project_list", false);
        proj_enable(dialog, "ID_share_setpw", false);
    }
}

void m_share_enable_viewers(bool review, bool scope, bool tour_option, bool tour,
                            wxWindow* dialog)
{
    proj_enable(dialog, "ID_kr_view_project", review);
    proj_enable(dialog, "ID_kr_email_project", review);
    set_checked(dialog, "ID_Kendavor_review", review);
    proj_enable(dialog, "ID_scope_view_project", scope);
    proj_enable(dialog, "ID_scope_email_project", scope);
    set_checked(dialog, "ID_Kendavor_Scope", scope);
    // Without the tour option the whole box is hidden and its controls keep their last state. The
    // closing Layout is needed because showing or hiding the box changes the space the others get.
    proj_show(dialog, "tour_options", tour_option);
    if (tour_option) {
        proj_enable(dialog, "ID_kdt_view_project", tour);
        proj_enable(dialog, "ID_kdt_email_project", tour);
        set_checked(dialog, "ID_Kendavor_tour", tour);
    }
    dialog->Layout();
}

void m_fill_share_list(session_info* s, wxWindow* dialog, wxWindow* parent)
{
    KendavorGenericList* list = share_list(dialog);
    int length = 0;
    char* reply = kds_get_share_list(s, &length, parent);
    // The reply belongs to this function and is released on each way out; free accepts null, so
    // one branch serves both a failed request and a missing list.
    if (!reply || !list) {
        free(reply);
        return;
    }
    // Each util_next_tag_value call moves `position` on, so the tags must be asked for in the
    // order of the reply: share_count, then account_id, company and users for each partner.
    int position = 0;
    char tag[31], value[1001];
    if (!util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) ||
        strcmp(tag, "share_count") != 0) {
        free(reply);
        return;
    }
    const int count = atoi(value);
    // The old rows go only after share_count has been found, which is what keeps the list intact
    // on an unusable reply.
    list->DeleteAllItems();
    // The stock row has to be row 0: OnShare_SelectAll starts behind it and OnShare_DeleteShares
    // refuses to remove it.
    long row = list->InsertItem(0, wxString::FromUTF8(projects_tr("Kendavor Sales/Support").c_str()));
    list->SetItemData(row, STOCK_ACCOUNT);
    for (int i = 0; i < count; i++) {
        if (!util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) ||
            strcmp(tag, "account_id") != 0)
            break;
        const long account = atol(value);
        if (!util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) ||
            strcmp(tag, "company") != 0)
            break;
        // Names arrive escaped as in XML, so "A &amp; B" has to become "A & B" before it is shown.
        const wxString company = util_wx_xml_unescape(wxString::FromUTF8(value));
        if (!util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) ||
            strcmp(tag, "users") != 0)
            break;
        const wxString users = util_wx_xml_unescape(wxString::FromUTF8(value));
        // The row is added after its three values are read, so no half-filled row appears. If the
        // count is 3 and the second partner lacks its company, the list ends with the stock row
        // and the first partner.
        row = list->InsertItem(list->GetItemCount(), company);
        list->SetItem(row, 1, users);
        list->SetItemData(row, account);
    }
    free(reply);
}

void share_refresh_publish(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // The result is not tested: the controls are set from share_current_state() in either case.
    // The account's switch is not read again here.
    read_publish(s, frame->DLG_Share);
    enable_publish(frame->DLG_Share);
}

void share_end_checkout(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // The Share dialog makes only a server project current.
    if (s->project_kind != 1)
        return;
    // The order matters: the timer stops first so that it no longer works on a project being
    // returned, and the session is cleared last because the check-in needs its project_id.
    timer_stop(s->timer_main);
    kds_checkin_project(s, s->project.project_id, 1, frame->DLG_Projects);
    clear_current(s);
}

void m_share_dlg(KendavorFrame* frame, project_record* project)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_Share;
    projects_trace(s, __LINE__, "m_share_dlg");
    set_labels(s, dialog);
    colour_pages(s, dialog);

    char status[101] = "", message[501] = "";
    // Until this succeeds the session is unchanged, so a failure can simply return. From here on,
    // leaving early has to go through share_end_checkout.
    if (!kds_checkout_project(s, project->project_id, 1, status, sizeof status, message,
                              sizeof message, frame->DLG_Projects))
        return;
    s->project_kind = 1;
    s->project.kind = 1;
    s->project.project_id = project->project_id;
    // The session gets its own copy of the texts: share_k2k_open fills its fields from them, and
    // the mail functions use the name.
    util_strncpy(s->project.name, project->name, sizeof s->project.name);
    util_strncpy(s->project.bid_date, project->bid_date, sizeof s->project.bid_date);
    util_strncpy(s->project.bid_time, project->bid_time, sizeof s->project.bid_time);
    util_strncpy(s->project.bid_zone, project->bid_zone, sizeof s->project.bid_zone);
    util_strncpy(s->project.note, project->note, sizeof s->project.note);
    timer_start_continuous(s->timer_main, 60000);

    // The first failing read skips the others. Messages go to DLG_Projects because the Share
    // dialog is not on screen yet.
    if (!read_share_code(s, dialog, 0, frame->DLG_Projects) ||
        !read_publish(s, frame->DLG_Projects) || !read_viewers(s, frame->DLG_Projects)) {
        share_end_checkout(frame);
        return;
    }
    enable_publish(dialog);
    m_share_enable_viewers(s->review_on != 0, s->scope_on != 0, s->tour_mode != 0,
                           s->tour_on != 0, dialog);
    apply_publish_switch(s, dialog);
    // A failed list request does not stop the dialog from opening; OnShare_Refresh can ask again.
    m_fill_share_list(s, dialog, frame->DLG_Projects);
    for (const char* name : {"ID_add_code", "ID_delete_shares", "ID_change_code", "ID_k2k",
                             "ID_select_all_shares", "ID_clear_all_shares", "share_list",
                             "ID_refresh_shares", "enter_code"})
        proj_enable(dialog, name, true);

    int page = 0;
    util_wx_config_read_int(s->config, "/UserPreferences/SharePage", &page, 0);
    if (auto* book = ui_control<wxNotebook>(dialog, "ID_share_notebook"))
        book->ChangeSelection((size_t)share_page_from_setting(page));
    if (auto* code = ui_control<wxTextCtrl>(dialog, "enter_code"))
        code->ChangeValue(wxString());

    // The bitmaps are fitted before Layout and Fit, as they can change button sizes, and Centre
    // comes last because it needs the final size.
    util_wx_fit_xrc_bitmap(0, "ID_refresh_shares", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_sharing_help", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_share", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->Centre(wxBOTH);
    // The outcome arrives in OnShare_ModalClose and not as a return value, so work that follows
    // the dialog belongs there.
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnShare_PageChanged(wxBookCtrlEvent& event)
{
    auto* book = ui_control<wxNotebook>(DLG_Share, "ID_share_notebook");
    // With a single page there is no choice to remember, and writing its index would replace the
    // one stored.
    if (!book || book->GetPageCount() == 1 || !projects_frame_live(&session_info))
        return;
    int page = event.GetSelection();
    if (page < 0)
        page = book->GetSelection();
    session_info.config->Write("/UserPreferences/SharePage", (long)page);
    // Flush writes the setting out now and does not leave it until the config object is destroyed.
    session_info.config->Flush();
}

void KendavorFrame::OnShare_AccountOptions(wxCommandEvent&)
{
    busy_cursor_scope busy;
    account_page_open(&session_info, nullptr);
}

void KendavorFrame::OnShare_Help(wxCommandEvent&)
{
    busy_cursor_scope busy;
    measure_help_open(static_cast<const ::session_info*>(&session_info),
                      "/help_topics/shareproject.php");
}

void KendavorFrame::OnShare_Close(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_Share)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnShare_SelectAll(wxCommandEvent&)
{
    KendavorGenericList* list = share_list(DLG_Share);
    // Starts at 1 to leave out the stock row, as a selection including it could not be deleted.
    for (long row = 1; list && row < list->GetItemCount(); row++)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void KendavorFrame::OnShare_ClearAll(wxCommandEvent&)
{
    util_wx_list_deselect_all(share_list(DLG_Share));
}

void KendavorFrame::OnShare_Refresh(wxCommandEvent&)
{
    // Refilling rebuilds the rows, so the user's selection is lost.
    m_fill_share_list(&session_info, DLG_Share, DLG_Share);
}

void KendavorFrame::OnShare_ChangeCode(wxCommandEvent&)
{
    if (MessageBox_replace(projects_tr("This will change your Share Code, and make the old one "
                                       "invalid.\nAre you sure you want to do this?")
                               .c_str(),
                           projects_tr(SHARING).c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           DLG_Share) != MB_YES)
        return;
    // On failure `our_share` goes on showing the old code.
    read_share_code(&session_info, DLG_Share, 1, DLG_Share);
}

void KendavorFrame::OnShare_AddCode(wxCommandEvent&)
{
    auto* field = ui_control<wxTextCtrl>(DLG_Share, "enter_code");
    if (!field)
        return;
    std::string kept, invalid;
    share_code_result result =
        share_clean_code(std::string(field->GetValue().utf8_str()), &kept, &invalid);
    // The field shows the cleaned code before the result is judged, so the user sees what was kept
    // even when it is refused.
    field->ChangeValue(wxString::FromUTF8(kept.c_str()));
    if (result == share_code_length) {
        share_tell(projects_tr("Valid Sharing Codes are 8 characters long."), SHARING, DLG_Share);
        return;
    }
    if (result == share_code_invalid) {
        share_tell(projects_tr("These characters are invalid in a Share Code: ") + invalid,
                   SHARING, DLG_Share);
        return;
    }
    char added[244] = "";
    if (!kds_set_share_code(&session_info, kept.c_str(), added, sizeof added, DLG_Share))
        return;
    // The server names the partner escaped, as in its share list.
    util_wx_xml_unescape_c(added, sizeof added);
    share_tell(projects_tr("Success, added:\n\n") + added, SHARING, DLG_Share);
    // Cleared after success only; a code the server refuses stays in the field to be corrected.
    field->ChangeValue(wxString());
    m_fill_share_list(&session_info, DLG_Share, DLG_Share);
}

void KendavorFrame::OnShare_DeleteShares(wxCommandEvent&)
{
    KendavorGenericList* list = share_list(DLG_Share);
    if (!list)
        return;
    // A selected stock row refuses the whole deletion, even when other rows are selected with it.
    if (list->GetItemCount() > 0 && list->GetItemState(0, wxLIST_STATE_SELECTED)) {
        share_tell(projects_tr("You can not delete the stock Share with Kendavor Sales/Support."),
                   SHARING, DLG_Share);
        return;
    }
    std::string question = projects_tr("You are going to remove sharing with:\n\n");
    std::string links;
    int count = 0;
    for (long row = 1; row < list->GetItemCount(); row++) {
        if (!list->GetItemState(row, wxLIST_STATE_SELECTED))
            continue;
        const int id = (int)list->GetItemData(row);
        // The question and the link list grow in the same pass, so the names confirmed are those
        // removed. With rows 2 and 4 selected, `links` holds two pieces and `count` is 2.
        links += kds_share_links_list(&id, 1);
        question += std::string(list->GetItemText(row, 0).utf8_str()) + "\n";
        count++;
    }
    if (count == 0) {
        share_tell(projects_tr("None are selected."), SHARING, DLG_Share);
        return;
    }
    question += projects_tr("\nDo you want to proceed?");
    if (MessageBox_replace(question.c_str(), projects_tr(SHARING).c_str(),
                           MB_YES_NO | MB_ICON_QUESTION, DLG_Share) != MB_YES)
        return;
    kds_remove_share_links(&session_info, count, links.c_str(), DLG_Share);
    // Refilled whether or not the removal worked, so the list shows what the server holds.
    m_fill_share_list(&session_info, DLG_Share, DLG_Share);
}

void KendavorFrame::OnShare_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    // wxID_CANCEL returns the project before the document center is set up again. wxID_OK comes
    // from OnShare_K2K and keeps the check-out and its timer running; OnK2K_ModalClose ends them
    // later.
    const int code = event.GetReturnCode();
    if (code == wxID_CANCEL) {
        share_end_checkout(this);
        busy_cursor_scope busy;
        projects_trace(s, __LINE__, nullptr);
        setup_projects_dialog(s, &frame_info, &view, &vector, DLG_Projects, this);
    } else if (code == wxID_OK) {
        // The copy options open once this dialog's modal loop has ended.
        CallAfter([this] { share_k2k_open(this); });
    }
}
