// Turbo Review: the loaded volume's sheet names thirty to a page from the
// shown sheet, each as the automatic changes would make it; Approve All
// stores every row that differs and moves on a page, a row's Stop stores
// the rows above it and goes back to Zizar Avir on that row's sheet. The
// Auto-Change dialog over it sets the automatic changes.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_steps.h"
#include "ui/sheets/turbo_edit.h"
#include "ui/sheets/turbo_names.h"
#include "ui/sheets/turbo_rules.h"
#include "volume/volume_sheet_set.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

// Shows sheet names a page at a time in editable rows and stores the rows the user accepts. A row
// stands for the sheet at the view's index plus `turbo_review_offset` plus the row number, so the
// offset alone turns the page. Filling a page comes first and setting its buttons second, on
// opening, after Approve All and after new automatic changes. Both dialogs are window-modal, so
// what follows their end happens in the ModalClose handlers, which go by the return code.
enum { ROWS = 30 };

// These keys are read by read_options and written when the Auto-Change dialog is applied; both
// sides must use the same ones or a choice is lost at the next opening.
const char* const FIX_CASE_KEY = "/UserPreferences/TurboReviewAutoChange/FixCase";
const char* const DASH_SPACE_KEY = "/UserPreferences/TurboReviewAutoChange/DashToSpace";
const char* const UNDER_SPACE_KEY = "/UserPreferences/TurboReviewAutoChange/UnderScoreToSpace";
const char* const UNDER_DASH_KEY = "/UserPreferences/TurboReviewAutoChange/UnderScoreToDash";
const char* const REMOVE_SORT_KEY = "/UserPreferences/TurboReviewAutoChange/RemoveSort";

// The line is a parameter because __LINE__ written in here would give the same number for every
// caller.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

// Rows count from 0 in the code and from 1 in the control names: row 0 is "tr_text_1", row 29
// "tr_text_30".
std::string row_name(const char* family, int row)
{
    return family + std::to_string(row + 1);
}

// The sheet row `row` of the page shows, or an index past the volume.
int row_sheet(KendavorFrame* frame, int row)
{
    // With sheet 4 shown and an offset of 30, row 2 stands for sheet index 36.
    return frame->view.sheet_index + frame->session_info.turbo_review_offset + row;
}

// Sheet indexes rise with the row, so the rows that show a sheet are an unbroken run from the top.
// Loops may therefore stop at the first row that shows none.
bool row_shows_sheet(KendavorFrame* frame, int row)
{
    return frame->view.sheet_index >= 0 && row_sheet(frame, row) < frame->frame_info.sheet_ct;
}

std::string row_text(KendavorFrame* frame, int row)
{
    return item_text(frame->DLG_TurboReview, row_name("tr_text_", row).c_str());
}

// A dialog that is no longer modal is left alone, so EndModal is not called twice for one showing.
void end_review(KendavorFrame* frame, int code)
{
    if (frame->DLG_TurboReview->IsModal())
        frame->DLG_TurboReview->EndModal(code);
}

bool read_flag(session_info* s, const char* key, bool fallback)
{
    unsigned char value = 0;
    util_wx_config_read_bool(s->config, key, &value, fallback ? 1 : 0);
    return value != 0;
}

// Fix case is the only change that is on by default. Underscore to dash is forced off while
// underscore to blank is on, so the session holds at most one of the two.
void read_options(session_info* s)
{
    s->turbo_fix_case = read_flag(s, FIX_CASE_KEY, true);
    s->turbo_under_to_space = read_flag(s, UNDER_SPACE_KEY, false);
    s->turbo_under_to_dash = s->turbo_under_to_space ? 0 : read_flag(s, UNDER_DASH_KEY, false);
    s->turbo_dash_to_space = read_flag(s, DASH_SPACE_KEY, false);
    s->turbo_remove_sort = read_flag(s, REMOVE_SORT_KEY, false);
}

// Copies the session's flags into the plain struct, so that turbo_review_rewrite needs no session.
turbo_auto_changes options(const session_info* s)
{
    turbo_auto_changes c;
    c.fix_case = s->turbo_fix_case != 0;
    c.dash_to_space = s->turbo_dash_to_space != 0;
    c.under_to_space = s->turbo_under_to_space != 0;
    c.under_to_dash = s->turbo_under_to_dash != 0;
    c.remove_sort = s->turbo_remove_sort != 0;
    return c;
}

// Stores row `row`'s text when it differs from its sheet's stored name.
// False, after saying so, when the name was refused.
bool store_row(KendavorFrame* frame, int row)
{
    const int k = row_sheet(frame, row);
    std::string stored;
    turbo_stored_name(&frame->session_info, &frame->frame_info, k, &stored);
    const std::string text = row_text(frame, row);
    // The comparison is with the stored name, not with the text first shown, so a row the user
    // never touched is stored too when the automatic changes altered it. With only remove_sort on,
    // a stored "0001^Plan" shows as "Plan", differs, and is saved.
    if (text == stored)
        return true;
    // turbo_save_sheet cleans this copy, and a row of nothing but blanks comes out as the old
    // name.
    wxString name = wxString::FromUTF8(text.c_str());
    if (turbo_save_sheet(&frame->session_info, &frame->frame_info, &frame->view, k, name,
                         frame->DLG_TurboReview))
        return true;
    turbo_report_save_failure(frame->DLG_TurboReview, "Kendavor");
    return false;
}

// The Stop buttons and Approve All as the rows' texts allow.
void update_buttons(KendavorFrame* frame)
{
    // Only rows with a sheet are collected. On a page with 12 sheets the loop after this sets 12
    // Stop buttons, and the others stay as setup_turbo_review_dlg left them, disabled.
    std::vector<std::string> texts;
    for (int row = 0; row < ROWS && row_shows_sheet(frame, row); row++)
        texts.push_back(row_text(frame, row));
    bool approve = false;
    const std::vector<bool> stops = turbo_review_stops(texts, &approve);
    for (size_t row = 0; row < stops.size(); row++)
        item_enable(frame->DLG_TurboReview, row_name("tr_stop_", (int)row).c_str(), stops[row]);
    item_enable(frame->DLG_TurboReview, "tr_approve_all", approve);
}

// Every row is written, also those past the end of the volume, which are blanked and disabled so
// that nothing of the previous page remains. Stop is enabled here for each row with a sheet,
// whatever its text, so update_buttons has to follow.
void setup_turbo_review_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* d = frame->DLG_TurboReview;
    char text[64];
    snprintf(text, sizeof text, wxGetTranslation("Total Sheets: %d").utf8_str(),
             frame->frame_info.sheet_ct);
    item_set_label(d, "total_sheets", wxString::FromUTF8(text));
    const turbo_auto_changes changes = options(s);
    for (int row = 0; row < ROWS; row++) {
        const std::string pg = row_name("tr_pg_", row);
        const std::string field = row_name("tr_text_", row);
        const std::string stop = row_name("tr_stop_", row);
        const bool shows = row_shows_sheet(frame, row);
        std::string name;
        if (shows)
            turbo_stored_name(s, &frame->frame_info, row_sheet(frame, row), &name);
        // Sheet indexes start at 0 and the labels at 1.
        item_set_label(d, pg.c_str(),
                       shows ? wxString::FromUTF8(turbo_review_label(row_sheet(frame, row) + 1))
                             : wxString());
        // The rewritten name is only shown here; the store keeps the old one until Approve All or
        // a Stop lower down reaches the row.
        item_set_text_quiet(d, field.c_str(),
                            shows ? wxString::FromUTF8(turbo_review_rewrite(name, changes))
                                  : wxString());
        item_enable(d, field.c_str(), shows);
        item_enable(d, stop.c_str(), shows);
    }
    if (auto* first = ui_control<wxTextCtrl>(d, "tr_text_1")) {
        first->SetFocus();
        first->SetInsertionPointEnd();
    }
    d->Layout();
}

// A line break in the text serves as the Enter key: it is taken out again and the cursor goes on
// to the next row. Without one, only the buttons are brought up to date.
void m_turbo_review_text(KendavorFrame* frame, int row)
{
    wxWindow* d = frame->DLG_TurboReview;
    auto* field = ui_control<wxTextCtrl>(d, row_name("tr_text_", row).c_str());
    if (!field)
        return;
    // The cursor is read before the text is replaced, as setting a text control's value moves it.
    long point = field->GetInsertionPoint();
    std::string text = field->GetValue().utf8_string();
    bool move_on = false;
    if (text.find_first_of("\r\n") != std::string::npos) {
        std::string flat;
        for (char c : text)
            if (c != '\r' && c != '\n')
                flat += c;
        item_set_text_quiet(d, row_name("tr_text_", row).c_str(), wxString::FromUTF8(flat));
        // The last row of the page and the last sheet of the volume have no row to go on to, so
        // the cursor stays in the field.
        move_on = row < ROWS - 1 && row_sheet(frame, row) < frame->frame_info.sheet_ct - 1;
        // One place is taken off for the removed break: Enter after "Pl" in "Plan" gives position
        // 3, which becomes 2.
        point = point > 0 ? point - 1 : 0;
        if (!move_on)
            field->SetInsertionPoint(point);
    }
    // The buttons are set before the early return, because each change of text can empty or fill a
    // row.
    update_buttons(frame);
    if (!move_on)
        return;
    if (auto* next = ui_control<wxTextCtrl>(d, row_name("tr_text_", row + 1).c_str())) {
        next->SetFocus();
        // The column is kept where the next name is long enough: position 12 going into a name of
        // 5 letters becomes 5.
        next->SetInsertionPoint(std::min(point, next->GetLastPosition()));
    }
}

// The rows above are stored and the row itself is not, since its sheet is the one to be named
// next. A refusal returns with the dialog open, and the rows stored before it stay stored.
void m_turbo_review_stop(KendavorFrame* frame, int row)
{
    trace(&frame->session_info, __LINE__, "top of m_turbo_review_stop");
    for (int i = 0; i < row && row_shows_sheet(frame, i); i++)
        if (!store_row(frame, i))
            return;
    if (!row_shows_sheet(frame, row))
        return;
    view* v = &frame->view;
    // The present zoom and pan are taken along to the sheet change.
    init_view initial{v->xform.zoom, v->xform.pan_x, v->xform.pan_y};
    // The sheet may change only after the rows are stored: row_sheet counts from the view's sheet
    // index, so a change made earlier would map every row to another sheet.
    volume_sheet__set(&frame->session_info, 0, &frame->frame_info, v, &frame->vector,
                      row_sheet(frame, row), frame->vector.current_phase, &initial);
    // This code makes OnTR_ModalClose open the edit window; a plain close gives wxID_CANCEL.
    end_review(frame, ID_TURBO_EDIT);
}

// A check box that is not found counts as unticked.
bool box(wxWindow* d, const char* name)
{
    auto* b = ui_control<wxCheckBox>(d, name);
    return b && b->GetValue();
}

void set_box(wxWindow* d, const char* name, bool on)
{
    if (auto* b = ui_control<wxCheckBox>(d, name))
        b->SetValue(on);
}

// Apply is enabled only while some box differs from the session's flag, so ticking a box and
// unticking it again disables Apply.
void auto_change_update_apply(KendavorFrame* frame)
{
    const session_info* s = &frame->session_info;
    wxWindow* d = frame->DLG_Auto_Change;
    const bool differs = box(d, "turbo_review_fix_case") != (s->turbo_fix_case != 0) ||
                         box(d, "turbo_review_dash_space") != (s->turbo_dash_to_space != 0) ||
                         box(d, "turbo_review_under_space") != (s->turbo_under_to_space != 0) ||
                         box(d, "turbo_review_under_dash") != (s->turbo_under_to_dash != 0) ||
                         box(d, "turbo_review_remove_sort") != (s->turbo_remove_sort != 0);
    item_enable(d, "auto_change_apply", differs);
}

} // namespace

// Does nothing without a shown sheet. The options and the zero offset must be in place before the
// page is filled, as both decide what the rows show.
void m_open_turbo_review(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top of m_open_turbo_review");
    if (frame->view.sheet_index < 0 || frame->frame_info.sheet_ct <= 0)
        return;
    read_options(s);
    s->turbo_review_offset = 0;
    setup_turbo_review_dlg(frame);
    update_buttons(frame);
    wxDialog* d = frame->DLG_TurboReview;
    util_wx_fit_xrc_bitmap(1, "ID_close_turbo_review", d);
    d->Fit();
    d->CentreOnParent(wxBOTH);
    d->ShowWindowModal();
}

// Stores from the top and stops at the first refused row, leaving the page open with the earlier
// rows stored.
void KendavorFrame::OnTR_ApproveAll(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTR_ApproveAll");
    for (int row = 0; row < ROWS; row++) {
        // A page only partly filled ends here: with 45 sheets reviewed from index 0, row 15 of the
        // second page would be sheet 45, so the review closes.
        if (!row_shows_sheet(this, row)) {
            end_review(this, wxID_CANCEL);
            return;
        }
        if (!store_row(this, row))
            return;
    }
    // Catches a volume that ends exactly with the page. With 30 sheets from index 0 the next page
    // would start at sheet 30 and be empty.
    if (row_sheet(this, ROWS) >= frame_info.sheet_ct) {
        end_review(this, wxID_CANCEL);
        return;
    }
    session_info.turbo_review_offset += ROWS;
    setup_turbo_review_dlg(this);
    update_buttons(this);
}

// Typed text that was not approved is dropped.
void KendavorFrame::OnTR_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnTR_Close");
    end_review(this, wxID_CANCEL);
}

void KendavorFrame::OnTR_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(&session_info, __LINE__, "top of OnTR_ModalClose");
    if (event.GetReturnCode() != ID_TURBO_EDIT || IsBeingDeleted())
        return;
    // CallAfter runs this once the close event has been handled, so the next window does not open
    // from inside this one's closing.
    CallAfter([this] {
        m_after_sheet_set(this);
        m_open_turbo_edit(this);
    });
}

// Makes the two handlers of one row and turns the control's number into the row counted from 0.
// __LINE__ gives the line where the macro is used.
#define TURBO_REVIEW_ROW(n)                                                                      \
    void KendavorFrame::OnTR_Text##n(wxCommandEvent&)                                            \
    {                                                                                            \
        trace(&session_info, __LINE__, "top of OnTR_Text" #n);                                   \
        m_turbo_review_text(this, n - 1);                                                        \
    }                                                                                            \
    void KendavorFrame::OnTR_Stop##n(wxCommandEvent&)                                            \
    {                                                                                            \
        trace(&session_info, __LINE__, "top of OnTR_Stop" #n);                                   \
        m_turbo_review_stop(this, n - 1);                                                        \
    }

// One use for each row of the page: if ROWS changes, this list has to change with it.
TURBO_REVIEW_ROW(1)
TURBO_REVIEW_ROW(2)
TURBO_REVIEW_ROW(3)
TURBO_REVIEW_ROW(4)
TURBO_REVIEW_ROW(5)
TURBO_REVIEW_ROW(6)
TURBO_REVIEW_ROW(7)
TURBO_REVIEW_ROW(8)
TURBO_REVIEW_ROW(9)
TURBO_REVIEW_ROW(10)
TURBO_REVIEW_ROW(11)
TURBO_REVIEW_ROW(12)
TURBO_REVIEW_ROW(13)
TURBO_REVIEW_ROW(14)
TURBO_REVIEW_ROW(15)
TURBO_REVIEW_ROW(16)
TURBO_REVIEW_ROW(17)
TURBO_REVIEW_ROW(18)
TURBO_REVIEW_ROW(19)
TURBO_REVIEW_ROW(20)
TURBO_REVIEW_ROW(21)
TURBO_REVIEW_ROW(22)
TURBO_REVIEW_ROW(23)
TURBO_REVIEW_ROW(24)
TURBO_REVIEW_ROW(25)
TURBO_REVIEW_ROW(26)
TURBO_REVIEW_ROW(27)
TURBO_REVIEW_ROW(28)
TURBO_REVIEW_ROW(29)
TURBO_REVIEW_ROW(30)

void KendavorFrame::OnTRAuto_Change(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_Change");
    wxDialog* d = DLG_Auto_Change;
    // The boxes are set from the session at each opening, so ticks left by a cancelled dialog do
    // not come back.
    set_box(d, "turbo_review_fix_case", session_info.turbo_fix_case);
    set_box(d, "turbo_review_dash_space", session_info.turbo_dash_to_space);
    set_box(d, "turbo_review_under_space", session_info.turbo_under_to_space);
    set_box(d, "turbo_review_under_dash", session_info.turbo_under_to_dash);
    set_box(d, "turbo_review_remove_sort", session_info.turbo_remove_sort);
    // Both are enabled first because an earlier opening may have left one disabled; then the one
    // ruled out by the other's flag is disabled.
    item_enable(d, "turbo_review_under_space", true);
    item_enable(d, "turbo_review_under_dash", true);
    if (session_info.turbo_under_to_space)
        item_enable(d, "turbo_review_under_dash", false);
    else if (session_info.turbo_under_to_dash)
        item_enable(d, "turbo_review_under_space", false);
    // The boxes match the session at this point, so there is nothing to apply yet.
    item_enable(d, "auto_change_apply", false);
    util_wx_fit_xrc_bitmap(1, "ID_close_auto_change", d);
    d->Fit();
    d->CentreOnParent(wxBOTH);
    d->ShowWindowModal();
}

// Like the other box handlers, it changes no flag; the ticks take effect after Apply.
void KendavorFrame::OnTRAuto_FixCase(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_FixCase");
    auto_change_update_apply(this);
}

void KendavorFrame::OnTRAuto_DashSpace(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_DashSpace");
    auto_change_update_apply(this);
}

void KendavorFrame::OnTRAuto_UnderSpace(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_UnderSpace");
    auto_change_update_apply(this);
}

void KendavorFrame::OnTRAuto_UnderDash(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_UnderDash");
    auto_change_update_apply(this);
}

void KendavorFrame::OnTRAuto_RemoveSort(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_RemoveSort");
    auto_change_update_apply(this);
}

// Only ends the dialog with wxID_OK; OnTRAuto_ModalClose reads the boxes and saves them.
void KendavorFrame::OnTRAuto_Apply(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_Apply");
    if (DLG_Auto_Change->IsModal())
        DLG_Auto_Change->EndModal(wxID_OK);
}

void KendavorFrame::OnTRAuto_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_Close");
    if (DLG_Auto_Change->IsModal())
        DLG_Auto_Change->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnTRAuto_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(&session_info, __LINE__, "top of OnTRAuto_ModalClose");
    if (event.GetReturnCode() != wxID_OK || IsBeingDeleted())
        return;
    wxWindow* d = DLG_Auto_Change;
    ::session_info* s = &session_info;
    s->turbo_fix_case = box(d, "turbo_review_fix_case");
    s->turbo_under_to_space = box(d, "turbo_review_under_space");
    // With both underscore boxes ticked the blank wins, and the dash flag is 0 before it is
    // written to the config below.
    s->turbo_under_to_dash = s->turbo_under_to_space ? 0 : box(d, "turbo_review_under_dash");
    s->turbo_dash_to_space = box(d, "turbo_review_dash_space");
    s->turbo_remove_sort = box(d, "turbo_review_remove_sort");
    util_wx_config_write_int(s->config, FIX_CASE_KEY, s->turbo_fix_case);
    util_wx_config_write_int(s->config, DASH_SPACE_KEY, s->turbo_dash_to_space);
    util_wx_config_write_int(s->config, UNDER_SPACE_KEY, s->turbo_under_to_space);
    util_wx_config_write_int(s->config, UNDER_DASH_KEY, s->turbo_under_to_dash);
    util_wx_config_write_int(s->config, REMOVE_SORT_KEY, s->turbo_remove_sort);
    util_wx_config_flush(s->config);
    // The offset is unchanged, so the same page is filled again. It starts from the stored names
    // and not from the texts in the rows, so a change just switched off no longer shows.
    setup_turbo_review_dlg(this);
    update_buttons(this);
}
