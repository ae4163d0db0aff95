// The Print dialog: opened by the toolbar's Print, its printer, area and
// scale settings, and what its buttons start when it closes.
#include "ui/print/wx/print_dialogs.h"

#include "app/browser_open.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_find.h"
#include "app/feature_windows.h"
#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_geometry.h"
#include "ui/measure/measure_frame.h"
#include "ui/print/print_backend.h"
#include "ui/print/print_dialog_rules.h"
#include "ui/print/print_fit.h"
#include "ui/print/print_printers.h"
#include "ui/print/wx/print_page.h"
#include "volume/loaded_sheets.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

// Return code that OnPrint_Select hands to EndModal and OnPrint_ModalClose tests; it must stay
// different from wxID_OK and wxID_CANCEL, which the same handler tells apart.
enum { PRINT_SELECT_SHEETS = -31825 };

template <class T>
T* print_control(KendavorFrame* frame, const char* name)
{
    return ui_find<T>(frame->DLG_Print, name, nullptr);
}

// A control that the dialog lacks is passed over.
void enable(KendavorFrame* frame, const char* name, bool on)
{
    if (wxWindow* control = print_control<wxWindow>(frame, name))
        control->Enable(on);
}

// Callers take a value below 2 as a sheet without a usable DPI and then let only scale choice 0
// print.
double sheet_dpi(KendavorFrame* frame)
{
    return frame->view.xform.dpi;
}

// The scale text and the two fit texts from the context.
void refresh_fit(KendavorFrame* frame)
{
    // Used without a null test, so callers must have checked that a print is in progress.
    print_info* info = frame->frame_info.print_ctx;
    char scale[100] = "", size[100] = "", verdict[100] = "";
    print_scale_text(info, &frame->view, scale, sizeof scale);
    print_fit_text(info, &frame->view, size, sizeof size, verdict, sizeof verdict);
    // A scale of 10,000 % or more is longer than typing allows: whole.
    util_wx_text_write(print_control<wxTextCtrl>(frame, "ID_print_scale"),
                       wxString::FromUTF8(scale), false);
    if (auto* label = print_control<wxStaticText>(frame, "image_size"))
        label->SetLabel(wxString::FromUTF8(size));
    if (auto* label = print_control<wxStaticText>(frame, "print_fit"))
        label->SetLabel(wxString::FromUTF8(verdict));
}

// While no printer is chosen, row 0 holds a placeholder and each printer sits one row below its
// place in `printer_list`. `none_entry` records that shift for OnPrint_PrinterChoice, which
// removes the row on the first real pick.
void fill_printer_choice(KendavorFrame* frame)
{
    print_info* info = frame->frame_info.print_ctx;
    auto* choice = print_control<wxChoice>(frame, "printer_choice");
    if (!choice)
        return;
    choice->Clear();
    info->none_entry = info->printer_name[0] ? 0 : 1;
    if (info->none_entry)
        choice->Append(wxGetTranslation("<None Selected>"));
    // Every printer is offered: a default printer past the first 20 must
    // be the entry the list shows as chosen.
    for (int k = 0; k < info->printer_list_count; ++k) {
        const char* name = info->printer_list[k].name;
        choice->Append(print_backend_is_file_destination(name)
                           ? wxGetTranslation(wxString::FromUTF8(name))
                           : wxString::FromUTF8(name));
    }
    choice->SetSelection(info->none_entry ? 0 : info->printer_index);
}

// Clearing the pointer matters as much as freeing: OnTBPrint refuses to start while it is set, and
// print_end uses null to see that nothing is left to end.
void release_context(KendavorFrame* frame)
{
    std::free(frame->frame_info.print_ctx);
    frame->frame_info.print_ctx = nullptr;
}

}  // namespace

void print_trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "print", line, REPORT_TRACE, text, nullptr);
}

bool print_has_sheet(KendavorFrame* frame)
{
    return image_is_loaded(&frame->view.images);
}

// The context is released last because closing the job and saving the settings both still take it.
// A second call finds null and does nothing.
void print_end(KendavorFrame* frame)
{
    print_info* info = frame->frame_info.print_ctx;
    if (!info)
        return;
    print_end_doc(frame->session_info.organizer_mode, info, frame);
    print_save_settings(&frame->session_info, info);
    release_context(frame);
}

void update_printer(KendavorFrame* frame)
{
    print_info* info = frame->frame_info.print_ctx;
    if (!info)
        return;
    auto* paper = print_control<wxStaticText>(frame, "paper_size");
    // Both a printer name and a paper text are needed; with either one empty, the print, setup and
    // sheet selection buttons all go off.
    if (info->printer_name[0] && info->paper_text[0]) {
        if (paper)
            paper->SetLabel(wxString::FromUTF8(info->paper_text));
        // `custom_scale` is a fraction, so the accepted range is 1 % to 800 %: 0.5 passes, 9 turns
        // the print button off. The range counts only while choice 3, the custom scale, is
        // selected.
        bool bad_custom = info->scale_choice == 3 &&
                          (info->custom_scale < 0.01 || info->custom_scale > 8);
        // A sheet without DPI has no printed size: only Fit to Page prints it.
        bool unsized = sheet_dpi(frame) < 2 && info->scale_choice != 0;
        enable(frame, "ID_print_now", !bad_custom && !unsized);
        enable(frame, "ID_print_setup", true);
        int sheets = 0;
        volume_sheet__loaded_sheets(&frame->session_info, &frame->frame_info, &sheets);
        enable(frame, "ID_print_select", sheets >= 2);
    } else {
        if (paper)
            paper->SetLabel(wxString());
        enable(frame, "ID_print_now", false);
        enable(frame, "ID_print_setup", false);
        enable(frame, "ID_print_select", false);
    }
    refresh_fit(frame);
}

// Builds the print context, fills the dialog from it and shows the dialog. The context outlives
// this handler: the dialog's other handlers work on it until OnPrint_ModalClose ends the print or
// passes it on to the sheet selection.
void KendavorFrame::OnTBPrint(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnTBPrint");
    if (!session_info.input_allowed)
        return;
    if (session_info.kdv_loaded > 0 && session_info.kdv_limited)
        return;
    // These two run before the sheet and context test, so they take effect even when no print
    // dialog opens.
    modeless_close_to_print();
    measure_off(this);
    if (!print_has_sheet(this) || frame_info.print_ctx)
        return;
    // Zeroed memory gives the fields a defined start, among them `keep_settings`, which this
    // handler raises only once the dialog is filled.
    print_info* info = static_cast<print_info*>(std::calloc(1, sizeof(print_info)));
    if (!info)
        return;
    frame_info.print_ctx = info;
    // Without a printer the context is released at once; if it stayed, the next click on Print
    // would be taken for a print already in progress.
    if (!print_get_info(&session_info, &frame_info, this)) {
        MessageBox_replace("No printers found.", "Kendavor", MB_OK | MB_ICON_INFORMATION, this);
        print_save_settings(&session_info, info);
        release_context(this);
        return;
    }
    fill_printer_choice(this);
    util_wx_text_limit(print_control<wxTextCtrl>(this, "ID_print_scale"), 6);

    auto* include = print_control<wxRadioBox>(this, "ID_print_include");
    const sheet_xform& xf = view.xform;
    // 1 prints the visible part, 0 the whole sheet. When the view already shows the whole sheet
    // the two would be the same, so row 1 of the radio box is disabled and row 0 selected.
    info->include_view = print_view_shows_whole_sheet(xf.pan_range_x, xf.pan_range_y) ? 0 : 1;
    if (include) {
        include->Enable(1, info->include_view == 1);
        include->SetSelection(info->include_view);
    }

    int saved = 2;
    util_wx_config_read_int(session_info.config, "/UserPreferences/Drawing_Print/Scale_Choice",
                            &saved, 2);
    // The saved choice is only a proposal; the sheet's DPI is weighed in before it becomes the
    // selected one.
    info->scale_choice = print_initial_scale_choice(saved, sheet_dpi(this));
    if (auto* choice = print_control<wxRadioBox>(this, "ID_print_scale_choice"))
        choice->SetSelection(info->scale_choice);
    util_wx_config_read_double(session_info.config, "/UserPreferences/Drawing_Print/Custom_Scale",
                               &info->custom_scale, 1.0);

    // Has to follow the printer, scale choice and custom scale set above, since the print button's
    // state is worked out from all three.
    update_printer(this);
    // Stays 1 unless the dialog is cancelled; print_end then passes it on with the context when
    // the settings are saved.
    info->keep_settings = 1;
    if (auto* now = print_control<wxButton>(this, "ID_print_now"))
        now->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_print_help", DLG_Print);
    util_wx_fit_xrc_bitmap(1, "ID_close_print", DLG_Print);
    DLG_Print->Layout();
    DLG_Print->Fit();
    DLG_Print->Centre(wxBOTH);
    // Returns without waiting for the user; the result arrives later in OnPrint_ModalClose, so
    // nothing may release the context here.
    DLG_Print->ShowWindowModal();
}

void KendavorFrame::OnPrint_PrinterChoice(wxCommandEvent&)
{
    print_info* info = frame_info.print_ctx;
    auto* choice = print_control<wxChoice>(this, "printer_choice");
    if (!info || !choice || !print_has_sheet(this))
        return;
    int selection = choice->GetSelection();
    // Picking the placeholder itself changes nothing. Otherwise its row goes and the selection
    // moves up with the list: row 3 becomes row 2, which is also the index in `printer_list` that
    // print_load_settings needs.
    if (info->none_entry) {
        if (selection <= 0)
            return;
        info->none_entry = 0;
        choice->Delete(0);
        selection -= 1;
        choice->SetSelection(selection);
    }
    print_load_settings(&session_info, &frame_info, selection, DLG_Print);
    update_printer(this);
}

void KendavorFrame::OnPrint_Setup(wxCommandEvent&)
{
    if (!frame_info.print_ctx || !print_has_sheet(this))
        return;
    print_trace(this, __LINE__, "OnPrint_Setup");
    print_trace(this, __LINE__, "OnPrint_Setup, calling wxSafeYield");
    // Handles pending events before the setup starts, with input blocked for windows other than
    // DLG_Print. The `true` makes a nested yield return quietly.
    wxSafeYield(DLG_Print, true);
    print_trace(this, __LINE__, "OnPrint_Setup, back from wxSafeYield");
    print_user_setup(&session_info, &frame_info, DLG_Print);
    update_printer(this);
}

void KendavorFrame::OnPrint_Include(wxCommandEvent&)
{
    print_info* info = frame_info.print_ctx;
    auto* include = print_control<wxRadioBox>(this, "ID_print_include");
    if (!info || !include || !print_has_sheet(this))
        return;
    // No button depends on the included area, so refreshing the texts is enough.
    info->include_view = include->GetSelection() == 1 ? 1 : 0;
    refresh_fit(this);
}

void KendavorFrame::OnPrint_ScaleChoice(wxCommandEvent&)
{
    print_info* info = frame_info.print_ctx;
    auto* choice = print_control<wxRadioBox>(this, "ID_print_scale_choice");
    if (!info || !choice || !print_has_sheet(this))
        return;
    info->scale_choice = choice->GetSelection();
    refresh_fit(this);
    // Applies the `unsized` rule of update_printer as soon as the choice changes.
    if (sheet_dpi(this) < 2)
        enable(this, "ID_print_now", info->scale_choice == 0);
}

void KendavorFrame::OnPrint_Scale(wxCommandEvent&)
{
    print_info* info = frame_info.print_ctx;
    auto* text = print_control<wxTextCtrl>(this, "ID_print_scale");
    if (!info || !text || !print_has_sheet(this))
        return;
    // Cleared first so that text which cannot be read leaves 0, a value update_printer rejects as
    // below 0.01 under the custom choice.
    info->custom_scale = 0;
    double fraction = 0;
    if (print_parse_percent(text->GetValue().utf8_str(), &fraction)) {
        info->custom_scale = fraction;
        // The typed scale picks the matching radio entry. SetSelection raises no event, so
        // OnPrint_ScaleChoice does not run and rewrite the field under the user's typing.
        int32_t choice = print_choice_for_scale(fraction);
        if (choice != info->scale_choice) {
            info->scale_choice = choice;
            if (auto* box = print_control<wxRadioBox>(this, "ID_print_scale_choice"))
                box->SetSelection(choice);
        }
        info->scale = fraction;
        enable(this, "ID_print_now", sheet_dpi(this) >= 2);
    } else {
        enable(this, "ID_print_now", false);
    }
    // Updates the same two labels as refresh_fit but leaves the scale field alone; calling
    // refresh_fit would replace what the user is still typing.
    char size[100] = "", verdict[100] = "";
    print_fit_text(info, &view, size, sizeof size, verdict, sizeof verdict);
    if (auto* label = print_control<wxStaticText>(this, "image_size"))
        label->SetLabel(wxString::FromUTF8(size));
    if (auto* label = print_control<wxStaticText>(this, "print_fit"))
        label->SetLabel(wxString::FromUTF8(verdict));
}

void KendavorFrame::OnPrint_Help(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnPrint_Help");
    // Falls back to the application-wide configuration when the session has none; without a web
    // origin in it there is no page to open.
    wxConfigBase* config = session_info.config ? session_info.config : wxConfigBase::Get();
    wxString origin = config ? config->Read("/Server/WebOrigin", wxString()) : wxString();
    if (origin.empty())
        return;
    busy_cursor_scope busy;
    // The path goes through the translation too, so a language can point to its own help page.
    wxString url = origin + wxGetTranslation("/help_topics/print.php");
    if (session_info.basic_mode)
        url += "?mode=basic";
    browser_open_url(url.utf8_str());
}

void KendavorFrame::OnPrint_Now(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnPrint_Now");
    // Only closes the dialog; the printing is done in OnPrint_ModalClose, which receives this
    // code.
    DLG_Print->EndModal(wxID_OK);
}

void KendavorFrame::OnPrint_Select(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnPrint_Select");
    if (print_has_sheet(this))
        DLG_Print->EndModal(PRINT_SELECT_SHEETS);
}

void KendavorFrame::OnPrint_Close(wxCommandEvent&)
{
    print_trace(this, __LINE__, "OnPrint_Close");
    DLG_Print->EndModal(wxID_CANCEL);
}

// Decides by return code what follows the dialog. Sheet selection keeps the context and leaves
// early, OK prints and then ends the print, and Cancel or another code ends it without printing.
void KendavorFrame::OnPrint_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.running_marker[0])
        return;
    print_trace(this, __LINE__, "OnPrint_ModalClose");
    print_info* info = frame_info.print_ctx;
    if (!info)
        return;
    int code = event.GetReturnCode();
    // Must return before print_end: the sheet dialog continues the same print and needs its
    // context.
    if (code == PRINT_SELECT_SHEETS) {
        group_review__close_if_open(this);
        print_trace(this, __LINE__, "OnPrint_ModalClose");
        history_window_close(&session_info, &frame_info, &view, &vector);
        print_trace(this, __LINE__, "OnPrint_ModalClose");
        // The next dialog opens once this one's loop has ended.
        CallAfter([this] { print_sheets_open(this); });
        return;
    }
    if (code == wxID_CANCEL) {
        // Has to be cleared before print_end below, which saves the settings from this context.
        info->keep_settings = 0;
    } else if (code == wxID_OK) {
        print_trace(this, __LINE__, "calling vector_create__measure_off");
        measure_off(this);
        // The cursor and its flag go on and off together around print_sheet, which runs before
        // print_end because that call frees the context.
        bridge_busy_cursor_begin();
        frame_info.busy_cursor_on = 1;
        print_sheet(&session_info, &frame_info, &view, &vector, this);
        bridge_busy_cursor_end();
        frame_info.busy_cursor_on = 0;
    }
    print_end(this);
    print_trace(this, __LINE__, "OnPrint_ModalClose");
}

// Free-function form of the member OnTBPrint calls, for code that holds a frame pointer.
void modeless_close_to_print(KendavorFrame* frame)
{
    frame->modeless_close_to_print();
}
