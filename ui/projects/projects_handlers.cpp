// The document center's controls while it is shown: the list selection and
// the buttons it steers, sorting, the filter, refresh, check-in, sharing,
// the Select Multiple switch, help, and the buttons that end the dialog.
#include "app/bridge_session.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "ui/measure/measure_help.h"
#include "ui/projects/project_list_rules.h"
#include "ui/projects/project_lock_watch.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "ui/projects/project_status.h"
#include "ui/projects/share_dlg.h"
#include "volume/kds_share.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

// Project-end codes of DLG_Projects.
enum {
    // Codes passed to EndModal. They carry no entry: OnProject_List has already copied a single
    // selected project into s->selected_project, and END_OPEN is the same whether the row was
    // activated or the check-out button pressed.
    END_OPEN = -31840,
    END_SELECT_FILE = -31845,
    END_NEW = -31895,
};

// Kinds 1 to 4 count as open; 0, 5 or a negative kind means that no project is open.
bool project_open(const session_info* s)
{
    return s->project_kind >= 1 && s->project_kind <= 4;
}

// Sets a button from the rules' verdict. The state keep leaves the control as an earlier handler
// left it, so it is not the same as disabled.
void apply(wxWindow* dialog, const char* name, button_state state)
{
    if (state != button_state::keep)
        proj_enable(dialog, name, state == button_state::enabled);
}

void end_projects(KendavorFrame* frame, int code)
{
    // The cast is unchecked, and EndModal needs a dialog that is being shown modally, so call this
    // just from handlers of the running document center.
    static_cast<wxDialog*>(frame->DLG_Projects)->EndModal(code);
}

// Checks the open project in from the document center; true when no
// project is open afterwards (the list is then rebuilt).
bool checkin_from_list(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_Projects;
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, dialog);
    // Success is read from the session, not from a return value: while the kind is still 1 to 4
    // the project stayed open, and the list and buttons are left untouched.
    if (project_open(s))
        return false;
    // Refetches because the check-in makes the cached project list out of date. Rows and indexes
    // found before this call no longer hold afterwards.
    projects_refill(frame, true, false);
    proj_enable(dialog, "ID_project_new", true);
    proj_enable(dialog, "ID_project_checkin", false);
    proj_enable(dialog, "ID_hide_proj", true);
    proj_enable(dialog, "proj_filter", true);
    return true;
}

void tell_sharing(KendavorFrame* frame, const std::string& text)
{
    MessageBox_replace(text.c_str(), projects_tr("Kendavor Sharing").c_str(),
                       MB_OK | MB_ICON_INFORMATION, frame->DLG_Projects);
}

// The share code, or empty when it could not be fetched.
std::string share_code(KendavorFrame* frame)
{
    // Room for a code of eight bytes and its closing zero. The publish flag is fetched along with
    // it but not used here.
    char code[9] = "";
    int publish = 0;
    // A failed fetch and an empty code look alike to the callers, which then stop without showing
    // the sharing text.
    if (!kds_get_share_code(&frame->session_info, 0, code, sizeof code, &publish,
                            frame->DLG_Projects))
        return std::string();
    return code;
}

} // namespace

// Works from the list's present selection and ignores the event, so selecting, deselecting and
// multiple selection take the same path: remember the project, then set the buttons and their
// captions.
void KendavorFrame::OnProject_List(wxListEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_List");
    if (!s->project_list)
        return;
    wxWindow* dialog = DLG_Projects;
    KendavorGenericList* list = projects_list(dialog);
    if (!list)
        return;
    long row = -1;
    int index = projects_first_selected(dialog, &row);
    project_selection selection;
    // The count and the entry can disagree: with the message row selected the count may be 1 while
    // the entry is null, so later code tests both.
    selection.selected_rows = list->GetSelectedItemCount();
    selection.entry = index >= 0 && index < s->project_count ? &s->project_list[index] : nullptr;
    selection.basic_mode = s->basic_mode != 0;
    selection.project_open = project_open(s);
    // Just a single selection is remembered. With no row or several rows selected,
    // selected_project and neighbour_project keep their earlier values.
    if (selection.selected_rows == 1 && selection.entry) {
        const project_record& p = *selection.entry;
        s->selected_project.project_id = p.project_id;
        s->selected_project.kind = (int)p.kind;
        util_strncpy(s->selected_project.path, p.path, sizeof s->selected_project.path);
        int next = projects_rules__neighbour_row((int)row, list->GetItemCount());
        // Rows are in display order, so a row number is no index into project_list; the item data
        // is. If the neighbour is row 2 and its data is 7, project_list[7] is copied. Without a
        // neighbour, or on a row whose data is negative, the old neighbour stays.
        long data = next >= 0 ? (long)list->GetItemData(next) : -1;
        if (data >= 0 && data < s->project_count) {
            const project_record& n = s->project_list[data];
            s->neighbour_project.project_id = n.project_id;
            s->neighbour_project.kind = (int)n.kind;
            util_strncpy(s->neighbour_project.path, n.path, sizeof s->neighbour_project.path);
        }
    }
    const std::string doc = projects_doc_name(s);
    project_list_buttons b = projects_rules__buttons(selection);
    apply(dialog, "ID_project_checkout", b.checkout);
    apply(dialog, "ID_project_edit", b.edit);
    apply(dialog, "ID_project_new", b.new_project);
    apply(dialog, "ID_project_checkin", b.checkin);
    apply(dialog, "ID_project_share", b.share);
    apply(dialog, "ID_select_file", b.select_file);
    // The label is compared as untranslated text and translated just for display. Two buttons
    // change roles together: check-in becomes Set Status and edit becomes Local Archive. An empty
    // label leaves both captions and tips alone.
    if (b.checkin_label == "Set Status") {
        proj_set_label(dialog, "ID_project_checkin", wxGetTranslation("Set Status"));
        proj_set_tip(dialog, "ID_project_checkin",
                     wxString::FromUTF8(projects_tr("Set status of the selected ") + doc));
        proj_set_label(dialog, "ID_project_edit", wxGetTranslation("Local Archive"));
        proj_set_tip(dialog, "ID_project_edit",
                     wxString::FromUTF8(projects_tr("Archive the selected ") + doc +
                                        projects_tr(" (Move them to Files)")));
    } else if (!b.checkin_label.empty()) {
        // Puts the normal captions back, since an earlier selection may have turned the same two
        // buttons into Set Status and Local Archive.
        proj_set_label(dialog, "ID_project_checkin", wxGetTranslation("Check In"));
        proj_set_tip(dialog, "ID_project_checkin",
                     wxGetTranslation("Check In the project you are currently working on"));
        proj_set_label(dialog, "ID_project_edit", wxGetTranslation("Edit"));
        proj_set_tip(dialog, "ID_project_edit",
                     wxString::FromUTF8(projects_tr("Edit, Export or Delete the selected ") +
                                        doc));
    }
}

void KendavorFrame::OnProject_Sort(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Sort");
    auto* sort = ui_control<wxRadioBox>(DLG_Projects, "ID_project_sort");
    if (!sort)
        return;
    // The radio button's position is mapped to a sort value first, and that one value goes to both
    // the session and the configuration, so the two agree.
    s->project_list_sort = projects_rules__sort_choice(sort->GetSelection());
    util_wx_config_write_int(s->config, "/UserPreferences/Project_List_Sort",
                             s->project_list_sort);
    // Sorting changes the order but not the projects, so no refetch is asked for, and the current
    // project is preferred as the selection.
    projects_refill(this, false, true);
}

void KendavorFrame::OnProject_Filter(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    std::string typed = proj_text(DLG_Projects, "proj_filter");
    // The limit is one byte less than the buffer, so the closing zero written at index length
    // still fits when the typed text is too long.
    int length = util_utf8_prefix_length(typed.c_str(), (int)sizeof s->project_filter - 1);
    memcpy(s->project_filter, typed.c_str(), (size_t)length);
    s->project_filter[length] = 0;
    // The filter must be stored before this rebuild, which takes no filter argument. It asks for
    // no refetch and does not prefer the current project.
    projects_refill(this, false, false);
}

void KendavorFrame::OnProject_Refresh(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Refresh");
    // Runs the full setup again instead of a plain refill, with the document center as both the
    // dialog and the parent window.
    setup_projects_dialog(s, &frame_info, &view, &vector, DLG_Projects, DLG_Projects);
}

void KendavorFrame::OnProject_Checkin(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Checkin");
    // The button has two jobs. With no project open it opens the status dialog; with one open it
    // checks that project in.
    if (!project_open(s)) {
        m_edit_status_dlg(this);
        return;
    }
    checkin_from_list(this);
}

// Ends in one of three ways: the share dialog for a free server project, a message with the share
// code, or nothing when a check-in or code fetch fails. A server project is shared just after the
// open project has been checked in.
void KendavorFrame::OnProject_Share(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Share");
    if (s->basic_mode)
        return;
    const std::string doc = projects_doc_name(s);
    // Used twice, as the selection can be missing at the start and again after a check-in has
    // rebuilt the list.
    auto no_selection = [&] {
        std::string code = share_code(this);
        if (code.empty())
            return;
        tell_sharing(this, projects_tr("Please select a Server ") + doc +
                               projects_tr(",\nto use the sharing features,\n\nTo receive a ") +
                               doc + projects_tr(", your share code is:\n") + code);
    };
    int index = projects_first_selected(DLG_Projects);
    if (index < 0) {
        no_selection();
        return;
    }
    // The check-in concerns the open project, whichever row is selected. A selected project of
    // another kind skips it, because that case ends in a message anyway.
    if (project_open(s) && s->project_list[index].kind == project_kind_server) {
        if (!checkin_from_list(this))
            return;
        // checkin_from_list has rebuilt the list, so the old index may name another project and
        // has to be read again.
        index = projects_first_selected(DLG_Projects);
        if (index < 0) {
            no_selection();
            return;
        }
    }
    // This reference points into project_list. Take it after the last refill and do not rebuild
    // the list while it is in use.
    project_record& p = s->project_list[index];
    if (!project_open(s) && p.kind == project_kind_server && !p.status[0]) {
        m_share_dlg(this, &p);
        return;
    }
    std::string code = share_code(this);
    if (code.empty())
        return;
    // With no project open, a status means another session holds the entry. What reaches the else
    // branch is not a server project: free server projects went to the share dialog, and with a
    // project open a server entry was checked in first.
    if (!project_open(s) && p.status[0])
        tell_sharing(this, projects_tr("That ") + doc +
                               projects_tr(" is checked out by another.\n\nTo receive a ") + doc +
                               projects_tr(", your share code is:\n") + code);
    else
        tell_sharing(this, projects_tr("To Instantly Share a ") + doc +
                               projects_tr(", it must\nfirst be stored on Kendavor Server,\n(Press "
                                           "the Edit Button),\n\nTo receive a ") +
                               doc + projects_tr(", your share code is:\n") + code);
}

void KendavorFrame::OnProject_Activated(wxListEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Activated");
    int index = projects_first_selected(DLG_Projects);
    if (index < 0 || index >= s->project_count)
        return;
    // With a project already open, activating a row does nothing, except in basic mode, which goes
    // on to the lock test.
    if (project_open(s) && !s->basic_mode)
        return;
    if (s->project_list[index].status[0]) {
        // Held by another session: say why it does not open, and when it
        // can (a crashed session's lock runs out by itself).
        projects_tell_locked(this, s->project_list[index]);
        return;
    }
    // The same code as the check-out button, reached after the lock test, so a row with a status
    // does not end the dialog here.
    end_projects(this, END_OPEN);
}

void KendavorFrame::OnProject_Multi(wxCommandEvent&)
{
    auto* multi = ui_control<wxCheckBox>(DLG_Projects, "proj_multi");
    KendavorGenericList* list = projects_list(DLG_Projects);
    if (!multi || !list)
        return;
    list->set_click_toggles(multi->GetValue());
    // Leaving multiple selection clears the rows it had gathered. The search starts at -1 to
    // include row 0 and goes on from the row just cleared, so one pass is enough.
    if (!multi->GetValue())
        for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
             r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
}

void KendavorFrame::OnProject_Checkout(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Checkout");
    // The message row gives -1, so pressing the button on it leaves the dialog open.
    if (s->project_list && projects_first_selected(DLG_Projects) >= 0)
        end_projects(this, END_OPEN);
}

void KendavorFrame::OnProject_New(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProject_New");
    end_projects(this, END_NEW);
}

void KendavorFrame::OnProject_SelectFile(wxCommandEvent&)
{
    end_projects(this, END_SELECT_FILE);
}

void KendavorFrame::OnProject_Close(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnProject_Close");
    end_projects(this, wxID_CANCEL);
}

void KendavorFrame::OnProject_Help(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnProject_Help");
    // Basic mode opens the same help page with a mode parameter added.
    measure_help_open(s, s->basic_mode
                             ? "/help_topic_videos/documentcenter_overview.php?mode=basic"
                             : "/help_topic_videos/documentcenter_overview.php");
}
