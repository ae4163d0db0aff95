// The New Volume Name dialog: the last step of separating a block of
// arranged sheets (mode 1) and of merging a block of volumes (mode 0).
#include "ui/sheets/new_volume_name_rules.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/sheet_calls.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/volume_arrange.h"
#include "ui/sheets/sheet_arrange.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_volume.h"
#include "volume/volume_aux.h"
#include "volume/volume_tweak.h"
#include "volume/zad_store.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>

namespace {

// What the dialog was opened for, read once at opening.
struct opening {
    int mode = 1;    // 1 separate, 0 merge
    // Both ends are inclusive row numbers and stay as read at opening until the dialog's work is
    // done; -1 means no row was selected.
    int first = -1;  // the block of the list it came from
    int last = -1;
} opened;

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

wxWindow* dialog(KendavorFrame* frame)
{
    return frame->DLG_NewVolumeName;
}

// Works out Continue from the controls as they stand, with no state of its own, so callers change
// the controls first and call this afterwards. An action inside the same volume needs no further
// input and leaves `ok` true.
void set_continue(KendavorFrame* frame)
{
    wxWindow* d = dialog(frame);
    auto* action = ui_control<wxRadioBox>(d, "copy_move_option");
    // A merge hides the Action box, which may still hold the item of an earlier separation. Mode 0
    // therefore takes item 0, whose rule, a typed name, is also the rule of a merge.
    const int item = opened.mode == 1 && action ? action->GetSelection() : 0;
    const new_volume_action a = new_volume_name__action(item);
    bool ok = true;
    if (a.existing) {
        auto* existing = ui_control<wxChoice>(d, "existing_volume");
        // Position 0 is the prompt "Please Select Volume..." and -1 is no selection, so only
        // positions above 0 are volumes.
        ok = existing && existing->GetSelection() > 0;
    } else if (!a.same_volume) {
        // The cleaned name is tested, not the raw text: a name of blanks alone keeps Continue
        // disabled.
        ok = !new_volume_name__clean(item_text(d, "new_volume_name")).empty();
    }
    item_enable(d, "ID_new_name_continue", ok);
}

std::string separation_prefix(const session_info* s)
{
    return std::string(s->separate_key);
}

void reopen_select_sheet(session_info* s)
{
    main_timer_defer(s, &s->pending_select_sheet, 250);
}

// The arranged volume's position in the table, found again by its id
// after the table was reloaded; -1 once it is gone.
int find_volume(const frame_info* f, int volume_id)
{
    for (int i = 0; f->tmp_volumes && i < f->tmp_volume_ct; i++)
        if (f->tmp_volumes[i].volume_id == volume_id)
            return i;
    return -1;
}

// After a move that may have taken every sheet: the volume is deleted only
// when a fresh reading of the store shows it without sheets, so a move
// that failed half-way never takes the sheets it left behind with it.
void delete_if_emptied(KendavorFrame* frame, int volume_id)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, frame);
    const int index = find_volume(f, volume_id);
    // Set before the returns below, because the reload may have moved the volume. A volume still
    // there gets its new position, a missing one -1, and the close handler relies on this value.
    s->arrange_volume_index = index;
    if (index < 0)
        return;
    sheet_record* sheets = nullptr;
    // Starts at -1 so that only a count really reported as 0 can lead to the deletion below.
    int count = -1;
    // A failed reading says nothing about what the volume holds, so the volume is kept.
    if (!volume_aux__load_sheets_for_kd_volume(s, f, index, &sheets, &count, 0, frame))
        return;
    // Only the count is needed, but the array is this function's to free, and that has to happen
    // before the next return.
    free(sheets);
    if (count != 0)
        return;
    trace(s, __LINE__, "separated volume has no sheets left, deleting it");
    // The project kind decides which store deletes the volume: kinds 3 and 4 take the local call
    // with a list of one id, kind 1 the kds call.
    if (s->project_kind == 3 || s->project_kind == 4)
        volume_aux__delete_local_volumes(s, &volume_id, 1);
    else if (s->project_kind == 1)
        kds_delete_volume(s, volume_id, frame);
    // With the index at -1 the close handler goes to sheet selection instead of reopening Arrange
    // Sheets for a deleted volume. The second load takes the volume out of the table as well.
    s->arrange_volume_index = -1;
    volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, frame);
}

std::vector<std::string> existing_names(wxWindow* d)
{
    std::vector<std::string> names;
    auto* existing = ui_control<wxChoice>(d, "existing_volume");
    // Starts at 1 to pass over the prompt. fill_existing leaves the arranged volume out of this
    // choice, so separate() adds that name itself before it looks for a clash.
    for (unsigned k = 1; existing && k < existing->GetCount(); k++)
        names.push_back(existing->GetString(k).utf8_string());
    return names;
}

// Separates the opened block by the chosen action. False when the user
// declined the name clash (nothing done).
bool separate(KendavorFrame* frame, const std::string& name)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = dialog(frame);
    auto* action = ui_control<wxRadioBox>(d, "copy_move_option");
    auto* existing = ui_control<wxChoice>(d, "existing_volume");
    auto* location = ui_control<wxRadioBox>(d, "sheet_target");
    const int item = action ? action->GetSelection() : 0;
    const new_volume_action a = new_volume_name__action(item);
    int target = -1;
    // The client data holds the volume's position in tmp_volumes; the position in the choice is a
    // different number (see fill_existing).
    if (a.existing && existing && existing->GetSelection() > 0)
        target = (int)(intptr_t)existing->GetClientData(existing->GetSelection());
    const int arranged = s->arrange_volume_index;
    if (arranged < 0 || arranged >= f->tmp_volume_ct)
        return true;
    if (a.new_volume) {
        std::vector<std::string> names = existing_names(d);
        names.push_back(f->tmp_volumes[arranged].name);
        // Asked before anything is written, so a No leaves the volumes and the stored settings as
        // they were. A clash is only a warning: with Yes the separation goes on under the same
        // name.
        if (new_volume_name__clashes(name, names) &&
            MessageBox_replace(wxGetTranslation("There is already a volume with this name.\nContinue?")
                                   .utf8_str(),
                               "Kendavor", MB_YES_NO | MB_ICON_QUESTION, frame) != MB_YES)
            return false;
    }
    int where = 0;
    if (a.same_volume) {
        where = location ? location->GetSelection() : 0;
        // Remembered here and read back by open_separate, which preselects it the next time. The
        // other actions have no sheet location, so they pass 0 and leave the stored value alone.
        util_wx_config_write_int(s->config, "/UserPreferences/Copy_Sheet_Target", where);
    }
    // Read before the separation, since afterwards the position `arranged` may belong to another
    // volume or to none; the id still finds the right one.
    const int volume_id = f->tmp_volumes[arranged].volume_id;
    volume_tweak__separate_sheets(s, f, &frame->view, &frame->vector, opened.first, opened.last,
                                  name.c_str(), a.move, a.measurements, a.new_volume, where,
                                  a.existing ? target : -1, frame);
    // Only a move can empty the volume. delete_if_emptied reloads the table and sets
    // arrange_volume_index itself; after a copy the volume still has its sheets and only its
    // position is looked up again.
    if (a.move)
        delete_if_emptied(frame, volume_id);
    else
        s->arrange_volume_index = find_volume(f, volume_id);
    return true;
}

void fill_existing(KendavorFrame* frame)
{
    frame_info* f = &frame->frame_info;
    wxWindow* d = dialog(frame);
    auto* existing = ui_control<wxChoice>(d, "existing_volume");
    auto* others = ui_control<wxListBox>(d, "existing_vols");
    if (!existing || !others)
        return;
    existing->Clear();
    others->Clear();
    existing->Append(wxGetTranslation("Please Select Volume..."));
    for (int i = 0; f->tmp_volumes && i < f->tmp_volume_ct; i++) {
        const volume_record& v = f->tmp_volumes[i];
        // The arranged volume cannot be its own target. Volumes with `spec` set or without a name
        // are not offered either, so positions in the choice and in the table drift apart.
        if (i == frame->session_info.arrange_volume_index || v.spec || !v.name[0])
            continue;
        // The table position travels as client data. With named volumes 0 to 3, none of them
        // `spec`, and volume 2 being arranged, the choice positions 1, 2 and 3 carry 0, 1 and 3.
        existing->Append(wxString::FromUTF8(v.name), (void*)(intptr_t)i);
        others->Append(wxString::FromUTF8(v.name));
    }
    // Back on the prompt, so an action into an existing volume keeps Continue disabled until a
    // volume is picked.
    existing->SetSelection(0);
}

// Sets up the dialog for a separation. The same dialog object also serves the merge, so
// visibility, enabled state and texts are set afresh and nothing is taken over from the last
// opening.
void open_separate(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = dialog(frame);
    int focused;
    // The block is read once, from the Arrange Sheets list, and separate() uses these numbers
    // after the dialog has closed. The focused row is asked for only because the helper reports
    // it.
    list_selection_range(arrange_sheets_list(frame), &opened.first, &opened.last, &focused);
    opened.mode = 1;
    char name[501] = "";
    item_show(d, "set_default", s->auto_separate_sheets != 0);
    // Without automatic separation the name stays empty, and as the first action needs a name,
    // Continue then starts disabled.
    if (s->auto_separate_sheets)
        volume_tweak__load_def_vol_name(s, separation_prefix(s).c_str(), name, sizeof name);
    item_set_text(d, "new_volume_name", wxString::FromUTF8(name));
    if (auto* action = ui_control<wxRadioBox>(d, "copy_move_option")) {
        action->Show();
        // SetSelection sends no event, so OnNewVolName_CopyMove does not run here. The enabling
        // further down has to match item 0 by hand: name fields on, existing volume and sheet
        // location off.
        action->SetSelection(0);
        // Items 5 to 7 are the actions into an existing volume and need a second volume besides
        // the arranged one.
        for (int k = 5; k < 8; k++)
            action->Enable(k, f->tmp_volume_ct >= 2);
    }
    if (auto* location = ui_control<wxRadioBox>(d, "sheet_target")) {
        int target = 0;
        util_wx_config_read_int(s->config, "/UserPreferences/Copy_Sheet_Target", &target, 0);
        location->Show();
        // The stored number may be out of range for the three locations: 2 is taken as it is, 3 or
        // -1 becomes 0.
        location->SetSelection(target >= 0 && target < 3 ? target : 0);
        location->Enable(false);
    }
    fill_existing(frame);
    if (auto* sheets = ui_control<wxListBox>(d, "selected_sheets")) {
        sheets->Clear();
        // Row i of the list stands for pending_sheets[i]. An empty selection starts at -1 and
        // lists nothing, and the count keeps the loop inside the table.
        for (int i = opened.first; i >= 0 && i <= opened.last && i < f->pending_sheet_ct; i++)
            sheets->Append(wxString::FromUTF8(f->pending_sheets[i].description));
    }
    for (const char* name_of : {"name_label", "new_volume_name", "new_volume_name_pd",
                                "new_name_intro", "existing_vols"})
        item_enable(d, name_of, true);
    // open_merge hides these controls, so they must be shown again here.
    for (const char* shown : {"existing_label", "existing_volume", "existing_vols",
                              "existing_vols_label", "selected_sheets", "selected_sheets_label"})
        item_show(d, shown, true);
    item_enable(d, "existing_label", false);
    item_enable(d, "existing_volume", false);
    item_set_label(d, "new_name_intro",
                   wxGetTranslation("Please enter a name for the new separate volume."));
}

// Sets up the dialog for a merge, which needs nothing but a name. The block comes from the Arrange
// Volumes list.
void open_merge(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = dialog(frame);
    int focused;
    list_selection_range(ui_control<wxGenericListCtrl>(frame->DLG_ArrangeVolumes,
                                                         "ID_arrangevols_list"),
                         &opened.first, &opened.last, &focused);
    opened.mode = 0;
    // Hidden controls keep their last values. Code that reads them must look at opened.mode first,
    // as set_continue and the close handler do for the Action box.
    for (const char* hidden : {"set_default", "copy_move_option", "sheet_target", "existing_label",
                               "existing_volume", "existing_vols", "existing_vols_label",
                               "selected_sheets_label", "selected_sheets"})
        item_show(d, hidden, false);
    item_set_label(d, "new_name_intro",
                   wxGetTranslation("Please edit the name for the new merged volume."));
    char name[404] = "";
    // The first volume of the block supplies the suggested name, its row serving directly as its
    // position in tmp_volumes. With no valid row the field is left empty.
    if (f->tmp_volumes && opened.first >= 0 && opened.first < f->tmp_volume_ct) {
        util_strncpy(name, f->tmp_volumes[opened.first].name, sizeof name);
        volume_number_strip(s, name, sizeof name);
    }
    item_set_text(d, "new_volume_name", wxString::FromUTF8(name));
    for (const char* name_of : {"name_label", "new_volume_name", "new_volume_name_pd",
                                "new_name_intro"})
        item_enable(d, name_of, true);
}

} // namespace

// Only prepares and shows the dialog. The work is done in OnNewVolName_ModalClose after the user
// has answered, so callers must not expect a result on return. Any mode other than 1 opens as a
// merge.
void m_new_volume_name_dlg(KendavorFrame* frame, int mode)
{
    wxDialog* d = frame->DLG_NewVolumeName;
    trace(&frame->session_info, __LINE__, "top: m_new_volume_name_dlg");
    item_enable(d, "new_volume_name", true);
    item_enable(d, "new_volume_name_pd", true);
    if (mode == 1)
        open_separate(frame);
    else
        open_merge(frame);
    // Must follow the two open functions, as it reads the mode, the action and the name they have
    // just set.
    set_continue(frame);
    util_wx_fit_xrc_bitmap(0, "new_volume_name_pd", d);
    util_wx_fit_xrc_bitmap(1, "ID_close_newvolname", d);
    // The two modes show different controls, so the size is worked out only after they have been
    // shown or hidden, and the dialog is centred at its final size.
    d->Layout();
    d->Fit();
    d->Centre(wxBOTH);
    d->ShowWindowModal();
}

// Offers the names recorded in the last 30 days as a popup menu. Returns false and leaves *name
// alone when there are none or the menu is dismissed.
bool m_recent_volume_menu(session_info* s, wxWindow* parent, std::string* name)
{
    const std::string path = std::string(s->local_projects_path) + "recent_volumes.txt";
    recent_volume_entry* entries = nullptr;
    const int count = volume_tweak__read_recent_volumes(path.c_str(), &entries);
    const std::vector<std::string> names =
        recent_volume_names(entries, count, recent_volume_cutoff(30));
    // `names` holds its own copies, so the entries can be freed before the menu opens and before
    // the early return.
    free(entries);
    if (names.empty())
        return false;
    wxMenu menu;
    for (size_t k = 0; k < names.size(); k++)
        menu.Append((int)k + 1, wxString::FromUTF8(names[k]));
    // Menu ids start at 1, so id 3 means names[2]. A dismissed menu gives wxID_NONE, which is
    // negative and fails the next test.
    const int chosen = parent->GetPopupMenuSelectionFromUser(menu);
    if (chosen < 1 || chosen > (int)names.size())
        return false;
    *name = names[chosen - 1];
    return true;
}

void KendavorFrame::OnNewVolName_Text(wxCommandEvent&)
{
    set_continue(this);
}

void KendavorFrame::OnNewVolName_Popup(wxCommandEvent&)
{
    std::string name;
    // The recent names are read from a file under the local projects path; while that path is
    // empty no menu is opened. The test comes first and so guards the read.
    if (session_info.local_projects_path[0] &&
        m_recent_volume_menu(&session_info, DLG_NewVolumeName, &name))
        item_set_text(DLG_NewVolumeName, "new_volume_name", wxString::FromUTF8(name));
}

// Saves the typed name as the default; an empty name erases it. Erasing is confirmed first, but
// only when a default that is not empty is stored for the current prefix.
void KendavorFrame::OnNewVolName_SetDefault(wxCommandEvent&)
{
    const std::string name = new_volume_name__clean(item_text(DLG_NewVolumeName, "new_volume_name"));
    const std::string prefix = separation_prefix(&session_info);
    if (name.empty()) {
        char stored[501] = "";
        if (volume_tweak__load_def_vol_name(&session_info, prefix.c_str(), stored, sizeof stored) ==
                1 &&
            stored[0]) {
            const std::string question =
                std::string(wxGetTranslation("Do you want to erase the current\ndefault for ")
                                .utf8_str()) +
                "\"" + prefix + "\"" + " which is:\n" + stored + "?";
            if (MessageBox_replace(question.c_str(),
                                   app_title(session_info.organizer_mode, nullptr),
                                   MB_YES_NO | MB_ICON_QUESTION, DLG_NewVolumeName) != MB_YES)
                return;
        }
    }
    volume_tweak__save_def_vol_name(&session_info, name.c_str());
}

void KendavorFrame::OnNewVolName_Existing(wxCommandEvent&)
{
    set_continue(this);
}

// Switches the controls to what the chosen action needs. Item 4, a copy inside the same volume,
// disables the name and the existing volume, enables the sheet location and leaves Continue
// enabled.
void KendavorFrame::OnNewVolName_CopyMove(wxCommandEvent&)
{
    wxWindow* d = DLG_NewVolumeName;
    auto* action = ui_control<wxRadioBox>(d, "copy_move_option");
    const new_volume_action a = new_volume_name__action(action ? action->GetSelection() : 0);
    const bool naming = a.new_volume;
    for (const char* name : {"name_label", "new_volume_name", "new_volume_name_pd"})
        item_enable(d, name, naming);
    item_enable(d, "new_name_intro", !a.same_volume);
    item_enable(d, "sheet_target", a.same_volume);
    item_enable(d, "existing_label", a.existing);
    item_enable(d, "existing_volume", a.existing);
    item_enable(d, "existing_vols", !a.existing);
    set_continue(this);
}

void KendavorFrame::OnNewVolName_Continue(wxCommandEvent&)
{
    // Only ends the dialog; the OK code makes OnNewVolName_ModalClose carry out the separation or
    // merge.
    if (DLG_NewVolumeName->IsModal())
        DLG_NewVolumeName->EndModal(wxID_OK);
}

void KendavorFrame::OnNewVolName_Close(wxCommandEvent&)
{
    if (DLG_NewVolumeName->IsModal())
        DLG_NewVolumeName->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnNewVolName_ModalClose(wxWindowModalDialogEvent& event)
{
    struct session_info* s = &session_info;
    // The event can arrive while the frame is being destroyed; no work may start and no window may
    // open then.
    if (!s->local_projects_path[0] || IsBeingDeleted())
        return;
    const int code = event.GetReturnCode();
    trace(s, __LINE__, "top: OnNewVolName_ModalClose");
    // The index is tested when back() is called, not here: separate() may have set it to -1 by
    // then, and the way then leads to sheet selection. CallAfter lets this handler return before
    // Arrange Sheets opens.
    auto back = [this, s] {
        if (opened.mode == 1 && s->arrange_volume_index >= 0)
            CallAfter([this] { m_arrange_sheets_dlg(this); });
        else
            reopen_select_sheet(s);
    };
    if (code != wxID_OK) {
        back();
        return;
    }
    // The name as stored: one line, trimmed; a volume never gets an empty
    // name (Continue is disabled without one).
    const std::string name = new_volume_name__clean(item_text(DLG_NewVolumeName, "new_volume_name"));
    auto* action = ui_control<wxRadioBox>(DLG_NewVolumeName, "copy_move_option");
    const new_volume_action a = new_volume_name__action(opened.mode == 1 && action ? action->GetSelection() : 0);
    // A merge and a new volume cannot go on without a name. Copies inside the volume and actions
    // into an existing one may, since their name field is disabled.
    if (name.empty() && (opened.mode == 0 || a.new_volume)) {
        back();
        return;
    }
    wxBusyCursor busy;
    if (opened.mode == 0) {
        volume_tweak__merge_volumes(s, &frame_info, &vector, opened.first, opened.last,
                                    name.c_str(), this);
    } else if (!separate(this, name)) {
        back();
        return;
    }
    if (!name.empty())
        volume_tweak__add_recent_volume(s->local_projects_path, name.c_str());
    // Numbered by the volumes that are left: the merge does not reload the
    // table, which still lists the volumes it merged.
    if (s->auto_number_volumes &&
        volume_aux__load_volume_list(s, &frame_info, &view, &vector, this))
        volume_number_update_all(s, &frame_info, this);
    back();
}
