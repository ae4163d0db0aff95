// The Auto-Type dialog's life: starting (the two regions drawn on the
// sheet first) and resuming, the options and their preferences, Approve
// All, Stop and closing.
#include "ui/sheets/autotype.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_session_state.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_change.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/bridge_select.h"
#include "measure/engine/vector_select.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/autotype_core_calls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_steps.h"
#include "ui/sheets/turbo_edit.h"
#include "ui/sheets/turbo_names.h"
#include "volume/volume_auto.h"
#include "volume/volume_sheet_set.h"

#include <cstdio>
#include <ctime>
#include <string>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/statbmp.h>

namespace {

// Steers a run by autotype_stage: 0 is idle, 1 waits for the number rectangle, 2 for the name
// rectangle, and 3 means both are there. The second rectangle queues m_start_autotype again, which
// resets the stage, loads the options, fills the first page and shows the dialog. From then on the
// option and turn handlers change the session record and read the page again, while Approve All
// and Stop save the row texts as sheet names. The dialog's return code decides in OnAT_ModalClose
// whether Turbo Edit opens or the rectangles are cleared.
const char* const DRAG_PAIRS_KEY = "/UserPreferences/Auto-Type/DragPairs";
const char* const DRAG_FOLLOWING_KEY = "/UserPreferences/Auto-Type/DragFollowing";
const char* const FIX_CASE_KEY = "/UserPreferences/Auto-Type/FixCase";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog", line, REPORT_TRACE, text, nullptr);
}

void trace_time(session_info* s, int line)
{
    char text[48];
    snprintf(text, sizeof text, "time: %lu", (unsigned long)time(nullptr));
    trace(s, line, text);
}

void status(KendavorFrame* frame, const char* text)
{
    bridge_status_text_now(frame, text[0] ? wxGetTranslation(text).utf8_str().data() : "");
}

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

bool read_flag(session_info* s, const char* key)
{
    // Starts at 1, so the flag counts as on if the read leaves it untouched.
    unsigned char value = 1;
    util_wx_config_read_bool(s->config, key, &value, 1);
    return value != 0;
}

void write_flag(session_info* s, const char* key, bool on)
{
    util_wx_config_write_int(s->config, key, on ? 1 : 0);
    // Flushed with each change, so the choice does not depend on an orderly program end.
    util_wx_config_flush(s->config);
}

wxSize control_size(wxWindow* d, const char* name)
{
    wxWindow* w = d->FindWindow(name);
    return w ? w->GetSize() : wxSize(0, 0);
}

void measure_previews(KendavorFrame* frame)
{
    autotype_dialog_state& st = autotype_state();
    // A non-zero description width marks the sizes as taken, so later starts keep the first
    // measurement. If at_desc_1 was missing, control_size gave 0 and the next start measures
    // again.
    if (st.row_desc_width != 0)
        return;
    wxWindow* d = frame->DLG_AutoType;
    const wxSize num = control_size(d, "at_num_1"), desc = control_size(d, "at_desc_1");
    const wxSize big_num = control_size(d, "num_big"), big_desc = control_size(d, "desc_big");
    st.row_num_width = num.GetWidth();
    st.row_height = num.GetHeight();
    st.row_desc_width = desc.GetWidth();
    st.big_width = big_num.GetWidth();
    st.big_num_height = big_num.GetHeight();
    st.big_desc_height = big_desc.GetHeight();
}

// The OCR scales as the number region drawn on the current sheet asks.
void set_scales(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // Both scales are reset first, so a region that cannot be found leaves no value from an
    // earlier run. Only the number scale is then derived from the drawn rectangle; the description
    // scale stays 1.0.
    s->num_scale = 1.0;
    s->desc_scale = 1.0;
    geom_rect r;
    if (vector_select__region(&frame->vector, frame->view.images.width,
                              frame->view.images.height, &r, 0))
        s->num_scale = autotype_number_scale(r.width, r.height);
}

void start_drawing(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    view* v = &frame->view;
    s->autotype_stage = 1;
    vector_select__start(&frame->vector, RECT_PURPOSE_AUTO_TYPE);
    const double zoom = autotype_drawing_zoom(v->xform.zoom);
    // When the zoom already suits drawing, the user's view is left alone. Otherwise both pans go
    // to 1.0 along with the new zoom, so the pan of the old zoom is not carried over.
    if (zoom != v->xform.zoom) {
        v->regen_needed = 1;
        v->xform.zoom = zoom;
        v->xform.pan_x = 1.0;
        v->xform.pan_y = 1.0;
        image_zoom(s, &frame->frame_info, v, &frame->vector, false, 0, nullptr);
        update_toolbar(s, &frame->frame_info, v, 0);
    }
    mouse_get_position(&frame->frame_info, v, &frame->vector.pointer);
    image__refresh(s, &frame->frame_info, v, nullptr, 1);
    status(frame, "First, draw rectangle around sheet number (press \"3\" to Undo)");
    frame->Update();
}

void start_work(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    autotype_dialog_state& st = autotype_state();
    wxWindow* d = frame->DLG_AutoType;
    // Reset before the page fill, which can fail: the next start then finds stage 0 and begins
    // with drawing again.
    s->autotype_stage = 0;
    trace(s, __LINE__, "auto-type starting work");
    trace_time(s, __LINE__);
    status(frame, "Detecting Rotation and Text");
    // Paints the status text now, because the page fill below runs on the GUI thread and would
    // hold back the paint event until it returns.
    frame->Update();
    set_scales(frame);
    set_box(d, "ID_auto_adjust", s->autotype_auto_adjust);
    set_box(d, "ID_fill_num", s->autotype_fill_num);
    set_box(d, "ID_fill_desc", s->autotype_fill_desc);
    set_box(d, "ID_narrow", s->autotype_narrow);
    set_box(d, "ID_phantom_spaces", s->autotype_phantom_spaces);
    set_box(d, "ID_italic_num", s->autotype_italic_num);
    set_box(d, "ID_italic_desc", s->autotype_italic_desc);
    set_box(d, "ID_skip_desc", s->autotype_skip_desc);
    // These three are read from the stored preferences at each start and must be in place before
    // the page fill; the eight boxes above just mirror what the session record already holds.
    s->autotype_move_both = read_flag(s, DRAG_PAIRS_KEY);
    st.drag_following = read_flag(s, DRAG_FOLLOWING_KEY);
    s->autotype_fix_case = read_flag(s, FIX_CASE_KEY);
    set_box(d, "ID_drag_pairs", s->autotype_move_both);
    set_box(d, "ID_drag_following", st.drag_following);
    set_box(d, "ID_fix_case", s->autotype_fix_case);
    // Offset 0 puts row 1 on the view's own sheet. Cached images and carries belong to the pages
    // of an earlier run and have to go before the fill, which could otherwise take them for this
    // page's.
    st.page_start = 0;
    autotype_free_row_images();
    s->autotype_num_carry[0] = s->autotype_num_carry[1] = 0;
    s->autotype_desc_carry[0] = s->autotype_desc_carry[1] = 0;
    // The frame is the parent here because the dialog is not up yet. If the fill fails, the dialog
    // is not shown at all.
    if (!autotype_fill_page(frame, frame))
        return;
    util_wx_fit_xrc_bitmap(1, "ID_close_auto_type", d);
    trace(s, __LINE__, "displaying auto-type dialog");
    trace_time(s, __LINE__);
    frame->DLG_AutoType->Fit();
    frame->DLG_AutoType->CentreOnParent(wxBOTH);
    frame->DLG_AutoType->ShowWindowModal();
}

KendavorFrame* frame_of(frame_info* f)
{
    // Gives null for a null record and for a window of another class, so callers test the result
    // before using it.
    return f ? dynamic_cast<KendavorFrame*>(f->window) : nullptr;
}

// Saves row `row` (1..8)'s text, unchanged, as its sheet's name.
bool save_row(KendavorFrame* frame, int row)
{
    // Control names carry the 1-based row number: row 3 is read from at_text_3. The text is taken
    // as it stands in the control, including what the user typed.
    wxString name =
        wxString::FromUTF8(item_text(frame->DLG_AutoType, ("at_text_" + std::to_string(row)).c_str()));
    return turbo_save_sheet(&frame->session_info, &frame->frame_info, &frame->view,
                            autotype_row_sheet(frame, row), name, frame->DLG_AutoType);
}

void end_dialog(KendavorFrame* frame, int code)
{
    // A request that arrives when the dialog is no longer modal is ignored. Otherwise the code
    // travels on to OnAT_ModalClose, which acts on it.
    if (frame->DLG_AutoType->IsModal())
        frame->DLG_AutoType->EndModal(code);
}

// An option that changes what is read: stored, then the page read again.
void option_refill(KendavorFrame* frame, const char* name, uint8_t* field)
{
    *field = box(frame->DLG_AutoType, name) ? 1 : 0;
    // Must follow the store: the fill is given no option and can find the new value only in the
    // session record.
    autotype_fill_page(frame, frame->DLG_AutoType);
}

// Turns a region for the whole page, not for one row, as the session keeps one orientation for
// numbers and one for descriptions. The handlers pass -1 for left, 1 for right and 2 for a flip.
// The orientation and both flags must be set before the page is read again.
void turn_region(KendavorFrame* frame, bool number, int step)
{
    session_info* s = &frame->session_info;
    int32_t* orientation = number ? &s->num_orientation : &s->desc_orientation;
    *orientation = autotype_turn(*orientation, step);
    s->autotype_orientation_chosen = 1;
    s->autotype_redetect = 1;
    autotype_fill_page(frame, frame->DLG_AutoType);
}

} // namespace

void m_start_autotype(KendavorFrame* frame, bool resume)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top of m_start_autotype");
    trace_time(s, __LINE__);
    measure_previews(frame);
    if (s->basic_mode)
        return;
    // A resume goes straight to stage 3, because the rectangles were kept when the dialog stopped
    // for Turbo Edit. Without it, stage 0 starts the drawing, stages 1 and 2 are ignored since
    // drawing is under way, and stage 3 comes from volume_auto__rect_added.
    if (resume) {
        s->autotype_stage = 3;
        // Undoes the region mode that autotype_stop_at_row switched on.
        vector_select__set_region_mode(&frame->vector, false);
    } else if (s->autotype_stage == 0) {
        start_drawing(frame);
        return;
    } else if (s->autotype_stage != 3) {
        return;
    }
    start_work(frame);
}

void volume_auto__rect_added(session_info* s, frame_info* f, vector* vec)
{
    trace(s, __LINE__, "volume_auto__rect_added called");
    // Counted before the frame is looked up, so the stage advances even when there is no frame to
    // show the next prompt.
    s->autotype_stage++;
    KendavorFrame* frame = frame_of(f);
    if (!frame)
        return;
    if (s->autotype_stage == 2) {
        status(frame, "Now draw rectangle around sheet name");
        frame->Update();
    } else if (s->autotype_stage == 3) {
        status(frame, "");
        frame->Update();
        vector_select__end(vec, false);
        // The work opens a window-modal dialog: never inside the canvas
        // click that drew the rectangle.
        frame->CallAfter([frame] { m_start_autotype(frame, false); });
    }
}

void volume_auto__undo_rect(session_info* s, frame_info* f)
{
    trace(s, __LINE__, "volume_auto__undo_rect called");
    // Only at stage 2 is there a lone number rectangle to take back: at 1 none is drawn yet, and
    // at 3 the work is already queued.
    if (s->autotype_stage != 2)
        return;
    s->autotype_stage = 1;
    if (KendavorFrame* frame = frame_of(f)) {
        status(frame,
               "First, draw rectangle around sheet number (With two separate clicks, press \"3\" to Undo)");
        frame->Update();
    }
}

// Saves the rows in order while i follows as the index after the last saved sheet. With 20 sheets
// and the view on sheet 0, the first page leaves i at 8, so the next page is read. On the third
// page sheet 19 is the last one saved, and the dialog ends.
void autotype_approve_all(KendavorFrame* frame)
{
    autotype_dialog_state& st = autotype_state();
    session_info* s = &frame->session_info;
    int i = 0;
    for (int j = 1; j <= s->autotype_result_count && j <= AUTOTYPE_ROWS; j++) {
        i = autotype_row_sheet(frame, j);
        if (i >= frame->frame_info.sheet_ct) {
            end_dialog(frame, wxID_CANCEL);
            return;
        }
        if (!save_row(frame, j)) {
            // The dialog stays open on this page, so the text can be changed and approved again.
            // Rows above the refused one have already been saved.
            turbo_report_save_failure(frame->DLG_AutoType, "Auto-Type");
            return;
        }
        i++;
    }
    // The result count is tested as well, because without results i is still 0 and the run would
    // move past a page that was never read.
    if (i < frame->frame_info.sheet_ct && s->autotype_result_count > 0) {
        // The image cache is indexed by row, so it must be emptied whenever page_start moves; row
        // 1 would otherwise be cut from the former page's sheet.
        st.page_start += AUTOTYPE_ROWS;
        autotype_free_row_images();
        status(frame, "Detecting Text");
        frame->Update();
        autotype_fill_page(frame, frame->DLG_AutoType);
        return;
    }
    end_dialog(frame, wxID_CANCEL);
}

void autotype_stop_at_row(KendavorFrame* frame, int row_index)
{
    session_info* s = &frame->session_info;
    view* v = &frame->view;
    // row_index equals the number of rows above the chosen one: for row 4 it is 3, so rows 1 to 3
    // are saved and row 4's sheet is opened with its name untouched.
    for (int row = 1; row <= row_index; row++) {
        if (autotype_row_sheet(frame, row) >= frame->frame_info.sheet_ct)
            break;
        // A refused name keeps the dialog on the page and says so, as
        // Approve All does: the user would otherwise take it as saved.
        if (!save_row(frame, row)) {
            turbo_report_save_failure(frame->DLG_AutoType, "Auto-Type");
            return;
        }
    }
    // A row beyond the last sheet has nothing to open; the dialog stays, and the names saved above
    // remain.
    if (!autotype_row_exists(frame, row_index + 1))
        return;
    vector_select__set_region_mode(&frame->vector, true);
    // Copied by value before the sheet changes, so the present zoom and pan can be handed over as
    // the new sheet's starting view.
    init_view initial{v->xform.zoom, v->xform.pan_x, v->xform.pan_y};
    // Rows are counted from the view's sheet, which changes here, so no row may be looked up after
    // this call.
    volume_sheet__set(s, 0, &frame->frame_info, v, &frame->vector,
                      autotype_row_sheet(frame, row_index + 1), frame->vector.current_phase,
                      &initial);
    autotype_free_images(&autotype_state().drag_image);
    end_dialog(frame, ID_TURBO_EDIT);
}

void KendavorFrame::OnAT_Advance(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_Advance");
    autotype_approve_all(this);
}

void KendavorFrame::OnAT_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnAT_Close");
    end_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnAT_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(&session_info, __LINE__, "top of OnAT_ModalClose");
    // During shutdown the frame's records and windows may already be on their way out, so nothing
    // is redrawn or opened.
    if (!session_info.local_projects_path[0] || IsBeingDeleted())
        return;
    autotype_free_row_images();
    // On this way out the rectangles are kept, since a later resume skips the drawing. With
    // another return code they are cleared and the sheet is redrawn without them.
    if (event.GetReturnCode() == ID_TURBO_EDIT) {
        // Deferred until the close event has been handled, so Turbo Edit does not open from inside
        // the closing of this dialog.
        CallAfter([this] {
            m_after_sheet_set(this);
            m_open_turbo_edit(this);
        });
        return;
    }
    volume_auto__clear_rects(&session_info, &frame_info, &vector);
    image__refresh(&session_info, &frame_info, &view, nullptr, 1);
}

void KendavorFrame::OnAT_DragPairs(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_DragPairs");
    // Only stored, without reading the page again: the setting matters to later drags, not to the
    // texts already shown.
    session_info.autotype_move_both = box(DLG_AutoType, "ID_drag_pairs");
    write_flag(&session_info, DRAG_PAIRS_KEY, session_info.autotype_move_both);
}

void KendavorFrame::OnAT_DragFollowing(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_DragFollowing");
    autotype_state().drag_following = box(DLG_AutoType, "ID_drag_following");
    write_flag(&session_info, DRAG_FOLLOWING_KEY, autotype_state().drag_following);
}

void KendavorFrame::OnAT_FixCase(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_FixCase");
    session_info.autotype_fix_case = box(DLG_AutoType, "ID_fix_case");
    write_flag(&session_info, FIX_CASE_KEY, session_info.autotype_fix_case);
    // Case affects just the proposed text, so each row's text is made again from its stored
    // readings without another engine run. This replaces whatever the row's control held.
    for (int row = 1; row <= session_info.autotype_result_count && row <= AUTOTYPE_ROWS; row++)
        autotype_show_row_text(this, row);
}

void KendavorFrame::OnAT_FillNum(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_FillNum");
    option_refill(this, "ID_fill_num", &session_info.autotype_fill_num);
}

void KendavorFrame::OnAT_FillDesc(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_FillDesc");
    option_refill(this, "ID_fill_desc", &session_info.autotype_fill_desc);
}

void KendavorFrame::OnAT_Narrow(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_Narrow");
    option_refill(this, "ID_narrow", &session_info.autotype_narrow);
}

void KendavorFrame::OnAT_Phantom(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_Phantom");
    option_refill(this, "ID_phantom_spaces", &session_info.autotype_phantom_spaces);
}

void KendavorFrame::OnAT_ItalicNum(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_ItalicNum");
    option_refill(this, "ID_italic_num", &session_info.autotype_italic_num);
}

void KendavorFrame::OnAT_ItalicDesc(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_ItalicDesc");
    option_refill(this, "ID_italic_desc", &session_info.autotype_italic_desc);
}

void KendavorFrame::OnAT_SkipDesc(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_SkipDesc");
    option_refill(this, "ID_skip_desc", &session_info.autotype_skip_desc);
}

void KendavorFrame::OnAT_NumLeft(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_NumLeft");
    turn_region(this, true, -1);
}

void KendavorFrame::OnAT_NumFlip(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_NumFlip");
    turn_region(this, true, 2);
}

void KendavorFrame::OnAT_NumRight(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_NumRight");
    turn_region(this, true, 1);
}

void KendavorFrame::OnAT_DescLeft(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_DescLeft");
    turn_region(this, false, -1);
}

void KendavorFrame::OnAT_DescFlip(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_DescFlip");
    turn_region(this, false, 2);
}

void KendavorFrame::OnAT_DescRight(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_DescRight");
    turn_region(this, false, 1);
}

void KendavorFrame::OnAT_AutoAdjust(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top of OnAT_AutoAdjust");
    ::session_info* s = &session_info;
    s->autotype_auto_adjust = box(DLG_AutoType, "ID_auto_adjust");
    // The carries are cleared whichever way the box goes, because a shift gathered in one mode
    // does not apply in the other.
    s->autotype_num_carry[0] = s->autotype_num_carry[1] = 0;
    s->autotype_desc_carry[0] = s->autotype_desc_carry[1] = 0;
    if (!s->autotype_auto_adjust) {
        autotype_fill_page(this, DLG_AutoType);
        return;
    }
    // Switching on clears each row's own offsets and cuts all rows again from row 1. Switching off
    // returned above after a full page fill instead.
    for (int i = 0; s->autotype_results && i < s->autotype_result_count; i++) {
        autotype_result* r = &s->autotype_results[i];
        r->num_offset[0] = r->num_offset[1] = r->desc_offset[0] = r->desc_offset[1] = 0;
    }
    const double zero[2] = {0, 0};
    // after_drag is false, so region 0 and the zero offset describe no drag, and no carry is asked
    // for.
    autotype_redo_rows(this, 1, false, 0, zero);
}

// Turns the button's 1-based row into the count of rows above it: OnAT_Stop3 passes 2, so rows 1
// and 2 are saved and row 3's sheet is opened.
#define AUTOTYPE_STOP_ROW(n)                                                                     \
    void KendavorFrame::OnAT_Stop##n(wxCommandEvent&)                                            \
    {                                                                                            \
        trace(&session_info, __LINE__, "top of OnAT_Stop" #n);                                   \
        autotype_stop_at_row(this, n - 1);                                                       \
    }

AUTOTYPE_STOP_ROW(1)
AUTOTYPE_STOP_ROW(2)
AUTOTYPE_STOP_ROW(3)
AUTOTYPE_STOP_ROW(4)
AUTOTYPE_STOP_ROW(5)
AUTOTYPE_STOP_ROW(6)
AUTOTYPE_STOP_ROW(7)
AUTOTYPE_STOP_ROW(8)
