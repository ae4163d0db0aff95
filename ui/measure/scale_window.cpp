// The Measure Scale window's life (see scale_window.h).
#include "ui/measure/scale_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/peek_frame_header.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/engine/vector_ruler.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/measure_help.h"
#include "ui/measure/measure_window_controls.h"
#include "ui/measure/scale_apply.h"
#include "ui/measure/scale_controls.h"
#include "ui/measure/scale_window_place.h"

#include <cstdio>
#include <vector>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace {

const char k_caption[] = "Measure Scale";
const char k_flexible_key[] = "/UserPreferences/Specialty/FlexibleUnits";

void trace(const scale_window_target& t, int line, const char* text)
{
    report__log(t.s ? t.s->log_path : nullptr, "vector_dialog", line, REPORT_TRACE, text, nullptr);
}

// Checked before sheet scales are read or written, as they live in the current store. A target
// without measuring state counts as not loaded.
bool store_loaded(const scale_window_target& t)
{
    return t.v && meas_modify__current_store(t.v) != nullptr;
}

int sheet_id(const scale_window_target& t)
{
    return t.w ? t.w->sheet_id : -1;
}

// The main window and the Peek copy remember their positions under separate keys, so moving one
// does not move the other.
const char* left_key(const scale_window_target& t)
{
    return t.peek ? "/UserPreferences/ScalePeekWindow/Left" : "/UserPreferences/ScaleWindow/Left";
}

const char* top_key(const scale_window_target& t)
{
    return t.peek ? "/UserPreferences/ScalePeekWindow/Top" : "/UserPreferences/ScaleWindow/Top";
}

// Off when the preference is missing. It decides whether the imperial fields accept typing and
// whether imperial units other than Feet are left unconverted.
bool flexible_units(const scale_window_target& t)
{
    unsigned char on = 0;
    util_wx_config_read_bool(t.s->config, k_flexible_key, &on, 0);
    return on != 0;
}

// Radio row 0 is imperial and row 1 metric, hence the + 1. A radio box with nothing selected gives
// 0, which is neither system.
int chosen_system(const scale_window_target& t)
{
    auto* radio = ui_control<wxRadioBox>(t.window, "ID_system_of_measure");
    return radio ? radio->GetSelection() + 1 : SCALE_IMPERIAL;
}

// Typing only: a number or units name written into the field, such as a
// mirror's reciprocal, is shown whole.
void limit(wxWindow* window, const char* name, int chars)
{
    util_wx_text_limit(ui_control<wxTextCtrl>(window, name), chars);
}

// The limits of 9, 12 and 15 characters stay under the 29 and 51 that scale_entry_texts can hold,
// so typed text is not cut when it is read.
void limit_fields(const scale_window_target& t)
{
    limit(t.window, "ID_imperial_inches", t.peek ? 9 : 15);
    limit(t.window, "ID_imperial_factor", 9);
    limit(t.window, "ID_imperial_units", 12);
    limit(t.window, "ID_imperial_units2", 12);
    limit(t.window, "ID_metric_ratio", 9);
    limit(t.window, "ID_metric_pixels", t.peek ? 0 : 15);
}

void set_tips(const scale_window_target& t, bool resolution)
{
    if (auto* inches = ui_control<wxWindow>(t.window, "ID_imperial_inches"))
        inches->SetToolTip(resolution ? _("Enter number of inches on drawing per Output Unit")
                                      : _("Enter number of image pixels per Output Unit"));
    // The factor field is shown only with a resolution, so its tip is needed only then.
    if (resolution)
        if (auto* factor = ui_control<wxWindow>(t.window, "ID_imperial_factor"))
            factor->SetToolTip(_("Enter number of Output Units per inch on drawing"));
}

// Hands the saved corner, the window's present size and place, and the owner's rectangle to
// scale_window_position, which picks the corner for the displays at hand. The window must have its
// final size before this runs.
void place(const scale_window_target& t)
{
    int left = -1, top = -1;
    // -1 is the default when no position has been saved.
    util_wx_config_read_int(t.s->config, left_key(t), &left, -1);
    util_wx_config_read_int(t.s->config, top_key(t), &top, -1);
    const wxRect now = t.window->GetRect();
    const wxRect frame = t.owner ? t.owner->GetRect() : wxRect();
    const scale_window_placing p{left, top, now.width, now.height, now.x, now.y,
                                 frame.x, frame.y, frame.width, frame.height};
    const std::vector<display_area> all = measure_displays();
    const geom_point at = scale_window_position(all.data(), (int)all.size(), p);
    t.window->Move(at.x, at.y);
}

void save_position(const scale_window_target& t)
{
    const wxPoint at = t.window->GetPosition();
    util_wx_config_write_int(t.s->config, left_key(t), at.x);
    util_wx_config_write_int(t.s->config, top_key(t), at.y);
    // Flushed at once, so the position does not depend on a later write of the configuration.
    util_wx_config_flush(t.s->config);
}

// Sets the system in both measuring states, so the main window and the Peek window agree whichever
// of them was closed. The other state is null when there is no Peek window.
void set_system(const scale_window_target& t, int system)
{
    t.v->unit_system = system;
    if (t.other)
        t.other->unit_system = system;
    util_wx_config_write_text(t.s->config, "/UserPreferences/System_of_Measure",
                              system == SCALE_METRIC ? "Metric" : "Imperial");
}

// Status field 1 describes the scale just stored, the provisional one of a
// known distance too: the user places its two points against it.
void describe_scale(const scale_window_target& t)
{
    char text[201] = "";
    vector_aux__describe_scale(t.w, t.v, -1, text, sizeof text);
    bridge_status_text(t.owner, 1, text);
}

// Starts the action that asked for the scale, once the window's handler
// has returned.
void resume(const scale_window_target& t)
{
    // The request was put here by scale_target_open. The main window can resume any request that
    // scale_resume_request knows, the Peek window only the ruler.
    const int request = t.v->scale_resume_action;
    if (!t.peek) {
        scale_resume_request(t.main, request, true);
        return;
    }
    if (request == SCALE_REQUEST_RULER) {
        // The pointers are copied out because the queued call runs after this function has
        // returned, when the target that t refers to may be gone. Queued on the Peek frame, the
        // call is dropped if that frame is destroyed first.
        PeekFrame* peek = t.peek;
        session_info* s = t.s;
        peek->CallAfter([peek, s] {
            vector_ruler__toggle(s, &peek->frame_info, &peek->view, &peek->vector, true);
        });
    }
}

// Used for the main window only. It puts up the prompt, marks the mode in known_distance and then
// starts picking the two points.
void start_known_distance(const scale_window_target& t)
{
    bridge_status_text(t.owner, 0,
                       _("Select Two Points to define a Known Distance for setting the scale")
                           .utf8_str());
    t.v->known_distance = 1;
    vector__known_distance(t.s, t.f, t.w, t.v, nullptr);
    t.f->measuring_cursor = 1;
}

} // namespace

void scale_resume_request(KendavorFrame* frame, int request, bool ruler)
{
    // Frame, request and flag are captured by value, as the call runs later from the event loop.
    frame->CallAfter([frame, request, ruler] {
        switch (request) {
        case SCALE_REQUEST_ITEM_CREATOR:
            m_run_item_creator_dlg(frame);
            break;
        case SCALE_REQUEST_MEASURE_TOOL:
            m_run_measure_tool_dlg(frame, 0);
            break;
        case SCALE_REQUEST_KENDA_CREATOR:
            measure_mini_dialog_open(frame);
            break;
        case SCALE_REQUEST_ANNOTATION:
            annot_open(frame);
            break;
        case SCALE_REQUEST_RULER:
            // A caller that passes false for ruler leaves a ruler request without effect, while
            // the other requests run as usual.
            if (ruler)
                vector_ruler__toggle(&frame->session_info, &frame->frame_info, &frame->view,
                                     &frame->vector, false);
            break;
        // A window opened with no action waiting ends up here and nothing further is started.
        default:
            break;
        }
    });
}

// Gathers what the shared functions below need, so that they serve both windows. With make_window
// false the window may be null, which open, set and close test for.
scale_window_target scale_target_main(KendavorFrame* frame, bool make_window)
{
    scale_window_target t{};
    t.s = &frame->session_info;
    t.f = &frame->frame_info;
    t.w = &frame->view;
    t.v = &frame->vector;
    t.other = frame->peek_frame ? &frame->peek_frame->vector : nullptr;
    t.window = make_window ? frame->WIN_MeasureScale.get() : frame->WIN_MeasureScale.if_created();
    t.owner = frame;
    t.metric_unit_index = &frame->metric_unit_index;
    t.main = frame;
    return t;
}

scale_window_target scale_target_peek(PeekFrame* peek)
{
    scale_window_target t{};
    t.main = peek->owner;
    // The Peek window has its own frame, view and measuring state but works in the main frame's
    // session, so configuration and log are shared.
    t.s = &peek->owner->session_info;
    t.f = &peek->frame_info;
    t.w = &peek->view;
    t.v = &peek->vector;
    // The mirror of the main target, whose other state is the Peek window's. This is how
    // set_system reaches both from either side.
    t.other = &peek->owner->vector;
    t.window = peek->modeless->GetHandle() ? peek->modeless : nullptr;  // loaded on first use
    t.owner = peek;
    t.metric_unit_index = &peek->metric_unit_index;
    t.peek = peek;
    return t;
}

// dpi starts at -1, so a sheet for which no value is filled in counts as having no resolution.
int scale_target_dpi(const scale_window_target& t)
{
    int dpi = -1;
    vector_saved__scale_dpi(meas_modify__current_store(t.v), sheet_id(t), &dpi, nullptr, nullptr);
    return dpi;
}

// True means the caller can go on measuring at once. False means it must stop: either nothing can
// be done, or the scale window has been opened and the request is taken up again when that window
// closes.
bool scale_target_check(const scale_window_target& t, int request)
{
    char line[60];
    snprintf(line, sizeof line, "sheet_index = %d", t.w ? t.w->sheet_index : -1);
    trace(t, __LINE__, line);
    if (!store_loaded(t))
        return false;
    const int sheet = sheet_id(t);
    if (meas_modify__scale_is_set(t.v, t.v->current_phase, sheet))
        return true;
    // Tried before the user is asked, so the window opens only when no scale can be taken over.
    if (vector_aux__adopt_phase_scale(t.s, t.f, t.w, t.v))
        return true;
    if (!t.peek && request == SCALE_REQUEST_ANNOTATION && t.w->xform.dpi <= 9) {
        // An image without a real resolution: its stored scale serves the
        // annotations as it is.
        const double factor = meas_modify__scale_factor(t.v, t.v->current_phase, sheet);
        char units[VS_UNITS_SIZE];
        // A factor of 0 means the sheet has no stored scale to confirm.
        if (factor == 0 ||
            !meas_modify__scale_units(t.v, t.v->current_phase, sheet, units, sizeof units))
            return false;
        // Stores the same factor and units again, this time as valid, so that the next check
        // already succeeds at meas_modify__scale_is_set.
        if (meas_modify__set_scale(t.v, sheet, factor, units, t.w->xform.image_w,
                                   t.w->xform.image_h, true))
            return true;
        measure_message(_("Could not set sheet scale.").utf8_str(), k_caption,
                        MB_OK | MB_ICON_INFORMATION, t.owner);
        return false;
    }
    // The window is not modal, so there is no answer to wait for here. The request travels along
    // and comes back through resume.
    if (t.peek)
        peek_measure_scale_open(t.peek, request);
    else
        m_measure_scale_open(t.main, request);
    return false;
}

void scale_target_open(const scale_window_target& t, int request)
{
    trace(t, __LINE__, "top of m_measure_scale_open");
    // Measuring is blocked only when both session flags are set.
    if (!t.window || (t.s->kdv_limited && t.s->kdv_no_measure) || !store_loaded(t))
        return;
    const int dpi = scale_target_dpi(t);
    const bool resolution = dpi > 1;
    const bool flexible = flexible_units(t);
    // Without flexible units these fields only display the scale, and a standard row from the list
    // is the way to change it on a sheet with a resolution.
    for (const char* name :
         {"ID_imperial_factor", "ID_imperial_inches", "ID_imperial_units", "ID_imperial_units2"})
        measure_control_enable(t.window, name, flexible);
    limit_fields(t);
    set_tips(t, resolution);
    const int sheet = sheet_id(t);
    double factor = meas_modify__scale_factor(t.v, t.v->current_phase, sheet);
    // The window stays closed when there is no factor, and the request stored by an earlier
    // opening is left as it was.
    if (factor == 0) {
        trace(t, __LINE__, "sheet factor not found (set sheet dpi not called (pdf set maybe))");
        return;
    }
    char units[SCALE_UNITS_SIZE];
    if (!meas_modify__scale_units(t.v, t.v->current_phase, sheet, units, sizeof units))
        return;
    const int system = t.v->unit_system;
    // The order matters: this call may convert factor and units to Feet, and the fill that follows
    // must show the converted pair.
    scale_controls_show_system(system, false, resolution, flexible, &factor, units, t.window);
    scale_controls_fill(system, units, factor, dpi, t.metric_unit_index, t.window);
    // A factor of about 1/12 = 0.08333 is full size in Feet, 12 inches to the foot. The list is
    // then scrolled so that its third row is the first one visible.
    if (system == SCALE_IMPERIAL && factor > 0.0833329 && factor < 0.083334)
        if (auto* list = ui_control<wxListBox>(t.window, "ID_imperial_list"))
            list->SetFirstItem(2);
    // Kept until the window closes, when resume reads it. It is set after the early returns, so it
    // always belongs to an opening that went through.
    t.v->scale_resume_action = request;
    util_wx_fit_xrc_bitmap(1, "ID_close_scale", t.window);
    util_wx_fit_xrc_bitmap(1, "ID_measure_scale_help", t.window);
    t.window->Show();
    // Comes last because the position is worked out from the size that the layout and the fitting
    // have given the window.
    place(t);
}

// Judges the system picked in the radio box and not the one in unit_system, which is not updated
// until the window closes.
bool scale_target_entries_ok(const scale_window_target& t, bool known_distance)
{
    const scale_entry_texts texts = scale_controls_texts(t.window);
    const scale_verdict verdict =
        scale_entry_check(chosen_system(t), scale_target_dpi(t), &texts, known_distance);
    if (verdict.kind == SCALE_REFUSE) {
        measure_message(wxGetTranslation(verdict.text).utf8_str(), verdict.caption,
                        MB_OK | MB_ICON_INFORMATION, t.window);
        return false;
    }
    // Only Yes accepts. Any other answer leaves the window open with its entries as typed.
    if (verdict.kind == SCALE_ASK)
        return measure_message(wxGetTranslation(verdict.text).utf8_str(), verdict.caption,
                               MB_YES_NO | MB_ICON_QUESTION, t.window) == MB_YES;
    return true;
}

// The entries are checked here and not in scale_target_close, so whoever closes with a code other
// than cancel must have had them accepted first.
void scale_target_set(const scale_window_target& t)
{
    trace(t, __LINE__, "top of OnMeasureScale_Set");
    if (!t.window || !store_loaded(t) || !scale_target_entries_ok(t, false))
        return;
    if (t.peek)
        peek_measure_scale_close(t.peek, wxID_OK);
    else
        m_measure_scale_close(t.main, wxID_OK);
}

// Saves the position, hides the window, then stores the entries if they differ from the sheet's
// scale, and at last starts what was waiting for the scale. With 0.25 inches per foot on a sheet
// that already has a valid 4 Feet, nothing is stored, but the status text and the waiting action
// still follow.
void scale_target_close(const scale_window_target& t, int code)
{
    trace(t, __LINE__, "top of m_measure_scale_close");
    if (!t.window || !t.s->running_marker[0])
        return;
    if (t.peek && t.f->volume_id < 0)
        return;
    // Done before the cancel test, so a cancelled window also remembers where it stood.
    save_position(t);
    if (t.window->IsShown())
        t.window->Hide();
    // Cancel leaves the scale and the system of measure alone and starts no waiting action.
    if (code == wxID_CANCEL || !store_loaded(t))
        return;
    const int sheet = sheet_id(t);
    const double stored_factor = meas_modify__scale_factor(t.v, t.v->current_phase, sheet);
    char stored_units[VS_UNITS_SIZE];
    // Without a stored scale there is nothing to compare with, and the closing ends before the
    // system of measure is touched.
    if (stored_factor == 0 ||
        !meas_modify__scale_units(t.v, t.v->current_phase, sheet, stored_units,
                                  sizeof stored_units))
        return;
    const int system = chosen_system(t);
    // The chosen system is kept even when the scale turns out to be unchanged.
    set_system(t, system);
    const int dpi = scale_target_dpi(t);
    char units[SCALE_UNITS_SIZE] = "";
    double factor = 1;
    scale_controls_read(system, t.window, units, &factor, dpi);
    const bool stored_valid = meas_modify__scale_is_set(t.v, t.v->current_phase, sheet);
    // May set factor back to the stored value, so the factor must be used from here on as this
    // call leaves it.
    if (scale_store_needed(stored_units, stored_factor, stored_valid, units, &factor)) {
        // On the way to a known distance the main window's scale is provisional: it is stored as
        // not valid, since the two points are still to be picked. The Peek window stores a valid
        // scale for either code.
        const bool valid = t.peek || code != END_SCALE_KNOWN_DISTANCE;
        if (!meas_modify__set_scale(t.v, sheet, factor, units, t.w->xform.image_w,
                                    t.w->xform.image_h, valid)) {
            measure_message(_("Could not set sheet scale.").utf8_str(), k_caption,
                            MB_OK | MB_ICON_INFORMATION, t.owner);
            return;
        }
        // Runs only after a successful store, because it works from the scale now on the sheet. An
        // unchanged scale brings no offer to re-scale.
        apply_new_sheet_scale(t.s, t.f, t.w, t.v, t.owner);
    }
    describe_scale(t);
    // The waiting action is not started yet, as the distance has to be measured first. Its request
    // stays in scale_resume_action.
    if (code == END_SCALE_KNOWN_DISTANCE && !t.peek) {
        start_known_distance(t);
        return;
    }
    resume(t);
}

void scale_target_help(const scale_window_target& t)
{
    measure_help_open(t.s, "/help_topics/measurescale.php");
}

void scale_target_system_changed(const scale_window_target& t, int choice)
{
    const int system = choice + 1;
    if (!store_loaded(t))
        return;
    const int dpi = scale_target_dpi(t);
    char units[SCALE_UNITS_SIZE] = "";
    double factor = 1;
    // Reads the fields of the system being left, which still hold their texts although the radio
    // box has moved on. Going to metric with 4 Feet per inch gives a ratio of 4 x 12 = 48 with
    // Feet as the unit. The stored scale does not change before the window closes.
    scale_controls_read(system == SCALE_METRIC ? SCALE_IMPERIAL : SCALE_METRIC, t.window, units,
                        &factor, dpi);
    // keep_radio is true because the user has just made that choice.
    scale_controls_show_system(system, true, dpi >= 2, flexible_units(t), &factor, units,
                               t.window);
    scale_controls_fill(system, units, factor, dpi, t.metric_unit_index, t.window);
}

void scale_target_metric_unit_changed(const scale_window_target& t, int choice)
{
    if (!store_loaded(t))
        return;
    // With a resolution the field holds a ratio, which is the same in any unit, so the new choice
    // only has to be remembered.
    if (scale_target_dpi(t) >= 2) {
        *t.metric_unit_index = choice;
        return;
    }
    const scale_entry_texts texts = scale_controls_texts(t.window);
    const double pixels = scale_read_number(texts.pixels);
    if (pixels == 0)
        return;
    double old_per_inch = 0, new_per_inch = 0;
    // metric_unit_index still names the previous unit at this point. It must be updated after the
    // conversion, or old and new would be the same unit.
    vector_aux__unit_by_index(*t.metric_unit_index, nullptr, 0, &old_per_inch);
    vector_aux__unit_by_index(choice, nullptr, 0, &new_per_inch);
    if (old_per_inch <= 0 || new_per_inch <= 0)
        return;
    char text[SCALE_NUMBER_SIZE];
    // A smaller unit covers fewer pixels: 50 pixels per Meter become 50 x 0.0254 / 2.54 = 0.5 per
    // Centimeter.
    scale_number_text(pixels * old_per_inch / new_per_inch, text, sizeof text);
    measure_field_change(t.window, "ID_metric_pixels", text);
    *t.metric_unit_index = choice;
}

void scale_target_list_selected(const scale_window_target& t)
{
    // With no system chosen this is 0, and neither list applies.
    const int system = chosen_system(t);
    if (system != SCALE_IMPERIAL && system != SCALE_METRIC)
        return;
    auto* list = ui_control<wxListBox>(
        t.window, system == SCALE_IMPERIAL ? "ID_imperial_list" : "ID_metric_list");
    const int row = list ? list->GetSelection() : wxNOT_FOUND;
    // A deselected list reports no row, and the fields then keep their values.
    if (row == wxNOT_FOUND)
        return;
    // true tells the preset that the row is already selected in the list.
    scale_controls_apply_preset(system, row, true, t.window);
}

void scale_target_units_typed(const scale_window_target& t, const char* from, const char* to)
{
    auto* source = ui_control<wxTextCtrl>(t.window, from);
    // ChangeValue sends no text event. With SetValue the handlers of the two mirrored fields would
    // answer each other.
    if (auto* target = ui_control<wxTextCtrl>(t.window, to))
        target->ChangeValue(source ? source->GetValue() : wxString());
    const int dpi = scale_target_dpi(t);
    // Without a resolution there is no standard row to match and the ratio label stays blank, so
    // the mirror is enough.
    if (store_loaded(t) && dpi >= 2)
        scale_controls_sync_imperial(dpi, t.window);
}

// Serves both directions between the inches and the factor, since each is the reciprocal of the
// other: 0.25 typed in one shows 4 in the other. A source without a positive number empties the
// target.
void scale_target_number_typed(const scale_window_target& t, const char* from, const char* to)
{
    char text[SCALE_NUMBER_SIZE];
    scale_reciprocal_text(measure_field_text(t.window, from, SCALE_NUMBER_SIZE - 1).c_str(), text,
                          sizeof text);
    // Written before the sync, which reads the inches field. When the user types the factor, that
    // field is the mirror and would otherwise still hold the old number.
    measure_field_change(t.window, to, text);
    const int dpi = scale_target_dpi(t);
    if (store_loaded(t) && dpi >= 2)
        scale_controls_sync_imperial(dpi, t.window);
}

void scale_target_ratio_typed(const scale_window_target& t)
{
    if (!store_loaded(t))
        return;
    const int dpi = scale_target_dpi(t);
    char units[SCALE_UNITS_SIZE] = "";
    double factor = 0;
    scale_controls_read(SCALE_METRIC, t.window, units, &factor, dpi);
    if (auto* list = ui_control<wxListBox>(t.window, "ID_metric_list")) {
        // The row is found by units and factor and not by the typed text: 100 with Meters chosen
        // is looked up as 2.54 Meters per inch.
        const int row = vector_aux__preset_index(SCALE_METRIC, units, factor);
        // A ratio that matches no standard row clears the selection, so the list does not keep
        // showing the row chosen before.
        list->SetSelection(row >= 0 ? row : wxNOT_FOUND);
    }
}
