// The Sheet Options dialog (see sheet_options.h).
#include "ui/sheets/volume_rules.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/sheet_calls.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/file_cache_front.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_account.h"
#include "volume/volume_aux.h"
#include "volume/zad_store.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/radiobox.h>

namespace {

// Shows the session's sheet settings in a dialog and applies each change as soon as its control is
// used, so there is no confirming step and closing undoes nothing. m_sheet_options_dlg fills the
// controls from session_info; the handlers write back to the same fields. Numbering, dash, strip
// and DPI settings are also written to the config here, while no_kdi and plan_format are passed on
// through kds_set_specialty_options. The buttons that finish go through end_options, and the
// modal-close event then arranges the next step through the main timer.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog.cpp", line, REPORT_TRACE, text, nullptr);
}

// A missing check box counts as unchecked, so keep_flag would then store 0.
bool checked(KendavorFrame* frame, const char* name)
{
    auto* box = ui_control<wxCheckBox>(frame->DLG_SheetOptions, name);
    return box && box->GetValue();
}

void set_checked(wxWindow* dialog, const char* name, bool on)
{
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(on);
}

// A missing radio box gives 0, the same answer as its first button.
int chosen(KendavorFrame* frame, const char* name)
{
    auto* box = ui_control<wxRadioBox>(frame->DLG_SheetOptions, name);
    return box ? box->GetSelection() : 0;
}

void set_chosen(wxWindow* dialog, const char* name, int choice)
{
    auto* box = ui_control<wxRadioBox>(dialog, name);
    // A choice outside the box's buttons, such as 3 with three buttons, is ignored and the box
    // keeps its present selection; SetSelection accepts existing indexes only.
    if (box && choice >= 0 && choice < (int)box->GetCount())
        box->SetSelection(choice);
}

// A check box's state into its session flag and its preference key.
void keep_flag(KendavorFrame* frame, const char* name, uint8_t* flag, const char* key)
{
    *flag = checked(frame, name) ? 1 : 0;
    frame->session_info.config->Write(key, *flag != 0);
}

void end_options(KendavorFrame* frame)
{
    // EndModal is valid only while the dialog runs modally, so the test also makes a repeated call
    // do nothing.
    if (frame->DLG_SheetOptions->IsModal())
        frame->DLG_SheetOptions->EndModal(wxID_CANCEL);
}

} // namespace

void m_sheet_options_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* d = frame->DLG_SheetOptions;
    item_enable(d, "auto_number_volumes", true);
    set_checked(d, "auto_number_volumes", s->auto_number_volumes != 0);
    set_checked(d, "auto_insert_dash", s->auto_insert_dash != 0);
    set_checked(d, "import_strip_num", s->import_strip_num != 0);
    set_checked(d, "import_no_kdi", s->no_kdi != 0);
    // The session holds a resolution and a flag, but the dialog has one row of buttons; this folds
    // the two into an index, and OnSheetOptions_DPI goes the other way.
    set_chosen(d, "import_dpi", sheet_options__dpi_choice(s->import_dpi, s->import_ask_dpi != 0));
    set_chosen(d, "import_format", s->plan_format);
    util_wx_fit_xrc_bitmap(1, "ID_close_sheet_options", d);
    d->Centre(wxBOTH);
    // Work that must follow the closing belongs in OnSheetOptions_ModalClose, because on some
    // platforms this call returns while the dialog is still open.
    frame->DLG_SheetOptions->ShowWindowModal();
}

void KendavorFrame::OnSheetOptions_AutoNumber(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_AutoNumber");
    keep_flag(this, "auto_number_volumes", &session_info.auto_number_volumes,
              "/UserPreferences/AutoNumberVolumes");
}

void KendavorFrame::OnSheetOptions_InsertDash(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_InsertDash");
    keep_flag(this, "auto_insert_dash", &session_info.auto_insert_dash,
              "/UserPreferences/AutoInsertDash");
}

void KendavorFrame::OnSheetOptions_StripNum(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_StripNum");
    keep_flag(this, "import_strip_num", &session_info.import_strip_num,
              "/UserPreferences/ImportStripNum");
}

void KendavorFrame::OnSheetOptions_DPI(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_DPI");
    const int choice = chosen(this, "import_dpi");
    // Both locals start from the session's values, so anything sheet_options__apply_dpi leaves
    // alone is stored back unchanged.
    int dpi = session_info.import_dpi;
    bool max_300 = session_info.import_ask_dpi != 0;
    sheet_options__apply_dpi(choice, &dpi, &max_300);
    session_info.import_dpi = dpi;
    session_info.import_ask_dpi = max_300 ? 1 : 0;
    // The key holds the button's index, not the resolution: the third button is saved as 2.
    // Reordering the buttons would change what saved settings mean.
    util_wx_config_write_int(session_info.config, "/UserPreferences/ImportDPI", choice);
}

void KendavorFrame::OnSheetOptions_NoKdi(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_NoKdi");
    // Set before the call below, which receives the session and not the new value.
    session_info.no_kdi = checked(this, "import_no_kdi") ? 1 : 0;
    kds_set_specialty_options(&session_info, DLG_SheetOptions);
}

void KendavorFrame::OnSheetOptions_Format(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_Format");
    session_info.plan_format = chosen(this, "import_format");
    kds_set_specialty_options(&session_info, DLG_SheetOptions);
}

void KendavorFrame::OnSheetOptions_UpdateNumbers(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_UpdateNumbers");
    // Numbered by the stored order, whatever the table held before.
    if (volume_aux__load_volume_list(&session_info, &frame_info, &view, &vector, DLG_SheetOptions))
        volume_number_update_all(&session_info, &frame_info, DLG_SheetOptions);
    // Reached after a failed load too; the dialog then closes without any renumbering.
    end_options(this);
}

void KendavorFrame::OnSheetOptions_EmptyCache(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_EmptyCache");
    volume_cache__clear_disk(&session_info);
    // cache_cleared is read after the disk cache was cleared, so this call gets the value as it
    // stands then.
    volume_zad__delete_old_reduced(&session_info.project, session_info.cache_cleared);
    end_options(this);
}

void KendavorFrame::OnSheetOptions_Continue(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_Continue");
    end_options(this);
}

void KendavorFrame::OnSheetOptions_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSheetOptions_Close");
    end_options(this);
}

void KendavorFrame::OnSheetOptions_ModalClose(wxWindowModalDialogEvent&)
{
    ::session_info* s = &session_info;
    // Without a local projects path no sheet selection is scheduled.
    if (!s->local_projects_path[0])
        return;
    trace(s, __LINE__, "top: OnSheetOptions_ModalClose");
    // Deferred so that the selection starts from the timer, after this close event has been
    // handled.
    main_timer_defer(s, &s->pending_select_sheet, 250);
}
