// DLG_Phases and DLG_PhaseEdit (see phases_dlg.h): opening, the lists,
// editing, and the closing that stores the changes.
#include "ui/projects/phases_dlg.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/shell_neighbours.h"
#include "app/ui_heading.h"
#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/meas_write_phase.h"
#include "projects/local_phases.h"
#include "projects/local_store.h"
#include "projects/project_housekeeping.h"
#include "projects/project_lock.h"
#include "projects/project_xml_read.h"
#include "ui/projects/phase_rules.h"
#include "ui/projects/project_new_close.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_account.h"
#include "volume/kds_checkout.h"
#include "volume/volume_aux.h"
#include "volume/zad_store.h"
#include "core/records/volume_records.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstring>

namespace {

// The lists while the dialog is open and the entry the edit dialog works on.
struct phases_state {
    phase_lists lists;
    int edit_list = phase_list_new;
    int edit_index = -1;
};

phases_state& state()
{
    // One set of lists serves both dialogs and outlives them; load_lists resets it at every
    // opening.
    static phases_state st;
    return st;
}

wxString ui(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.c_str());
}

wxListBox* box(KendavorFrame* frame, const char* name)
{
    return ui_control<wxListBox>(frame->DLG_Phases, name);
}

int selection(KendavorFrame* frame, const char* name)
{
    // A missing control counts as no selection, the negative value the phase rules take for none.
    wxListBox* b = box(frame, name);
    return b ? b->GetSelection() : wxNOT_FOUND;
}

// Indexed by phase_list_id, so the order must follow the enum; entry 0 only fills the gap, since
// the ids start at 1.
const char* const LIST_NAMES[4] = {"", "project_phases_list", "standard_phases_list",
                                   "custom_phases_list"};

void tell(KendavorFrame* frame, wxWindow* parent, const char* text)
{
    // The text is translated here, so callers pass the untranslated words.
    MessageBox_replace(projects_tr(text).c_str(), projects_tr("Kendavor").c_str(),
                       MB_OK | MB_ICON_INFORMATION, parent ? parent : frame);
}

void tell_full(KendavorFrame* frame)
{
    tell(frame, frame->DLG_Phases, "Maximum Phases Reached\nContact us to raise the limit.");
}

void clear_current_project(session_info* s)
{
    // Clearing by memset requires the project record to stay plain data, without members that have
    // constructors.
    memset(&s->project, 0, sizeof s->project);
    s->project_kind = 0;
}

// The account lists and the project's phases into the dialog's lists.
void load_lists(session_info* s, const bool* has_measurements)
{
    phase_lists& l = state().lists;
    // Starting from a fresh value also clears the changed flags left by an earlier opening.
    l = phase_lists();
    // A limit outside 3 to 12 is replaced by 12: 8 stays 8, while 0 or 2 becomes 12.
    l.max_phases = s->max_phases >= 3 && s->max_phases <= 12 ? s->max_phases : 12;
    for (int k = 0; k < s->standard_phase_count && k < 12; k++)
        l.standard.push_back(s->standard_phases[k].name);
    for (int k = 0; k < s->custom_phase_count && k < 24; k++)
        l.custom.push_back(s->custom_phases[k].name);
    for (int k = 0; k < s->project.phase_count && k < 12; k++) {
        phase_entry e;
        e.name = s->project.phases[k].name;
        e.has_measurements = has_measurements[k];
        // The loaded position goes back to the session as old_index. If A and B are swapped, B is
        // stored first with old_index 1 and A second with 0.
        e.index = k;
        l.project.push_back(e);
    }
    // A project without named phases may still hold measurements, which find_measurements looks up
    // under phase 0. They get a row of their own that cannot be removed, and position 0 ties
    // whatever name it is given to them.
    if (l.project.empty() && has_measurements[0]) {
        phase_entry e;
        e.name = projects_tr("Existing Measurements");
        e.has_measurements = true;
        e.index = 0;
        l.project.push_back(e);
    }
}

// The dialog's lists back into the session, with their changed flags.
void store_lists(session_info* s)
{
    const phase_lists& l = state().lists;
    // Cleared first, so that a shorter list leaves no old names behind the new count.
    memset(s->phases, 0, sizeof s->phases);
    s->phase_count = 0;
    for (const phase_entry& e : l.project) {
        if (s->phase_count >= 12)
            break;
        phase_name& p = s->phases[s->phase_count++];
        util_strncpy(p.name, e.name.c_str(), sizeof p.name);
        // A phase added in the dialog carries -1 here, which tells it from one that was loaded.
        p.old_index = e.index;
    }
    s->standard_phase_count = 0;
    for (const std::string& n : l.standard)
        if (s->standard_phase_count < 12)
            util_strncpy(s->standard_phases[s->standard_phase_count++].name, n.c_str(),
                         sizeof s->standard_phases[0].name);
    s->custom_phase_count = 0;
    for (const std::string& n : l.custom)
        if (s->custom_phase_count < 24)
            util_strncpy(s->custom_phases[s->custom_phase_count++].name, n.c_str(),
                         sizeof s->custom_phases[0].name);
    // These flags decide in OnPhases_ModalClose which of the lists are written, so they are copied
    // together with the lists.
    s->project_phases_changed = l.project_changed;
    s->standard_phases_changed = l.standard_changed;
    s->custom_phases_changed = l.custom_changed;
}

// Which phases of the open project hold measurements in some volume.
void find_measurements(KendavorFrame* frame, bool* has_measurements)
{
    session_info* s = &frame->session_info;
    int count = 0;
    volume_record* table = nullptr;
    bool own_table = false;
    // A server project gets a table fetched for this check, which is freed at the end. Any other
    // project lends the session's own table, which must not be freed here.
    if (s->project.kind == project_kind_server) {
        own_table = get_server_volumes(s, &frame->frame_info, &frame->view, &frame->vector,
                                       &count, &table, s->project.project_id, frame) == 1;
        if (!own_table)
            count = 0;
    } else {
        count = s->local_volume_count;
        table = s->local_volumes;
    }
    // With no named phases, phase 0 is still checked; load_lists needs that answer for its
    // "Existing Measurements" row.
    int phases = s->project.phase_count > 0 ? s->project.phase_count : 1;
    for (int phase = 0; phase < phases && phase < 12; phase++) {
        wxBusyCursor busy;
        for (int v = 0; v < count; v++)
            if (meas_write__phase_has_content(s, phase, table[v].volume_id)) {
                has_measurements[phase] = true;
                // One volume with content settles the phase, so the remaining volumes are not
                // looked at.
                break;
            }
    }
    if (own_table)
        volume_aux__free_volumes(&count, &table);
}

// Gives back a local project opened under its lock: its lock is released
// and its volumes freed.
void close_local_project(session_info* s)
{
    volume_aux__save_local_project(s, 1, nullptr);
    volume_aux__free_local_volumes(s);
}

// Fills the session's project from the selected one, then checks it out. A server project needs
// only its phases fetched, while any other kind is read from its path and has its volumes opened.
// On false the dialog must not be shown.
bool open_project(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    const project_ref& p = s->selected_project;
    // Cleared before loading, so that nothing of a project opened earlier mixes with the new one.
    clear_current_project(s);
    if (p.kind == project_kind_server) {
        s->project.kind = project_kind_server;
        s->project.project_id = p.project_id;
        kds_get_project_phases(s, &s->project, frame);
    } else {
        const bool archive = p.kind == project_kind_file_server;
        // The lock is looked at before anything is read, so a project in use elsewhere is turned
        // down with nothing opened.
        if (volume_zad__lock_is_live(p.path, archive)) {
            tell(frame, frame,
                 "This project is already locked by another user. (If you crashed out, wait 3 "
                 "minutes.)");
            return false;
        }
        if (!volume_zad__read_project_xml(s, s->organizer_mode, p.path, archive, archive,
                                          &s->project, nullptr, 0, frame))
            return false;
        if (!volume_zad__open_project(s, &s->local_volume_count, &s->local_volume_capacity,
                                      &s->local_volumes, 1, p.path, archive, (int)s->project.kind)) {
            // The project record was already filled by the read above and is emptied again, since
            // its volumes could not be opened.
            clear_current_project(s);
            return false;
        }
        volume_zad__reset_save_flags(s);
    }
    // Copied only now, because for a project read from a file the kind is known after the read.
    s->project_kind = (int)s->project.kind;
    char status[101] = "", reply[501] = "";
    // The check-out comes last because it takes the id and kind from the loaded project.
    if (!kds_checkout_project(s, s->project.project_id, (int)s->project.kind, status,
                              sizeof status, reply, sizeof reply, frame)) {
        // Nothing may stay open or locked behind a refused check-out.
        if (s->project.kind != project_kind_server)
            close_local_project(s);
        clear_current_project(s);
        return false;
    }
    return true;
}

} // namespace

// Reads the selections from the list boxes, so it has to run after each change to the rows, the
// selection or the changed flags.
void m_phases_enable(KendavorFrame* frame)
{
    wxWindow* dialog = frame->DLG_Phases;
    phases_buttons b =
        phases_rules__buttons(state().lists, selection(frame, LIST_NAMES[1]),
                              selection(frame, LIST_NAMES[2]), selection(frame, LIST_NAMES[3]));
    proj_enable(dialog, "phase_up", b.up);
    proj_enable(dialog, "phase_down", b.down);
    proj_enable(dialog, "edit_phase", b.edit);
    proj_enable(dialog, "save_phases", b.save);
}

void m_phases_fill(KendavorFrame* frame)
{
    const phase_lists& l = state().lists;
    if (wxListBox* b = box(frame, LIST_NAMES[1])) {
        // Clearing drops the selection. The call to m_phases_enable at the end therefore sees
        // none, and a caller that wants a row selected sets it afterwards and enables again.
        b->Clear();
        for (const phase_entry& e : l.project)
            b->Append(ui(phases_rules__project_row(e)));
    }
    if (wxListBox* b = box(frame, LIST_NAMES[2])) {
        b->Clear();
        for (const std::string& n : l.standard)
            b->Append(ui(n));
    }
    if (wxListBox* b = box(frame, LIST_NAMES[3])) {
        b->Clear();
        for (const std::string& n : l.custom)
            b->Append(ui(n));
    }
    m_phases_enable(frame);
}

// True means the dialog was shown, not that anything was saved: the outcome arrives later in
// OnPhases_ModalClose. False means basic mode, or a project that could not be opened.
bool m_phases_dlg(KendavorFrame* frame, const char* project_title)
{
    session_info* s = &frame->session_info;
    if (s->basic_mode)
        return false;
    projects_trace(s, __LINE__, "m_phases_dlg");
    // Must come before load_lists, which copies the account's standard and custom names from the
    // session.
    kds_get_account_phases(s, nullptr);
    if (!open_project(frame))
        return false;
    timer_stop(s->timer_main);
    // The main timer runs at this interval while the dialog is open; OnPhases_ModalClose stops it.
    timer_start_continuous(s->timer_main, 60000);
    wxWindow* dialog = frame->DLG_Phases;
    proj_set_label(dialog, "phases_proj_desc",
                   ui(projects_tr("Project: ") + (project_title ? project_title : "")));
    // All false at the start, because find_measurements only ever sets entries to true.
    bool has_measurements[12] = {};
    // The order matters: the check reads the opened project, load_lists needs its flags, and the
    // fill shows the lists that result.
    find_measurements(frame, has_measurements);
    load_lists(s, has_measurements);
    m_phases_fill(frame);
    util_wx_fit_xrc_bitmap(1, "ID_close_phases", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->Centre(wxBOTH);
    // Returns at once instead of waiting for the dialog to end.
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
    return true;
}

// Selecting in one list clears the other two.
static void select_only(KendavorFrame* frame, int list)
{
    // SetSelection sends no event, so clearing the other boxes does not call their handlers in
    // turn.
    for (int k = 1; k <= 3; k++)
        if (k != list)
            if (wxListBox* b = box(frame, LIST_NAMES[k]))
                b->SetSelection(wxNOT_FOUND);
    m_phases_enable(frame);
}

void KendavorFrame::OnPhases_ProjectList(wxCommandEvent&)
{
    select_only(this, phase_list_project);
}

void KendavorFrame::OnPhases_StandardList(wxCommandEvent&)
{
    select_only(this, phase_list_standard);
}

void KendavorFrame::OnPhases_CustomList(wxCommandEvent&)
{
    select_only(this, phase_list_custom);
}

// Activating a custom phase copies it to the project; the custom list itself keeps it.
void KendavorFrame::OnPhases_CustomActivated(wxCommandEvent&)
{
    int c = selection(this, LIST_NAMES[3]);
    phase_lists& l = state().lists;
    if (c < 0 || c >= (int)l.custom.size())
        return;
    // The name is passed by reference into the custom list. That holds because the add changes
    // only the project list.
    switch (phases_rules__add_to_project(&l, l.custom[(size_t)c])) {
    case phase_add::full:
        tell_full(this);
        break;
    case phase_add::duplicate:
        // Already on the project: the lists and the row chosen stay.
        break;
    case phase_add::added:
        m_phases_fill(this);
        break;
    }
}

void KendavorFrame::OnPhases_AddAll(wxCommandEvent&)
{
    phases_add_all result = phases_rules__add_all(&state().lists);
    if (result.empty) {
        tell(this, DLG_Phases, "The standard phases list is empty.");
        return;
    }
    // Some phases may be added before the list fills up, so the rows are refreshed first and the
    // message about the limit follows.
    if (result.added > 0)
        m_phases_fill(this);
    if (result.full)
        tell_full(this);
    else if (result.added == 0)
        tell(this, DLG_Phases, "All the standard phases are already on the project.");
}

static void move_selected(KendavorFrame* frame, int delta)
{
    int list = 0, position = -1;
    if (!phases_rules__move(&state().lists, selection(frame, LIST_NAMES[1]),
                            selection(frame, LIST_NAMES[2]), selection(frame, LIST_NAMES[3]),
                            delta, &list, &position))
        return;
    // The fill loses the selection, so the moved entry is selected at its new place and the
    // buttons are set once more. Pressing up or down again then moves the same entry on.
    m_phases_fill(frame);
    if (wxListBox* b = box(frame, LIST_NAMES[list]))
        b->SetSelection(position);
    m_phases_enable(frame);
}

void KendavorFrame::OnPhases_Up(wxCommandEvent&)
{
    move_selected(this, -1);
}

void KendavorFrame::OnPhases_Down(wxCommandEvent&)
{
    move_selected(this, +1);
}

void m_phase_edit_enable(KendavorFrame* frame)
{
    wxWindow* dialog = frame->DLG_PhaseEdit;
    // Judged anew from the typed text at every change, so a name that becomes a duplicate turns
    // its add button off at once.
    phase_edit_buttons b = phases_rules__edit_buttons(
        state().lists, state().edit_list, state().edit_index, proj_text(dialog, "phase_name"));
    proj_enable(dialog, "add_project", b.add_project);
    proj_enable(dialog, "add_standard", b.add_standard);
    proj_enable(dialog, "add_custom", b.add_custom);
    proj_enable(dialog, "save_phase", b.save);
    proj_enable(dialog, "delete_phase", b.remove);
}

void m_phase_edit_dlg(KendavorFrame* frame, int list, int index)
{
    wxWindow* dialog = frame->DLG_PhaseEdit;
    // The list and index are kept for OnPhaseEdit_ModalClose, which applies the result after this
    // function has returned.
    state().edit_list = list;
    state().edit_index = index;
    const phase_lists& l = state().lists;
    auto* name = ui_control<wxTextCtrl>(dialog, "phase_name");
    // This limit counts characters, while phases_rules__trim keeps 25 bytes. A name of 25 two-byte
    // letters can be typed, but only 12 of them (24 bytes) are kept.
    if (name)
        name->SetMaxLength(25);
    const bool is_new = list == phase_list_new;
    // The index is used unchecked, so it must be valid for its list. OnPhases_Edit passes a
    // selected row, and m_phases_fill gives every entry exactly one row, in order.
    std::string current;
    if (list == phase_list_project)
        current = l.project[(size_t)index].name;
    else if (list == phase_list_standard)
        current = l.standard[(size_t)index];
    else if (list == phase_list_custom)
        current = l.custom[(size_t)index];
    ui_set_heading(dialog, "edit_phase_label",
                   wxGetTranslation(is_new ? "New Phase" : "Edit Phase"));
    // ChangeValue sends no text event, so OnPhaseEdit_Name does not run and the buttons are set
    // below.
    if (name)
        name->ChangeValue(ui(current));
    proj_show(dialog, "delete_phase", !is_new);
    proj_show(dialog, "save_phase", !is_new);
    // An empty name can be added nowhere, so the add buttons wait for the first typed text.
    if (is_new) {
        proj_enable(dialog, "add_project", false);
        proj_enable(dialog, "add_standard", false);
        proj_enable(dialog, "add_custom", false);
    } else {
        m_phase_edit_enable(frame);
    }
    if (name) {
        name->SetFocus();
        name->SetInsertionPointEnd();
    }
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_phase", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnPhases_New(wxCommandEvent&)
{
    m_phase_edit_dlg(this, phase_list_new, -1);
}

void KendavorFrame::OnPhases_Edit(wxCommandEvent&)
{
    // select_only leaves at most one list with a selection, so the first one found is the entry
    // meant; without any, nothing opens.
    for (int list = 1; list <= 3; list++) {
        int index = selection(this, LIST_NAMES[list]);
        if (index >= 0) {
            m_phase_edit_dlg(this, list, index);
            return;
        }
    }
}

void KendavorFrame::OnPhases_Save(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnPhases_Save");
    // Asked only for exactly one phase; an empty list is saved without a question. Any answer but
    // yes leaves the dialog open with its lists as they are.
    if (state().lists.project.size() == 1 &&
        MessageBox_replace(projects_tr("Named Phases requires at least two. Do you want none?\n"
                                       "(Existing measurements will stay.)")
                               .c_str(),
                           projects_tr("Kendavor").c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           DLG_Phases) != MB_YES)
        return;
    static_cast<wxDialog*>(DLG_Phases)->EndModal(wxID_OK);
}

void KendavorFrame::OnPhases_Close(wxCommandEvent&)
{
    if (!projects_frame_live(&session_info))
        return;
    projects_trace(&session_info, __LINE__, "OnPhases_Close");
    static_cast<wxDialog*>(DLG_Phases)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnPhaseEdit_Name(wxCommandEvent&)
{
    m_phase_edit_enable(this);
}

// The shared end of the add, delete and save buttons. The code given here becomes the return code
// that phases_rules__apply_edit acts on, and the caller passes its own line and name so that the
// trace shows which button it was.
static void end_phase_edit(KendavorFrame* frame, int line, const char* name, int code)
{
    if (!projects_frame_live(&frame->session_info))
        return;
    projects_trace(&frame->session_info, line, name);
    static_cast<wxDialog*>(frame->DLG_PhaseEdit)->EndModal(code);
}

void KendavorFrame::OnPhaseEdit_AddProject(wxCommandEvent&)
{
    end_phase_edit(this, __LINE__, "OnPhaseEdit_AddProject", PHASE_EDIT_ADD_PROJECT);
}

void KendavorFrame::OnPhaseEdit_AddStandard(wxCommandEvent&)
{
    end_phase_edit(this, __LINE__, "OnPhaseEdit_AddStandard", PHASE_EDIT_ADD_STANDARD);
}

void KendavorFrame::OnPhaseEdit_AddCustom(wxCommandEvent&)
{
    end_phase_edit(this, __LINE__, "OnPhaseEdit_AddCustom", PHASE_EDIT_ADD_CUSTOM);
}

void KendavorFrame::OnPhaseEdit_Delete(wxCommandEvent&)
{
    end_phase_edit(this, __LINE__, "OnPhaseEdit_Delete", PHASE_EDIT_DELETE);
}

void KendavorFrame::OnPhaseEdit_Save(wxCommandEvent&)
{
    end_phase_edit(this, __LINE__, "OnPhaseEdit_Save", wxID_OK);
}

void KendavorFrame::OnPhaseEdit_Close(wxCommandEvent&)
{
    projects_trace(&session_info, __LINE__, "OnPhaseEdit_Close");
    static_cast<wxDialog*>(DLG_PhaseEdit)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnPhaseEdit_ModalClose(wxWindowModalDialogEvent& event)
{
    const int code = event.GetReturnCode();
    // Typing changes nothing in the lists until this handler applies it, so cancelling has nothing
    // to undo.
    if (code == wxID_CANCEL)
        return;
    phases_state& st = state();
    // The name is read from the closed dialog's text control, whose contents outlast the closing.
    // False means the project list was full and nothing was added.
    if (!phases_rules__apply_edit(&st.lists, code, st.edit_list, st.edit_index,
                                  proj_text(DLG_PhaseEdit, "phase_name")))
        tell_full(this);
    m_phases_fill(this);
    // Saving a name keeps the entry's position, so a project phase can be selected again at the
    // same index after the refill. An add or a delete leaves no row selected.
    if (code == wxID_OK && st.edit_list == phase_list_project)
        if (wxListBox* b = box(this, LIST_NAMES[1]))
            if (st.edit_index >= 0 && st.edit_index < (int)b->GetCount()) {
                b->SetSelection(st.edit_index);
                m_phases_enable(this);
            }
}

void KendavorFrame::OnPhases_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    const int code = event.GetReturnCode();
    projects_trace(s, __LINE__, "OnPhases_ModalClose");
    // Both kinds were opened from a file with their volumes, so both need the final save and the
    // freeing below.
    const bool local =
        s->project.kind == project_kind_local || s->project.kind == project_kind_file_server;
    if (code == wxID_CANCEL) {
        // The save call is also what gives back the lock, so it is made even when the changes are
        // dropped.
        if (local)
            volume_aux__save_local_project(s, 1, this);
    } else {
        // Must precede the calls below, which take the new names from the session and not from the
        // dialog's lists.
        store_lists(s);
        if (s->standard_phases_changed || s->custom_phases_changed)
            kds_set_account_phases(s, nullptr);
        bool go_on = true;
        if (s->project_phases_changed) {
            // A server project's phases are sent through the account service, while a local
            // project gets them set in its volumes, to be written by the save that follows.
            if (s->project.kind == project_kind_server)
                kds_set_project_phases(s, this);
            else if (local)
                volume_aux__set_local_phases(s, s->phase_count, s->phases);
            else
                go_on = false;
        }
        // Runs even if no phase changed, since the project still has to be given back. A failure
        // is only reported, and the closing goes on.
        if (go_on && local && !volume_aux__save_local_project(s, 1, this))
            MessageBox_replace(projects_tr("Unable to finalize changes to project (.zad)").c_str(),
                               projects_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                               this);
    }
    timer_stop(s->timer_main);
    // The check-in takes the id and kind from the session's project, so it has to come before
    // clear_current_project.
    kds_checkin_project(s, s->project.project_id, (int)s->project.kind, DLG_Projects);
    // The volumes are freed only after the save above, which still works on them.
    if (local)
        volume_aux__free_local_volumes(s);
    clear_current_project(s);
    // Reset so that a later step does not take these phases for changes still to be stored.
    s->project_phases_changed = 0;
    // The follow-up may open other dialogs: after this one's loop has ended.
    CallAfter([this] {
        if (projects_frame_live(&session_info))
            projects_new_project_follow_up(this);
    });
}
