// The Select Sheet dialog: filling it on opening from the session, the
// volume and sheet rows chosen in it, the filter, the with-measurements
// switch, help, and the buttons that end it with an end code.
#include "ui/sheets/select_sheet.h"

#include "app/app_names.h"
#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/sheet_calls.h"
#include "app/ui_heading.h"
#include "core/project_titles.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/measure/measure_help.h"
#include "ui/sheets/select_phase.h"
#include "ui/sheets/sheet_list_rules.h"
#include "ui/sheets/sheet_lists.h"
#include "volume/volume_set.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <string>

namespace {

// Opens the Select Sheet dialog for the session's project and keeps its lists and buttons in step
// with the chosen rows. m_volume_select_sheet fills the volumes, then the sheets, and sets the
// buttons; a later volume choice runs through select_sheet__volume_selected and a sheet choice
// through OnVolumes_SheetsList. Volume rows are indexes into frame_info's volume table, with -1
// for none. Buttons that leave the dialog hand a code to end_with, and select_sheet__closed does
// the work for it after the dialog has closed. Activating a document's row can instead load its
// pages and keep the dialog open.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_wx", line, REPORT_TRACE, text, nullptr);
}

wxListCtrl* list_of(wxWindow* dialog, const char* name)
{
    return ui_control<wxListCtrl>(dialog, name);
}

wxString utf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

// Sets the buttons for the opening, when a sheet may be selected already.
// select_sheet__volume_selected and OnVolumes_SheetsList set many of the same buttons later, so a
// changed enabling rule has to be carried through all three.
void set_buttons_on_open(KendavorFrame* frame, int volume_index, bool sheet_selected)
{
    session_info* s = &frame->session_info;
    wxWindow* d = frame->DLG_SelectSheet;
    bool document = false, external = false;
    // Two locks are at work: this one belongs to the chosen volume, view_only_project to the whole
    // project. Importing and sheet editing need both to be off, while ID_edit_volume and
    // ID_new_volume look at the project's lock only.
    const bool locked =
        select_sheet__volume_flags(s, &frame->frame_info, volume_index, &document, &external);
    const bool volumes_locked = s->view_only_project != 0;
    const bool limited = s->kdv_limited != 0;
    const bool has_volume = volume_index >= 0;
    const std::string word = document_description_name(s->document_description);

    item_enable(d, "ID_view_adobe", document && !limited);
    item_set_label(d, "ID_view_adobe", external ? "View External" : "View in Adobe");
    item_show(d, "dl_external", external);
    item_set_label(d, "ID_open_sheet", document ? "View Page" : "View Sheet");
    item_enable(d, "ID_import_more_documents", has_volume && !volumes_locked && !locked);
    item_enable(d, "ID_open_sheet", sheet_selected);
    item_enable(d, "ID_peek", sheet_selected);
    item_enable(d, "ID_edit_sheets", sheet_selected && !volumes_locked && !locked);
    if (external)
        item_enable(d, "dl_external", sheet_selected);
    item_enable(d, "ID_edit_volume", has_volume && !volumes_locked);

    wxWindow* checkin = ui_control<wxWindow>(d, "ID_select_checkin");
    // One button has two uses. In basic_mode it offers a different document and is on for any
    // project; otherwise it checks in and needs a project_kind from 1 to 4. The end code is
    // ID_SELECT_CHECKIN both times.
    if (s->basic_mode) {
        item_set_label(d, "ID_select_checkin", utf8(word));
        if (checkin)
            checkin->SetToolTip(utf8("Select a different " + word + " to view"));
        item_enable(d, "ID_select_checkin", true);
    } else {
        item_set_label(d, "ID_select_checkin", "Check In");
        if (checkin)
            checkin->SetToolTip(utf8("Check In the " + word + " you are currently working on"));
        item_enable(d, "ID_select_checkin", s->project_kind >= 1 && s->project_kind <= 4);
    }
    item_enable(d, "ID_new_volume", !volumes_locked);
    // A loaded kdv project downloads unless it is limited. Any other project exports, which
    // depends on its kind: 4 enables the button, 6 does not.
    if (s->kdv_loaded > 0) {
        item_set_label(d, "ID_download", "Download");
        item_enable(d, "ID_download", !limited);
    } else {
        item_set_label(d, "ID_download", "Export");
        item_enable(d, "ID_download", s->project_kind >= 1 && s->project_kind <= 4);
    }
    auto* adobe = ui_control<wxCheckBox>(d, "open_adobe");
    if (adobe) {
        // The saved preference is read only where the box is shown, and in_reader starts at 0, so
        // without a config the box is clear. In the other case the box is cleared as well as
        // hidden, so that no tick remains from a project opened earlier.
        if (s->kdv_loaded > 0 && !limited) {
            unsigned char in_reader = 0;
            if (s->config)
                util_wx_config_read_bool(s->config, "/UserPreferences/PDF_Open_In_Adobe",
                                         &in_reader, 0);
            adobe->SetValue(in_reader != 0);
            adobe->Enable(true);
            adobe->Show(true);
        } else {
            adobe->SetValue(false);
            adobe->Enable(!limited);
            adobe->Show(false);
        }
    }
}

// Refills the sheet list for the selected volume row (filter and switch).
void refill_sheets(KendavorFrame* frame)
{
    wxWindow* d = frame->DLG_SelectSheet;
    // The volume row is read from the dialog at each refill, so a changed filter or switch applies
    // to the volume selected at that moment.
    m_fill_sheet_list(&frame->session_info, &frame->frame_info, &frame->vector,
                      selected_volume_row(d), 0, list_of(d, "ID_sheets_list"), d, frame);
}

// A PDF document not loaded yet is loaded without showing a sheet, so its
// pages appear in the sheet list. True when it was.
bool load_document_volume(KendavorFrame* frame, int row)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // The upper bound is tested here because OnVolumes_SheetActivated rules out only negative rows
    // before it calls.
    if (row < 0 || !f->tmp_volumes || row >= f->tmp_volume_ct)
        return false;
    if (!util_volume_can_open(s, f, row))
        return false;
    // The loading comes first so that the refresh can list the pages it brought in. The true
    // returned afterwards makes OnVolumes_SheetActivated keep the dialog open, and the user can
    // choose a page.
    volume__set(s, f, &frame->view, &frame->vector, row, 1, frame, frame->DLG_SelectSheet);
    select_sheet__volume_selected(s, f, &frame->vector, row, frame->DLG_SelectSheet);
    return true;
}

// The closing handlers below all come through here. A dialog that was not created or is no longer
// modal is left alone, so a second request to end it has no effect.
void end_with(KendavorFrame* frame, int code, const char* line)
{
    trace(&frame->session_info, __LINE__, line);
    wxDialog* dialog = frame->DLG_SelectSheet.if_created();
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

} // namespace

// The order of the steps matters: loading the volume list yields the volume index, the sheets are
// filled for that index, and the buttons depend on both the volume and whether a sheet got
// selected. With project_kind 0 there is nothing to list, so the project selection opens instead.
void m_volume_select_sheet(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    trace(s, __LINE__, "top: m_volume_select_sheet");
    if (s->project_kind == 0) {
        select_project(frame);
        return;
    }
    wxWindow* d = frame->DLG_SelectSheet;
    // A dialog already on screen is left as it is; going on would reset the filter and the choice
    // the user is making.
    if (!d || d->IsShown())
        return;
    // OnVolumes_Filter and OnVolumes_WithMeas copy the controls into these fields only on a
    // change, so fields and controls are reset together. A field left over would narrow the list
    // while the control looks empty.
    f->with_meas_only = 0;
    f->sheet_filter[0] = 0;
    item_set_text_quiet(d, "sheets_filter", "");
    if (auto* with_meas = ui_control<wxCheckBox>(d, "sheets_with_meas")) {
        with_meas->SetValue(false);
        with_meas->Enable(s->project_kind >= 1 && s->project_kind <= 4);
    }
    ui_set_heading(d, "select_sheet_title", utf8(select_sheet__title(s, f->volume_pdf != 0)));
    if (auto* info = ui_control<wxStaticText>(d, "ID_project_info")) {
        info->SetLabel(utf8(select_sheet__project_info(s->project.name, s->project.note)));
        // Wrap breaks the text the label holds at that moment, so it has to follow SetLabel. A
        // width of 0 leaves the text unwrapped.
        if (s->project_info_width > 0)
            info->Wrap(s->project_info_width);
    }
    item_show(d, "vol_select_phase", select_sheet__phase_button_shown(s));
    item_set_label(d, "ed_phase", utf8(select_sheet__editing_label(s)));

    int volume_index = -1;
    wxListCtrl* sheets = list_of(d, "ID_sheets_list");
    // When the volume list cannot be loaded, the function returns before the dialog is shown.
    if (!m_load_volume_list(s, f, &frame->view, &frame->vector, 0, &volume_index,
                            list_of(d, "ID_volumes_list"), frame)) {
        trace(s, __LINE__, "nasty error");
        return;
    }
    m_fill_sheet_list(s, f, &frame->vector, volume_index, 0, sheets, d, frame);
    bool sheet_selected = false;
    if (volume_index >= 0) {
        // Looks for the sheet on display in the main window. A negative row means it is not in the
        // list; then nothing is selected and the buttons that need a sheet start disabled.
        long row = sheet_list__shown_row(&frame->session_info, &frame->frame_info, &frame->view,
                                         frame->vector.current_phase, volume_index, sheets);
        if (row >= 0) {
            list_select_row((int)row, sheets, true);
            list_ensure_visible(sheets, (int)row);
            sheet_selected = true;
        }
    }
    set_buttons_on_open(frame, volume_index, sheet_selected);
    trace(s, __LINE__, "opening select_sheet_dlg");
    util_wx_fit_xrc_bitmap(1, "ID_select_sheet_help", d);
    util_wx_fit_xrc_bitmap(1, "ID_close_sheets", d);
    // Layout waits until labels, hidden buttons and bitmaps are settled, because each of them
    // changes the space the sizers hand out.
    d->Layout();
    frame->DLG_SelectSheet->Centre(wxBOTH);
    frame->DLG_SelectSheet->ShowWindowModal();
}

// Shared by the volume list's handler, the loading of a document volume and the close of the
// Select Phase dialog. `d` must have a parent, since the top-level window above it is passed to
// the sheet filling.
void select_sheet__volume_selected(session_info* s, frame_info* f, vector* vec, int index,
                                   wxWindow* d)
{
    wxListCtrl* volumes = list_of(d, "ID_volumes_list");
    m_fill_sheet_list(s, f, vec, index, 0, list_of(d, "ID_sheets_list"), d,
                      wxGetTopLevelParent(d->GetParent()));
    // Once a volume's pages are loaded, its count goes into column 2 of its row: 24 sheets at row
    // 1 put "24" there. A count of 0, or a row the list control does not have, changes nothing.
    if (s->kdv_loaded > 0 && s->kdv_volumes && index >= 0 && index < s->kdv_volume_count) {
        const volume_record& volume = s->kdv_volumes[index];
        if (volume.sheet_count != 0 && volume.pages_loaded && volumes &&
            index < volumes->GetItemCount())
            volumes->SetItem(index, 2, wxString::Format("%d", volume.sheet_count));
    }
    // No sheet of the refilled list is chosen yet, so the buttons that act on one stay off until
    // OnVolumes_SheetsList sees a selection.
    item_enable(d, "ID_open_sheet", false);
    item_enable(d, "ID_peek", false);
    item_enable(d, "ID_edit_sheets", false);
    bool document = false, external = false;
    const bool locked = select_sheet__volume_flags(s, f, index, &document, &external);
    item_set_label(d, "ID_open_sheet", document ? "View Page" : "View Sheet");
    const bool volumes_locked = s->view_only_project != 0;
    if (index < 0) {
        item_enable(d, "ID_import_more_documents", false);
        item_enable(d, "ID_edit_volume", false);
        f->list_volume_id = -1;
    } else {
        item_enable(d, "ID_import_more_documents", !volumes_locked && !locked);
        item_enable(d, "ID_edit_volume", !volumes_locked);
        // The choice is kept as a volume id rather than a row. A row beyond the table keeps the id
        // remembered before, whereas -1 has set it to -1 above.
        if (f->tmp_volumes && index < f->tmp_volume_ct)
            f->list_volume_id = f->tmp_volumes[index].volume_id;
    }
    // A volume flagged as both counts as a document, since that is tested first. A document's
    // ID_view_adobe works without a chosen sheet and is on at once unless kdv_limited is set; an
    // external volume's two buttons wait for a sheet.
    if (document) {
        item_set_label(d, "ID_view_adobe", "View in Adobe");
        item_enable(d, "ID_view_adobe", !s->kdv_limited);
        item_show(d, "dl_external", false);
    } else if (external) {
        item_set_label(d, "ID_view_adobe", "View External");
        item_enable(d, "ID_view_adobe", false);
        item_show(d, "dl_external", true);
        item_enable(d, "dl_external", false);
    } else {
        item_set_label(d, "ID_view_adobe", "View in Adobe");
        item_enable(d, "ID_view_adobe", false);
        item_show(d, "dl_external", false);
    }
    d->Layout();
}

void KendavorFrame::OnVolumes_List(wxListEvent&)
{
    wxBusyCursor busy;
    trace(&session_info, __LINE__, "top: OnVolumes_List");
    select_sheet__volume_selected(&session_info, &frame_info, &vector,
                                  selected_volume_row(DLG_SelectSheet), DLG_SelectSheet);
    trace(&session_info, __LINE__, "bottom: OnVolumes_List");
}

// Runs on a change of the sheet selection, which may also leave none selected. In that case
// everything that needs a sheet goes off, and only ID_view_adobe can stay on, for a document that
// is not limited.
void KendavorFrame::OnVolumes_SheetsList(wxListEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* d = DLG_SelectSheet;
    const int volume = selected_volume_row(d);
    bool document = false, external = false;
    const bool locked = select_sheet__volume_flags(s, &frame_info, volume, &document, &external);
    const int sheet = selected_sheet_index(&frame_info, d);
    const bool reader = document && !s->kdv_limited;
    if (sheet < 0) {
        item_enable(d, "ID_view_adobe", reader);
        item_enable(d, "dl_external", false);
        item_enable(d, "ID_open_sheet", false);
        item_enable(d, "ID_peek", false);
        item_enable(d, "ID_edit_sheets", false);
    } else {
        // Null unless a kdv project is loaded and the row lies inside its volume table; other
        // projects therefore skip the link case below.
        const volume_record* link = s->kdv_loaded > 0 && s->kdv_volumes && volume >= 0 &&
                                            volume < s->kdv_volume_count
                                        ? &s->kdv_volumes[volume]
                                        : nullptr;
        // A single sheet can be a link inside an ordinary volume, so this is tested before the
        // volume's external flag. Both cases allow only the outside view, but a link keeps
        // dl_external off where an external volume turns it on.
        if (link && link->sheets && sheet < link->sheet_count && link->sheets[sheet].is_link) {
            item_enable(d, "ID_view_adobe", true);
            item_enable(d, "dl_external", false);
            item_enable(d, "ID_open_sheet", false);
            item_enable(d, "ID_peek", false);
        } else if (external) {
            item_enable(d, "ID_view_adobe", true);
            item_enable(d, "dl_external", true);
            item_enable(d, "ID_open_sheet", false);
            item_enable(d, "ID_peek", false);
        } else {
            item_enable(d, "ID_view_adobe", reader);
            item_enable(d, "ID_open_sheet", true);
            item_enable(d, "ID_peek", true);
        }
        // Editing depends on the two locks alone, so it is offered for links and external sheets
        // too.
        item_enable(d, "ID_edit_sheets", !s->view_only_project && !locked);
    }
    trace(s, __LINE__, "bottom: OnVolumes_SheetsList");
}

// Activating a volume tries another program first and then loads the document's pages into the
// sheet list. Nothing here ends the dialog, because no sheet has been chosen yet.
void KendavorFrame::OnVolumes_Activated(wxListEvent&)
{
    wxBusyCursor busy;
    const int row = selected_volume_row(DLG_SelectSheet);
    char line[64];
    snprintf(line, sizeof line, "volume_index = %d", row);
    trace(&session_info, __LINE__, line);
    if (row < 0 || !frame_info.tmp_volumes || row >= frame_info.tmp_volume_ct)
        return;
    // Tested before the external opening, so that a row refused here is not handed to another
    // program.
    if (!util_volume_can_open(&session_info, &frame_info, row))
        return;
    if (volume_dialog__open_document_external(&session_info, &frame_info, this, DLG_SelectSheet))
        return;
    load_document_volume(this, row);
}

// Three outcomes are tried in order: the document goes to another program, its pages are loaded
// and the dialog stays open, or the dialog ends with OK to view the sheet. Ending first would
// close it before the user could pick a page.
void KendavorFrame::OnVolumes_SheetActivated(wxListEvent&)
{
    wxBusyCursor busy;
    if (volume_dialog__open_document_external(&session_info, &frame_info, this, DLG_SelectSheet))
        return;
    const int row = selected_volume_row(DLG_SelectSheet);
    bool external = false;
    // Only the external flag matters here, so no address is given for the document flag. An
    // external volume that was not opened above is not viewed on the canvas either.
    select_sheet__volume_flags(&session_info, &frame_info, row, nullptr, &external);
    if (row < 0 || external)
        return;
    if (!load_document_volume(this, row))
        end_with(this, wxID_OK, "top: OnVolumes_SheetActivated");
}

// Follows the same external rule as an activated sheet but has no loading step: unless another
// program took the document, the dialog ends with OK.
void KendavorFrame::OnVolumes_SheetOpen(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnVolumes_SheetOpen");
    if (volume_dialog__open_document_external(&session_info, &frame_info, this, DLG_SelectSheet))
        return;
    end_with(this, wxID_OK, "ending select sheet: view");
}

void KendavorFrame::OnVolumes_Filter(wxCommandEvent&)
{
    // One byte of the buffer is kept back for the terminating zero, which the memcpy copies too: a
    // buffer of 32 bytes would take 31 bytes of text.
    std::string text = sheet_list__cut_utf8(item_text(DLG_SelectSheet, "sheets_filter"),
                                            sizeof frame_info.sheet_filter - 1);
    memcpy(frame_info.sheet_filter, text.c_str(), text.size() + 1);
    trace(&session_info, __LINE__, ("sheets filter change: '" + text + "'").c_str());
    refill_sheets(this);
}

void KendavorFrame::OnVolumes_WithMeas(wxCommandEvent&)
{
    auto* with_meas = ui_control<wxCheckBox>(DLG_SelectSheet, "sheets_with_meas");
    // A missing checkbox counts as off. The field is set before the refill, so the new list is
    // built with the new setting.
    frame_info.with_meas_only = with_meas && with_meas->GetValue() ? 1 : 0;
    refill_sheets(this);
}

void KendavorFrame::OnVolumes_SheetHelp(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnVolumes_SheetHelp");
    measure_help_open(&session_info, session_info.basic_mode
                                         ? "/help_topics/selectsheet.php?mode=basic"
                                         : "/help_topics/selectsheet.php");
}

void KendavorFrame::OnVolumes_SelectPhase(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnVolumes_SelectPhase");
    // The Select Sheet dialog stays open underneath; the phase dialog's own close handler updates
    // its label and sheets.
    m_select_phase_dlg(this);
}

void KendavorFrame::OnVolumeEdit(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnVolumeEdit");
    m_edit_volume_dlg(this);
}

void KendavorFrame::OnVolumes_SheetEdit(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnVolumes_SheetEdit");
    m_edit_sheet_dlg(this);
}

// This handler and those after it leave the dialog. Each passes an end code only, and the
// follow-up starts from select_sheet__closed once the dialog is gone.
void KendavorFrame::OnVolumes_Download(wxCommandEvent&)
{
    end_with(this, ID_DOWNLOAD, "top: OnVolumes_Download");
}

void KendavorFrame::OnVolumeNew(wxCommandEvent&)
{
    end_with(this, ID_NEW_VOLUME, "top: OnVolumeNew");
}

void KendavorFrame::OnVolumes_SheetOptions(wxCommandEvent&)
{
    end_with(this, ID_SHEET_OPTIONS, "top: OnVolumes_SheetOptions");
}

void KendavorFrame::OnVolumes_PeekOpen(wxCommandEvent&)
{
    // The chosen rows are not passed along: the closing step reads them from the lists of the
    // closed dialog, so nothing may clear those lists in between.
    end_with(this, ID_PEEK, "top: OnVolumes_PeekOpen");
}

void KendavorFrame::OnImportMoreDocuments(wxCommandEvent&)
{
    end_with(this, ID_IMPORT_SHEETS, "top: OnImportMoreDocuments");
}

void KendavorFrame::OnVolumes_SheetCheckin(wxCommandEvent&)
{
    // Serves both uses of the button. The closing step frees the lists, calls project_checkin and
    // then opens the project selection.
    end_with(this, ID_SELECT_CHECKIN, "top: OnVolumes_SheetCheckin");
}

// Cancelling has work of its own: for project kinds 1 to 4 the closing step frees the lists and
// prepares the loaded volume again. Hiding the dialog without this end code would skip that.
void KendavorFrame::OnVolumes_SheetClose(wxCommandEvent&)
{
    end_with(this, wxID_CANCEL, "top: OnVolumes_SheetClose");
}
