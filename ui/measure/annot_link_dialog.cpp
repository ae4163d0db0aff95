// DLG_AnnotLink: choosing what an annotation links to. Opening selects the
// volume and suggests a sheet; the close stores the link in the annotation
// and returns to the annotation window. The rules are in annot_link_rules.
#include "ui/measure/annot_link_dialog.h"

#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_app_title.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_store.h"
#include "ui/measure/annot_link_rules.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"
#include "ui/measure/sheet_choice_lists.h"

#include <cstdlib>
#include <cstring>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

// The header declares this extern so that other dialogs can share it; a const pointer would
// otherwise be private to this source. It is kept in English and translated where it is shown.
const char* const link_url_refused_text =
    "Only web addresses that begin with http:// or https:// can be linked.";

namespace {

const char* const link_dialog = "DLG_AnnotLink";

// True while the dialog's volume list can be used again. It outlives each opening, so anything
// that makes the list stale must clear it, as annot_link_volumes_forget does.
bool& link_volumes_loaded()
{
    static bool loaded = false;
    return loaded;
}

// The volume table the list was built from: another table (another project,
// or a chooser that reloaded it) needs the list built again.
const volume_record*& link_volumes_table()
{
    static const volume_record* table = nullptr;
    return table;
}

void trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_dialog", line, text);
}

// Only the words go through the translation. The arrow in front is given as UTF-8 bytes, which is
// why it needs FromUTF8.
wxString current_suffix()
{
    return wxString::FromUTF8("  \xE2\x87\xA6") + wxGetTranslation(" Current Sheet");
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

// Without the radio box the answer is 0, which the close handler treats as no link.
int selected_option(wxWindow* dialog)
{
    auto* box = ui_control<wxRadioBox>(dialog, "link_option");
    return box ? box->GetSelection() : 0;
}

// Greys the preview and disables Save together, so that Save doesn't stay on for a sheet that is
// no longer shown.
void reset_preview(KendavorFrame* frame, wxWindow* dialog)
{
    sheet_choice_grey(ui_control<wxStaticBitmap>(dialog, "link_preview"),
                      frame->vector.link_preview_size);
    enable(dialog, "link_save", false);
}

// Rebuilds the sheet rows for the selected volume. The filter and the marks setting aren't passed
// along: they sit in sheet_choice_state, so handlers set them there before calling this.
void refresh_sheets(KendavorFrame* frame, wxWindow* dialog)
{
    auto* volumes = ui_control<wxListCtrl>(dialog, "link_volumes");
    auto* sheets = ui_control<wxListCtrl>(dialog, "link_sheets");
    if (!sheets)
        return;
    sheet_choice_fill(frame, (int)sheet_choice_selected_data(volumes), sheets,
                      std::string(current_suffix().utf8_str()), dialog);
    reset_preview(frame, dialog);
}

// A sheet row chosen: its preview and Save, or grey for none or the sheet
// on view.
void sheet_chosen(KendavorFrame* frame, wxWindow* dialog)
{
    const int volume = (int)sheet_choice_selected_data(
        ui_control<wxListCtrl>(dialog, "link_volumes"));
    const int sheet = (int)sheet_choice_selected_data(
        ui_control<wxListCtrl>(dialog, "link_sheets"));
    if (sheet < 0 || sheet_choice_is_current(frame, volume, sheet)) {
        reset_preview(frame, dialog);
        return;
    }
    enable(dialog, "link_save", true);
    sheet_choice_preview(frame, volume, sheet, frame->vector.link_preview_size,
                         ui_control<wxStaticBitmap>(dialog, "link_preview"), dialog);
}

// Enables the controls of one option and decides whether Save makes sense for it: 1 needs a
// selected sheet, 2 a non-empty address, and 4 needs nothing more.
void apply_option(KendavorFrame* frame, wxWindow* dialog, int option)
{
    const bool sheet = option == 1, url = option == 2;
    for (const char* name :
         {"link_volumes_label", "link_volumes", "link_sheets_label", "link_sheets", "link_preview"})
        enable(dialog, name, sheet);
    enable(dialog, "link_url_label", url);
    enable(dialog, "link_url", url);
    auto* field = ui_control<wxTextCtrl>(dialog, "link_url");
    if (sheet)
        enable(dialog, "link_save",
               sheet_choice_selected_data(ui_control<wxListCtrl>(dialog, "link_sheets")) >= 0);
    else if (url)
        enable(dialog, "link_save", field && !field->GetValue().empty());
    else if (option == 4)
        enable(dialog, "link_save", true);
    else
        enable(dialog, "link_save", frame->vector.annot_edit_index != -1 &&
                                        link_annotation_has_link(frame->vector.annot));
}

// Shows the annotation window again when it is open; false when it is
// not (the volume list is then built afresh next time).
bool show_annotation_again(KendavorFrame* frame)
{
    if (!frame->session_info.annotation_window_open) {
        // With the annotation window closed the volume list isn't kept, so the next opening loads
        // it again.
        link_volumes_loaded() = false;
        return false;
    }
    if (wxWindow* window = measure_window(frame, "WIN_Annotation"))
        window->Show();
    return true;
}

} // namespace

// Back to the annotation window when it is open, and on to the repeat
// that its Auto-Repeat may ask for.
void back_to_annotation(KendavorFrame* frame)
{
    if (show_annotation_again(frame))
        autorepeat(frame);
}

namespace {

// Frees the address list and clears its pointer, count and description together, so that a later
// free or read can't meet the old block. The comma puts both the free and the reset of the pointer
// under the if.
void drop_urls(annot& a)
{
    if (a.ref_url_count != 0)
        free(a.ref_urls), a.ref_urls = nullptr;
    a.ref_url_count = 0;
    a.ref_url_desc[0] = 0;
}

} // namespace

void annot_link_volumes_forget()
{
    link_volumes_loaded() = false;
}

void annot_link_store(KendavorFrame* frame, int option)
{
    ::vector& vec = frame->vector;
    // The revision is passed only for an annotation that already exists; a new one has none, so it
    // gets null.
    const bool edited = vec.annot_edit_index >= 0;
    if (!meas_modify__save_annot(&vec, &vec.annot, true, edited ? &vec.annot_edit_rev : nullptr,
                                 frame->session_info.user_id)) {
        trace(frame, __LINE__, "link save refused");
        MessageBox_replace(wxGetTranslation("The link could not be saved."),
                           wxString::FromUTF8(app_title(frame->session_info.organizer_mode, nullptr)),
                           wxOK | wxICON_INFORMATION, frame);
        if (option == 3)
            frame->CallAfter([frame] { annot_multilink_reopen(frame); });
        else
            frame->CallAfter([frame, option] { m_run_annot_link_dlg(frame, option); });
        return;
    }
    // Set only after a successful save, so that the view is drawn again with the stored link.
    frame->view.regen_needed = 1;
    if (frame->session_info.annotation_window_open)
        trace(frame, __LINE__, "done with link dlg");
    back_to_annotation(frame);
}

// Prepares the dialog in a fixed order: filter reset, volume list, selected volume, sheet list,
// suggested sheet, address and option. Each step uses the one before, as the sheets depend on the
// volume and the suggestion on the listed sheets. It returns true once the dialog is shown; the
// choice itself arrives in OnAnnotLink_ModalClose.
bool m_run_annot_link_dlg(KendavorFrame* frame, int option)
{
    trace(frame, __LINE__, "top of m_run_annot_link_dlg");
    session_info& s = frame->session_info;
    frame_info& f = frame->frame_info;
    ::vector& vec = frame->vector;
    if (vec.current_phase < 0 || !meas_modify__current_store(&vec))
        return false;
    auto* dialog = dynamic_cast<wxDialog*>(measure_window(frame, link_dialog));
    auto* volumes = ui_control<wxListCtrl>(dialog, "link_volumes");
    auto* sheets = ui_control<wxListCtrl>(dialog, "link_sheets");
    if (!dialog || !volumes || !sheets)
        return false;
    annot& a = vec.annot;
    const bool is_new = vec.annot_edit_index < 0;
    // A stored volume of -3 means the volume now open, so it is replaced by the real id for the
    // search below. With volume 12 open, -3 becomes 12, while 0 and -2 stay as they are and count
    // as no volume.
    const int target = a.ref_volume_id == -3 ? f.volume_id : a.ref_volume_id;

    sheet_choice& choice = sheet_choice_state();
    choice.filter.clear();
    choice.with_marks = false;
    // ChangeValue sends no text event. SetValue would, and OnAnnotLink_FilterText would refill the
    // sheets before the volume is known.
    if (auto* filter = ui_control<wxTextCtrl>(dialog, "link_filter"))
        filter->ChangeValue(wxString());
    if (auto* marks = ui_control<wxCheckBox>(dialog, "link_with_meas"))
        marks->SetValue(false);

    int volume = -1;
    // The volume list is built once while the annotation window stays open.
    bool& volumes_loaded = link_volumes_loaded();
    // The list is used again only if the annotation window is open, the volume table is the very
    // one it was built from, and it has rows.
    if (!s.annotation_window_open || !f.tmp_volumes || f.tmp_volumes != link_volumes_table() ||
        volumes->GetItemCount() == 0)
        volumes_loaded = false;
    if (!volumes_loaded) {
        volume = sheet_choice_load_volumes(frame, volumes, false, dialog);
        if (volume < 0) {
            // No dialog was shown, so no link step ended: the window comes
            // back and nothing follows it.
            show_annotation_again(frame);
            return false;
        }
        volumes_loaded = true;
        // Noted after the load, so that the next opening compares against the table these rows
        // came from.
        link_volumes_table() = f.tmp_volumes;
        sheet_choice_forget();
    } else if (is_new || target <= 0) {
        // `volume` is an index into tmp_volumes, not an id. It becomes -1 when the list has no row
        // for the open volume.
        volume = sheet_choice_select_data(volumes, f.volume_index) ? f.volume_index : -1;
    }
    if (!is_new && target > 0) {
        volume = -1;
        // Clears the selection before the search. If the linked volume isn't found, no row stays
        // selected and `volume` stays -1, so the two agree.
        sheet_choice_select_none(volumes);
        for (int i = 0; f.tmp_volumes && i < f.tmp_volume_ct; i++)
            if (f.tmp_volumes[i].volume_id == target && sheet_choice_select_data(volumes, i)) {
                volume = i;
                break;
            }
    }
    // The filter was cleared: the list is refilled, rows follow the table.
    sheet_choice_fill(frame, volume, sheets, std::string(current_suffix().utf8_str()), dialog);
    reset_preview(frame, dialog);

    const sheet_choice& listed = sheet_choice_state();
    // An index into the listed sheets, -1 for none. An edited link looks for its own sheet and
    // gets no other suggestion if that one isn't listed; otherwise link_default_sheet proposes one
    // from the store and the sheet on view.
    int sheet_row = -1;
    if (!is_new && a.ref_sheet_id > 0) {
        for (int i = 0; i < listed.count; i++)
            if (listed.sheets[i].sheet_id == a.ref_sheet_id)
                sheet_row = i;
    } else if (volume >= 0 && listed.count > 0) {
        sheet_row = link_default_sheet(meas_modify__current_store(&vec), listed.sheets,
                                       listed.count, volume == f.volume_index, f.volume_id,
                                       frame->view.sheet_index);
    }
    if (sheet_row >= 0 && sheet_choice_select_data(sheets, sheet_row)) {
        sheet_chosen(frame, dialog);
        enable(dialog, "link_save", true);
    }

    // The field can show just one plain address. With several, or with a description on the list
    // or the entry, it stays empty, since this dialog has no place for them.
    const bool single = a.ref_url_count == 1 && a.ref_urls && !a.ref_url_desc[0] &&
                        !a.ref_urls[0].desc[0];
    if (auto* url = ui_control<wxTextCtrl>(dialog, "link_url"))
        url->ChangeValue(single ? wxString::FromUTF8(a.ref_urls[0].url) : wxString());

    const int chosen = link_initial_option(option, is_new, a);
    // SetSelection sends no radio box event, so OnAnnotLink_Option doesn't run and the controls
    // have to be set here.
    if (auto* box = ui_control<wxRadioBox>(dialog, "link_option"))
        box->SetSelection(chosen);
    const bool sheet_option = chosen == 1;
    for (const char* name : {"link_volumes", "link_sheets", "link_preview"})
        enable(dialog, name, sheet_option);
    enable(dialog, "link_url_label", !sheet_option);
    enable(dialog, "link_url", !sheet_option);

    util_wx_fit_xrc_bitmap(1, "ID_close_annot_link", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
    return true;
}

void KendavorFrame::OnAnnotLink_VolumesSelected(wxListEvent&)
{
    // Selections that occur while a list is being filled are ignored; otherwise refresh_sheets
    // would start another fill inside the running one.
    if (sheet_choice_state().filling)
        return;
    if (wxWindow* dialog = measure_window(this, link_dialog))
        refresh_sheets(this, dialog);
}

void KendavorFrame::OnAnnotLink_SheetsSelected(wxListEvent&)
{
    if (sheet_choice_state().filling)
        return;
    if (wxWindow* dialog = measure_window(this, link_dialog))
        sheet_chosen(this, dialog);
}

void KendavorFrame::OnAnnotLink_FilterText(wxCommandEvent&)
{
    wxWindow* dialog = measure_window(this, link_dialog);
    auto* field = ui_control<wxTextCtrl>(dialog, "link_filter");
    if (!field)
        return;
    // The filter goes into the shared state first, because refresh_sheets passes no filter of its
    // own.
    sheet_choice_state().filter = link_text_cut(std::string(field->GetValue().utf8_str()), 40);
    refresh_sheets(this, dialog);
}

void KendavorFrame::OnAnnotLink_WithMeas(wxCommandEvent& event)
{
    sheet_choice_state().with_marks = event.IsChecked();
    if (wxWindow* dialog = measure_window(this, link_dialog))
        refresh_sheets(this, dialog);
}

void KendavorFrame::OnAnnotLink_Option(wxCommandEvent&)
{
    wxWindow* dialog = measure_window(this, link_dialog);
    const int option = selected_option(dialog);
    if (option == 3) {
        // Option 3 has its own dialog, so this one ends at once. The code must equal the one
        // tested in OnAnnotLink_ModalClose, which then opens the list dialog.
        measure_end_dialog(this, link_dialog, -31828);
        return;
    }
    apply_option(this, dialog, option);
}

void KendavorFrame::OnAnnotLink_UrlText(wxCommandEvent&)
{
    wxWindow* dialog = measure_window(this, link_dialog);
    auto* field = ui_control<wxTextCtrl>(dialog, "link_url");
    // Typing turns Save on or off only under the web address option. Here any text will do; its
    // form is checked when Save is pressed.
    if (field && selected_option(dialog) == 2)
        enable(dialog, "link_save", !field->GetValue().empty());
}

// Checks a web address while the dialog is still open, so that a refused one can be corrected in
// place. The other options end the dialog without a check here.
void KendavorFrame::OnAnnotLink_Save(wxCommandEvent&)
{
    wxWindow* dialog = measure_window(this, link_dialog);
    auto* field = ui_control<wxTextCtrl>(dialog, "link_url");
    // A stored address runs in the browser of whoever follows the link.
    if (field && selected_option(dialog) == 2 &&
        !link_url_acceptable(link_text_cut(std::string(field->GetValue().utf8_str()),
                                           VS_URL_SIZE - 1)
                                 .c_str())) {
        MessageBox_replace(wxGetTranslation(link_url_refused_text),
                           wxString::FromUTF8(app_title(session_info.organizer_mode, nullptr)),
                           wxOK | wxICON_INFORMATION, dialog);
        return;
    }
    measure_end_dialog(this, link_dialog, wxID_OK);
}

void KendavorFrame::OnAnnotLink_Close(wxCommandEvent&)
{
    measure_end_dialog(this, link_dialog, wxID_CANCEL);
}

// Turns the return code and the chosen option into the annotation's link fields. Cancel leaves
// them alone and goes back to the annotation window, the switch to the list dialog leaves them
// alone too, and a completed choice ends in annot_link_store.
void KendavorFrame::OnAnnotLink_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    if (!dialog)
        return;
    const int code = dialog->GetReturnCode();
    if (code == wxID_CANCEL) {
        if (session_info.annotation_window_open)
            trace(this, __LINE__, "cancel link dlg");
        back_to_annotation(this);
        return;
    }
    if (code == -31828) {
        // Delayed until this close event is done, so that the second dialog doesn't open while the
        // first is still closing. The annotation window isn't brought back in between.
        CallAfter([this] { m_run_annot_multilink_dlg(this); });
        return;
    }
    annot& a = vector.annot;
    const int option = selected_option(dialog);
    if (option == 2) {
        auto* field = ui_control<wxTextCtrl>(dialog, "link_url");
        const std::string text = link_text_cut(
            field ? std::string(field->GetValue().utf8_str()) : std::string(), VS_URL_SIZE - 1);
        // An existing block is used again and only its first entry is overwritten. A new one comes
        // from calloc because drop_urls releases it with free.
        if (!a.ref_urls)
            a.ref_urls = (ref_url*)calloc(1, sizeof(ref_url));
        if (!a.ref_urls)
            return;
        // The cut to VS_URL_SIZE - 1 leaves room for the closing zero, which the + 1 copies along.
        memcpy(a.ref_urls[0].url, text.c_str(), text.size() + 1);
        a.ref_urls[0].desc[0] = 0;
        a.ref_url_count = 1;
        // An annotation links either to an address or to a sheet, so the sheet fields are cleared
        // here, just as the other options drop the addresses.
        a.ref_volume_id = a.ref_sheet_id = 0;
        a.ref_preview = 0;
        a.ref_url_desc[0] = 0;
    } else {
        drop_urls(a);
        if (option == 0) {
            a.ref_volume_id = a.ref_sheet_id = 0;
            a.ref_preview = 0;
        } else if (option == 4) {
            a.ref_preview = 0;
            // Option 4 is stored as -2 in both fields. Being below zero, it matches neither a
            // volume nor a sheet when the dialog is opened again.
            a.ref_volume_id = a.ref_sheet_id = -2;
        } else {
            const int volume = (int)sheet_choice_selected_data(
                ui_control<wxListCtrl>(dialog, "link_volumes"));
            const int sheet = (int)sheet_choice_selected_data(
                ui_control<wxListCtrl>(dialog, "link_sheets"));
            const sheet_choice& listed = sheet_choice_state();
            // Tested again at the close, because Save can be on with the sheet on view selected:
            // apply_option asks only whether some row is selected.
            if (sheet_choice_is_current(this, volume, sheet)) {
                wxWindow* parent = measure_window(this, "WIN_Annotation");
                MessageBox_replace(wxGetTranslation("You can't link to the same sheet."),
                                   wxString::FromUTF8(app_title(session_info.organizer_mode, nullptr)),
                                   wxOK | wxICON_INFORMATION, parent ? parent : this);
                if (session_info.annotation_window_open)
                    CallAfter([this] { m_run_annot_link_dlg(this, 1); });
                return;
            }
            // Both values are indexes, into tmp_volumes and into the listed sheets. Outside those
            // ranges, or at -1 for no selection, nothing is stored.
            if (volume < 0 || volume >= frame_info.tmp_volume_ct || sheet < 0 ||
                sheet >= listed.count)
                return;
            // The open volume is stored as -3 rather than by its id; m_run_annot_link_dlg turns it
            // back into the id. With volume_index 4, choosing row data 4 stores -3, and 2 stores
            // the id of tmp_volumes[2].
            a.ref_volume_id =
                volume == frame_info.volume_index ? -3 : frame_info.tmp_volumes[volume].volume_id;
            a.ref_sheet_id = listed.sheets[sheet].sheet_id;
            a.ref_preview = 1;
        }
    }
    annot_link_store(this, option);
}
