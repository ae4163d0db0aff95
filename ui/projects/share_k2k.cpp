// K 2 K: an instant snapshot copy of the share project sent to accounts of
// the share list. The Share dialog ends on K 2 K with a selection; DLG_K2K
// lets the user change the copy's project information; its closing sends
// the order (unless cancelled) and ends the share check-out either way.
#include "ui/projects/share_dlg.h"
#include "ui/projects/share_rules.h"

#include "app/app_names.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_share.h"

#include <vector>

namespace {

// Takes the checked-out project from the Share dialog to a copy order. OnShare_K2K closes that
// dialog with wxID_OK, its closing handler calls share_k2k_open, and OnK2K_Go ends the second
// dialog once the entries pass their check. The recipients are not stored on the way: they are
// read again from the closed dialog's share list when the order is sent, so the list must not be
// refilled in between. The project stays current until OnK2K_ModalClose has finished with it.
const char* const SHARING = "Kendavor Sharing";

std::vector<long> selected_accounts(wxWindow* share)
{
    std::vector<long> ids;
    auto* list = ui_control<KendavorGenericList>(share, "share_list");
    // Starts at row 0, unlike the deletion in the Share dialog: the stock account can receive a
    // copy.
    for (long row = 0; list && row < list->GetItemCount(); row++)
        if (list->GetItemState(row, wxLIST_STATE_SELECTED))
            ids.push_back((long)list->GetItemData(row));
    return ids;
}

void refuse(const std::string& text, const char* caption, wxWindow* dialog, const char* field)
{
    // The message comes first, since closing its box would otherwise take the focus away from the
    // field at fault.
    share_tell(text, caption, dialog);
    if (wxWindow* w = ui_control<wxWindow>(dialog, field))
        w->SetFocus();
}

} // namespace

void KendavorFrame::OnShare_K2K(wxCommandEvent&)
{
    if (selected_accounts(DLG_Share).empty()) {
        share_tell(projects_tr("None are selected.\n\nSelect one or more accounts to share with."),
                   SHARING, DLG_Share);
        return;
    }
    // wxID_OK tells OnShare_ModalClose to keep the check-out and open the copy options.
    static_cast<wxDialog*>(DLG_Share)->EndModal(wxID_OK);
}

void share_k2k_open(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    if (!projects_frame_live(s))
        return;
    wxWindow* dialog = frame->DLG_K2K;
    // A name or note made longer elsewhere is shown whole: the limits only
    // stop typing.
    proj_set_limited_text(dialog, "ID_k2k_bid_date", 10, wxString::FromUTF8(s->project.bid_date),
                          false);
    proj_set_limited_text(dialog, "k2k_bid_time", 8, wxString::FromUTF8(s->project.bid_time),
                          false);
    proj_set_limited_text(dialog, "k2k_bid_zone", 5, wxString::FromUTF8(s->project.bid_zone),
                          false);
    proj_set_limited_text(dialog, "ID_k2k_title", 150, wxString::FromUTF8(s->project.name), false);
    proj_set_limited_text(dialog, "ID_k2k_note", 80, wxString::FromUTF8(s->project.note), false);
    if (wxWindow* date = ui_control<wxWindow>(dialog, "ID_k2k_bid_date"))
        date->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_close_k2k", dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnK2K_Go(wxCommandEvent&)
{
    wxWindow* dialog = DLG_K2K;
    const std::string label = date_description_name(session_info.date_description);
    // One problem is reported at a time, and the dialog stays open with the entries as typed. The
    // zone and the note are not part of the check.
    switch (share_k2k_check(proj_text(dialog, "ID_k2k_bid_date"), proj_text(dialog, "k2k_bid_time"),
                            proj_text(dialog, "ID_k2k_title"))) {
    case k2k_bad_date:
        refuse(label + projects_tr(" is not recognized as a valid date."), "K2K", dialog,
               "ID_k2k_bid_date");
        return;
    case k2k_short_year:
        refuse(projects_tr("Please use four digit year in the ") + label + ".", "K2K", dialog,
               "ID_k2k_bid_date");
        return;
    case k2k_bad_time:
        refuse(projects_tr("Bid Time is not recognized as a valid time."), "K2K", dialog,
               "k2k_bid_time");
        return;
    case k2k_no_title:
        refuse(projects_tr("Please enter a project title or label."), "Edit Project", dialog,
               "ID_k2k_title");
        return;
    case k2k_ok:
        break;
    }
    static_cast<wxDialog*>(dialog)->EndModal(wxID_OK);
}

void KendavorFrame::OnK2K_Close(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_K2K)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnK2K_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnK2K_ModalClose");
    if (event.GetReturnCode() != wxID_CANCEL) {
        wxWindow* dialog = DLG_K2K;
        // DLG_Share is closed by now, but the dialog object and its list still exist with their
        // selection.
        const std::string recipients = share_recipients(selected_accounts(DLG_Share));
        std::string date, time, zone;
        share_k2k_when(proj_text(dialog, "ID_k2k_bid_date"), proj_text(dialog, "k2k_bid_time"),
                       proj_text(dialog, "k2k_bid_zone"), &date, &time, &zone);
        // The field limits count characters, these count bytes of UTF-8. A title of 150 characters
        // takes at most 600 bytes and fits, but one that was longer already can be cut. A note of
        // 80 characters at three bytes each makes 240 and is cut to 174.
        const std::string title = share_cut_bytes(proj_text(dialog, "ID_k2k_title"), 649);
        const std::string note = share_cut_bytes(proj_text(dialog, "ID_k2k_note"), 174);
        if (kds_share_k2k(s, recipients.c_str(), date.c_str(), time.c_str(), zone.c_str(),
                          title.c_str(), note.c_str(), DLG_Projects))
            share_tell(projects_tr("K-2-K Share Successful."), SHARING, DLG_Share);
    }
    // Has to follow the order, which is given the session and no project id, and runs after a
    // cancel or a failed order too, so that the project does not stay checked out.
    share_end_checkout(this);
}
