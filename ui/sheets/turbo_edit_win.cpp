// The Zizar Avir window: the shown sheet's name typed over and saved with
// Enter or Tab, which shows the next sheet, so that a plan set is named in
// one pass; stepping back and forth, repeating the prior name, rotating
// the sheet and copying its rotation to the following sheets, and handing
// over to Turbo Review and Auto-Type. Every way out saves the typed name.
#include "ui/sheets/turbo_edit.h"

#include "app/window_position_savers.h"
#include "app/kendavor_dialog.h"
#include "app/bridge_session.h"
#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "app/window_position.h"
#include "app/feature_windows.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_session_state.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_change.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "ui/items/item_controls.h"
#include "ui/measure/measure_help.h"
#include "ui/sheets/sheet_steps.h"
#include "ui/sheets/turbo_names.h"
#include "ui/sheets/turbo_rules.h"
#include "volume/loaded_sheets.h"
#include "volume/volume_auto.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <algorithm>
#include <cstdio>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

// Lets the user name the sheets of a volume one after another, saving each typed name before
// another sheet is shown. Moves between sheets go through turbo_save and then show_sheet, whose
// after-sheet-set steps are meant to bring the window up to date through setup_turbo_dlg. The name
// field, the view's sheet_desc and the session's turbo_edit_open and turbo_select_text are the
// state the handlers share. m_close_turbo_edit is the common way out: it saves while the window is
// still visible, and the handlers that hand over to Review or Auto-Type call it first.
const char* const TURBO_LEFT_KEY = "/UserPreferences/TurboWindow/Left";
const char* const TURBO_TOP_KEY = "/UserPreferences/TurboWindow/Top";

namespace {

const char* const SELECT_TEXT_KEY = "/UserPreferences/TurboSelectText";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

// Null when the window has no such control, so callers test the result before using it.
wxTextCtrl* name_field(KendavorFrame* frame)
{
    return ui_control<wxTextCtrl>(frame->WIN_TurboEdit, "ID_turbo_sheet_name");
}

// Puts `name` into the field without a text event, with the focus, the
// insertion point at the end and, with Select Text, the whole name chosen.
void show_name(KendavorFrame* frame, const wxString& name)
{
    item_set_text_quiet(frame->WIN_TurboEdit, "ID_turbo_sheet_name", name);
    wxTextCtrl* field = name_field(frame);
    if (!field)
        return;
    field->SetFocus();
    field->SetInsertionPointEnd();
    if (frame->session_info.turbo_select_text)
        field->SelectAll();
}

// Counted from 0, and negative when no sheet is shown; callers check for that before they use it
// as an index.
int shown_sheet(KendavorFrame* frame)
{
    return frame->view.sheet_index;
}

// With 5 sheets, indexes 0 to 3 have a next sheet and 4 has none; a negative index has none
// either.
bool has_next(KendavorFrame* frame)
{
    const int i = shown_sheet(frame);
    return i >= 0 && i < frame->frame_info.sheet_ct - 1;
}

// Shows sheet `index` keeping the view's zoom and place on the sheet.
void show_sheet(KendavorFrame* frame, int index)
{
    view* v = &frame->view;
    // Zoom and pan are copied out first, because volume_sheet__set receives the same view it is
    // about to change.
    init_view initial{v->xform.zoom, v->xform.pan_x, v->xform.pan_y};
    volume_sheet__set(&frame->session_info, 0, &frame->frame_info, v, &frame->vector, index,
                      frame->vector.current_phase, &initial);
    m_after_sheet_set(frame);
}

void clear_regions(KendavorFrame* frame)
{
    // The sheet is redrawn only when there were regions to clear.
    if (volume_auto__clear_rects(&frame->session_info, &frame->frame_info, &frame->vector))
        image__refresh(&frame->session_info, &frame->frame_info, &frame->view, nullptr, 1);
}

void rotate(KendavorFrame* frame, bool clockwise)
{
    session_info* s = &frame->session_info;
    view* v = &frame->view;
    if (shown_sheet(frame) < 0)
        return;
    // The order matters: the grid is turned, then the view, and only then is xform.rotation read
    // to be stored and passed on to the measurements. Storing earlier would save the old rotation.
    vector_grid__rotate(&frame->vector);
    image_rotate_flag(s, &frame->frame_info, v, &frame->vector, false, clockwise);
    volume_store_rotate_flag(s, &frame->frame_info, v, v->xform.rotation, 0, 0,
                             frame->WIN_TurboEdit);
    vector__sync_rotation(v, &frame->vector);
}

void save_rotation(KendavorFrame* frame, bool every_other)
{
    session_info* s = &frame->session_info;
    view* v = &frame->view;
    // On the last sheet there are no following sheets to copy the rotation to, so nothing is
    // stored and no message appears.
    if (!has_next(frame))
        return;
    // Unlike the call in rotate, this one passes 1 for the argument after the rotation, which
    // makes it the copying form. The success message depends on its result; the window is passed
    // along as the parent.
    if (volume_store_rotate_flag(s, &frame->frame_info, v, v->xform.rotation, 1, every_other ? 1 : 0,
                                 frame->WIN_TurboEdit))
        MessageBox_replace(wxGetTranslation("Rotation saved successfully.").utf8_str(),
                           app_title(s->organizer_mode, nullptr), MB_OK | MB_ICON_INFORMATION,
                           frame->WIN_TurboEdit);
}

// The window's size: its manifest size as a floor, never below what its
// controls need.
void fit_window(wxWindow* window)
{
    const wxSize floor = window->ConvertDialogToPixels(wxSize(370, 108));
    // The old minimum has to go first: GetBestSize never reports less than the minimum size, so
    // the size set at an earlier opening would otherwise count as needed.
    window->SetMinSize(wxDefaultSize);
    const wxSize best = window->GetBestSize();
    // Width and height are chosen separately: a floor of 600 by 200 and a best size of 640 by 180
    // give 640 by 200.
    const wxSize size(std::max(floor.x, best.x), std::max(floor.y, best.y));
    window->SetMinSize(size);
    window->SetSize(size);
    window->Layout();
}

} // namespace

namespace {

// A check-in closes the window (saving the typed name) while the project
// is still open.
void close_turbo_edit_for_checkin(frame_info* f)
{
    // A window of another class casts to null, which m_close_turbo_edit accepts.
    m_close_turbo_edit(dynamic_cast<KendavorFrame*>(f->window));
}

} // namespace

void m_open_turbo_edit(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* window = frame->WIN_TurboEdit;
    trace(s, __LINE__, "top of m_open_turbo_edit");
    if (!window)
        return;
    // Registered at every opening, before the user can type, so that a check-in finds a way to
    // save the name.
    project_checkin_set_window_closer(close_turbo_edit_for_checkin);
    fit_window(window);
    int x = 0, y = 0;
    // x and y receive the chosen place and are compared with the real one once the window is
    // shown.
    tool_window_open_position(frame, window, s->config, TURBO_LEFT_KEY, TURBO_TOP_KEY, &x, &y);
    trace(s, __LINE__, "calling setup_turbo_dlg");
    setup_turbo_dlg(frame);
    for (const char* name : {"ID_TurboPrior", "ID_TurboNext", "ID_turbo_rot_left",
                             "ID_turbo_rot_right", "ID_turbo_edit_help", "ID_close_turbo_edit"})
        util_wx_fit_xrc_bitmap(1, name, window);
    window->Show();
    // Showing a window can shift it on some platforms, so the position is checked afterwards and
    // set again if it differs.
    if (window->GetPosition() != wxPoint(x, y))
        window->Move(x, y);
    // m_close_turbo_edit returns at once while this is 0, so without it closing would save
    // nothing.
    s->turbo_edit_open = 1;
    // The name field takes the keys at once.
    if (wxTextCtrl* field = name_field(frame))
        field->SetFocus();
}

void setup_turbo_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* w = frame->WIN_TurboEdit;
    trace(s, __LINE__, "top of setup_turbo_dlg");
    // Basic mode has no Auto-Type: the button is disabled and Resume is hidden.
    if (s->basic_mode) {
        item_show(w, "ID_AutoType_Resume", false);
        item_enable(w, "ID_AutoType", false);
    } else {
        item_enable(w, "ID_AutoType", true);
        // Regions still drawn mean an Auto-Type run can be taken up again, so Resume appears and
        // the main button offers a restart instead.
        const bool regions = vector_select__region_count(&frame->vector) > 0;
        item_set_label(w, "ID_AutoType",
                       wxGetTranslation(regions ? "Auto Restart" : "Auto-Type"));
        item_show(w, "ID_AutoType_Resume", regions);
    }
    if (!frame->view.sheet_desc[0]) {
        item_set_text_quiet(w, "ID_turbo_sheet_name", wxString());
        w->Layout();
        return;
    }
    // Read from the config on every fill, which is why OnTurbo_SelectText has to write the key at
    // once; otherwise the next sheet would bring back the old choice.
    unsigned char select_text = 0;
    util_wx_config_read_bool(s->config, SELECT_TEXT_KEY, &select_text, 0);
    s->turbo_select_text = select_text;
    if (auto* box = ui_control<wxCheckBox>(w, "ID_select_text"))
        box->SetValue(select_text != 0);
    // Comes after turbo_select_text is set, because show_name reads it to decide whether to select
    // the name.
    show_name(frame, wxString::FromUTF8(frame->view.sheet_desc));
    const int i = shown_sheet(frame);
    const int count = frame->frame_info.sheet_ct;
    // False on the last sheet; with 12 sheets, index 10 still has a next one and 11 does not.
    bool next = i < count - 1;
    // A project link's two-layer sheet keeps its own rotation.
    const bool rotations = next && !(s->kdv_loaded > 0 && frame->view.images.color_image &&
                                     frame->view.images.mono_image);
    item_enable(w, "ID_TurboNext", next);
    item_enable(w, "ID_SaveRotation", rotations);
    item_enable(w, "ID_SaveRotation_alt", rotations);
    item_enable(w, "ID_TurboPrior", i > 0);
    item_enable(w, "ID_repeat", i > 0);
    char text[64];
    // The index counts from 0 and the label from 1, so index 0 of 12 reads "Sheet 1 of 12". A
    // longer translation is cut to fit the buffer.
    snprintf(text, sizeof text, wxGetTranslation("Sheet %d of %d").utf8_str(), i + 1, count);
    item_set_label(w, "ID_sheet_display", wxString::FromUTF8(text));
    w->Layout();
}

void m_close_turbo_edit(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    // Makes a second close harmless, for example a check-in after the user has closed the window.
    if (!s->turbo_edit_open)
        return;
    wxWindow* window = frame->WIN_TurboEdit.if_created();
    if (window && window->IsShown()) {
        // Saved before hiding and before the title is updated, so the title is built after the new
        // name was handed over.
        turbo_save(s, &frame->frame_info, &frame->view, window);
        update_window_title(s, &frame->frame_info, &frame->view, 0);
        window->Hide();
    }
    // Cleared even when the window was already hidden or never created, so the flag cannot stay
    // set.
    s->turbo_edit_open = 0;
    // Gives the keys back to the drawing area once the name field is gone.
    if (frame->frame_info.canvas)
        frame->frame_info.canvas->SetFocus();
}

void m_turbo_edit_sheet_changed(KendavorFrame* frame)
{
    // if_created is tested first, so a change of sheet does nothing while the window has not been
    // made.
    if (frame->WIN_TurboEdit.if_created() && frame->WIN_TurboEdit->IsShown())
        setup_turbo_dlg(frame);
}

void m_turbo_save_position(KendavorFrame* frame)
{
    wxWindow* window = frame->WIN_TurboEdit.if_created();
    // With no window there is no position to save, and the stored one stays as it is.
    if (!window)
        return;
    const wxPoint at = window->GetPosition();
    wxConfigBase* config = frame->session_info.config;
    util_wx_config_write_int(config, TURBO_LEFT_KEY, at.x);
    util_wx_config_write_int(config, TURBO_TOP_KEY, at.y);
    util_wx_config_flush(config);
}

void m_turbo_save_next(KendavorFrame* frame)
{
    // Callers check has_next first; there is no range test here. The index is taken before the
    // save, so the step starts from the sheet whose name was typed.
    const int next = shown_sheet(frame) + 1;
    turbo_save(&frame->session_info, &frame->frame_info, &frame->view, frame->WIN_TurboEdit);
    show_sheet(frame, next);
}

void KendavorFrame::OnTurbo_NameText(wxCommandEvent&)
{
    const std::string typed = item_text(WIN_TurboEdit, "ID_turbo_sheet_name");
    // Enter and Tab arrive as characters in the text, and either one means the name is finished.
    // Ordinary typing returns here and is not saved yet.
    if (typed.find_first_of("\n\t") == std::string::npos)
        return;
    const std::string clean = turbo_clean_text(typed, view.sheet_desc);
    // Set without a text event, or the change would call this handler again.
    item_set_text_quiet(WIN_TurboEdit, "ID_turbo_sheet_name", wxString::FromUTF8(clean));
    if (wxTextCtrl* field = name_field(this))
        field->SetInsertionPointEnd();
    // On the last sheet the name waits for the window to close.
    if (has_next(this))
        m_turbo_save_next(this);
}

void KendavorFrame::OnTurbo_Next(wxCommandEvent&)
{
    const std::string typed = item_text(WIN_TurboEdit, "ID_turbo_sheet_name");
    const std::string trimmed = turbo_clean_text(typed, std::string());
    // An empty name stops the step and the sheet stays. A name that cleaning has changed goes back
    // into the field first, because turbo_save is given the window and not the text.
    if (trimmed.empty() || trimmed != typed) {
        if (trimmed.empty())
            return;
        item_set_text_quiet(WIN_TurboEdit, "ID_turbo_sheet_name", wxString::FromUTF8(trimmed));
    }
    if (has_next(this))
        m_turbo_save_next(this);
}

void KendavorFrame::OnTurbo_Prior(wxCommandEvent&)
{
    const int i = shown_sheet(this);
    // Covers both the first sheet and no sheet shown, so i - 1 below is never negative.
    if (i <= 0)
        return;
    // Unlike OnTurbo_Next, this saves without first checking for an empty name.
    turbo_save(&session_info, &frame_info, &view, WIN_TurboEdit);
    show_sheet(this, i - 1);
}

void KendavorFrame::OnTurbo_Repeat(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTurbo_Repeat");
    const int i = shown_sheet(this);
    int count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(&session_info, &frame_info, &count);
    // Needs a prior sheet that lies within the loaded records: with index 3 shown, record 2 is
    // read, so count must be at least 3.
    if (i < 1 || !sheets || i - 1 >= count)
        return;
    // Only fills the field; the repeated name is saved when the user moves on or closes the
    // window.
    show_name(this, wxString::FromUTF8(sheets[i - 1].description));
}

void KendavorFrame::OnTurbo_SelectText(wxCommandEvent&)
{
    auto* box = ui_control<wxCheckBox>(WIN_TurboEdit, "ID_select_text");
    session_info.turbo_select_text = box && box->GetValue();
    // Clicking the check box took the focus, so it returns to the name field and the new choice
    // shows there at once.
    if (wxTextCtrl* field = name_field(this)) {
        field->SetFocus();
        if (session_info.turbo_select_text)
            field->SelectAll();
        else
            field->SetInsertionPointEnd();
    }
    util_wx_config_write_int(session_info.config, SELECT_TEXT_KEY,
                             session_info.turbo_select_text);
    util_wx_config_flush(session_info.config);
}

void KendavorFrame::OnTurbo_RotLeft(wxCommandEvent&)
{
    rotate(this, false);
}

void KendavorFrame::OnTurbo_RotRight(wxCommandEvent&)
{
    rotate(this, true);
}

void KendavorFrame::OnTurbo_SaveRotation(wxCommandEvent&)
{
    // Passes false for every_other; the Alt handler below differs only in passing true.
    save_rotation(this, false);
}

void KendavorFrame::OnTurbo_SaveRotationAlt(wxCommandEvent&)
{
    save_rotation(this, true);
}

void KendavorFrame::OnTurbo_Review(wxCommandEvent&)
{
    // Closing comes first so that the typed name is saved before Review opens, and the regions are
    // cleared in between.
    m_close_turbo_edit(this);
    clear_regions(this);
    m_open_turbo_review(this);
}

void KendavorFrame::OnTurbo_AutoType(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTurbo_AutoType");
    // The order counts: the name is saved, the other tool windows close, measuring stops and old
    // regions go, and only then does a new run start without resuming.
    m_close_turbo_edit(this);
    m_modeless_close_all(false, false);
    vector__measure_off(&session_info, &frame_info, &view, &vector, false, false);
    clear_regions(this);
    m_start_autotype(this, false);
}

void KendavorFrame::OnTurbo_AutoTypeResume(wxCommandEvent&)
{
    // The regions are deliberately not cleared here, since resuming works with those already
    // drawn.
    m_close_turbo_edit(this);
    m_start_autotype(this, true);
}

void KendavorFrame::OnTurbo_Close(wxCommandEvent&)
{
    m_close_turbo_edit(this);
    // Closing by hand drops the regions, so Resume is not offered for them at the next opening.
    clear_regions(this);
}

void KendavorFrame::OnTurbo_Help(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnTurbo_Help");
    // Basic mode opens the same help topic with a mode parameter added.
    measure_help_open(&session_info, session_info.basic_mode
                                         ? "/help_topics/turboedit.php?mode=basic"
                                         : "/help_topics/turboedit.php");
}
