// The annotation window between choosing and drawing: the set-up for the
// chosen tool, switching to drawing and back, the Go step that hands the
// prepared annotation to the drawing code, and the Cancel, Undo and
// Re-Draw / Next Sheet buttons.
#include "ui/annot/annot_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/wx/message_box_wx.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/annot_window_rules.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_window_controls.h"
#include "ui/measure/symbol_lookup.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <wx/spinctrl.h>
#include <wx/toplevel.h>

namespace {

// Callers pass their own __LINE__, so the log shows where the message arose and not this helper.
// Without a session the log path is null.
void trace(const session_info* s, int line, const char* text)
{
    report__log(s ? s->log_path : nullptr, "vector_annot", line, REPORT_TRACE, text, nullptr);
}

void show(wxWindow* window, const char* name, bool on)
{
    measure_control_show(window, name, on);
}

// Takes the untranslated label and translates it here, so callers must not translate it first. A
// null label leaves the present text in place.
void set_button(wxWindow* window, const char* name, const char* label, bool shown, bool enabled)
{
    if (label) measure_control_label(window, name, wxGetTranslation(label));
    measure_control_show(window, name, shown);
    measure_control_enable(window, name, enabled);
}

// Showing and hiding controls changes the room they need, so the sizers run again and a top-level
// window is also fitted to its new contents.
void relayout(wxWindow* window)
{
    window->Layout();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->Fit();
}

void preset_buttons_enable(wxWindow* window, bool on)
{
    for (int i = 1; i <= 6; i++) measure_control_enable(window, ("kenda_start_" + std::to_string(i)).c_str(), on);
}

// The main window is raised before the canvas gets the focus, so that key presses go to the
// drawing and not to the annotation window.
void focus_canvas(frame_info* f)
{
    if (wxFrame* main = vector__main_frame(f)) main->Raise();
    if (f && f->canvas) f->canvas->SetFocus();
}

// The sheet's legend as it was when a legend placement began (sheet_id -1
// when the sheet had none), put back by Cancel. One annotation window
// exists per program, so one copy serves.
sheet_legend legend_saved{-1, 0, 0, 0, 0, 0, 0};

bool sheet_has_legend(const vector* v, int sheet_id)
{
    sheet_legend legend{};
    return vector_saved__get_legend(annot_store(v), sheet_id, &legend) != 0;
}

void regen_and_refresh(session_info* s, frame_info* f, view* w)
{
    vector_annot__regen(s, f, w, false);
}

} // namespace

// Arranges the window for a new annotation of the type in v->annot. It undoes what
// annot_controls_enable switched off and what annot_edit_state relabelled, and so is called again
// after each finished, cancelled or undone drawing. Nothing happens unless a volume is loaded.
void vector_annot__setup_for_tool(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (!window || !annot_volume_loaded(v)) return;
    annot& a = v->annot;
    const int type = a.type;
    annot_tool_radios_enable(v, window, true);
    show(window, "annot_go", true);
    show(window, "annot_editlink", false);
    measure_control_enable(window, "annot_cancel", false);
    annot_shape_box_setup(s, &a, v, window, true);
    // A type outside 1 to 18 and other than -1 matches neither branch below, so the Go, Re-Draw
    // and Undo buttons keep the labels they had.
    const bool known = (type >= 1 && type <= 18) || type == -1;
    const bool undo_on = v->annot_last_id > 0;
    if (known && type != -1) {
        const char* go = type == 18 ? "Place Box" : "Draw";
        bool go_on = true;
        // A label cannot be drawn without text. Go starts disabled, and OnAnnotation_LabelText
        // enables it once something is typed.
        if (type == 17 && !a.title[0]) {
            go_on = false;
            measure_field_change(window, "label_text", "");
        }
        set_button(window, "annot_go", go, true, go_on);
        show(window, "annot_redraw", false);
        set_button(window, "annot_undo", "Undo", true, undo_on);
    } else if (type == -1) {
        // For a legend the same three buttons change their meaning: Go places it, Re-Draw moves on
        // to the next sheet and Undo removes it. The handlers tell the cases apart by type -1.
        set_button(window, "annot_go", "Place Legend", true, true);
        set_button(window, "annot_redraw", "Next Sheet", true, true);
        if (wxWindow* redraw = ui_control<wxWindow>(window, "annot_redraw"))
            redraw->SetToolTip(wxGetTranslation("Load the Next Sheet with Measurements"));
        // Remove is offered only when the current sheet has a legend; without a view sheet 0 is
        // asked.
        set_button(window, "annot_undo", "Remove", true, sheet_has_legend(v, w ? w->sheet_id : 0));
    }
    const bool colour = known && type != -1;
    show(window, "annot_color", colour);
    show(window, "color_label", colour);
    measure_control_enable(window, "annot_color", colour);
    const bool symbol = type == 16;
    show(window, "annot_symbol", symbol);
    show(window, "annot_symbol_name", symbol);
    measure_control_enable(window, "annot_symbol", symbol);
    measure_control_enable(window, "annot_symbol_name", symbol);
    // Save is 0 because this only shows the current symbol; neither the settings nor a stored
    // annotation should change through it.
    if (symbol)
        annot_symbol_controls_update(s, f, w, v, a.symbol_id, a.symbol_name, 0, window);
    show(window, "font_size", type == 18);
    show(window, "font_label", type == 18);
    measure_control_enable(window, "font_size", type == 18);
    show(window, "label_label", type == 17);
    show(window, "label_text", type == 17);
    show(window, "label_autoincrement", type == 17);
    // Labels and legends are placed without the follow-up actions, so their two boxes are
    // disabled.
    const bool after = type != 17 && type != -1;
    measure_control_enable(window, "annot_addlink", after);
    measure_control_enable(window, "auto_repeat", after);
    show(window, "no_delete", type >= 1 && type <= 18);
    const bool presets = (type >= 1 && type <= 4) || type == 16;
    show(window, "kenda_start_label", presets);
    for (int i = 1; i <= 6; i++) show(window, ("kenda_start_" + std::to_string(i)).c_str(), presets);
    if (presets) {
        // annot_controls_enable switches these buttons off during a drawing, so they are switched
        // on again before the presets are set up.
        preset_buttons_enable(window, true);
        annot_presets_setup(s, v, window);
    }
    // Comes last, since the size depends on which controls were shown or hidden above.
    relayout(window);
}

// Switching on rebuilds the whole arrangement, as a new tool or as an edit depending on
// annot_edit_index. Switching off greys the choices while a drawing runs and leaves Cancel as the
// way out.
void annot_controls_enable(session_info* s, frame_info* f, view* w, vector* v, int on, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (!window || !v) return;
    if (on) {
        if (v->annot_edit_index < 0)
            vector_annot__setup_for_tool(s, f, w, v, window);
        else
            annot_edit_state(s, f, w, v, window);
        return;
    }
    annot_tool_radios_enable(v, window, false);
    annot_shape_box_setup(s, &v->annot, v, window, false);
    for (const char* name : {"annot_color", "font_size", "annot_symbol", "annot_symbol_name", "annot_go",
                             "annot_redraw", "annot_editlink"})
        measure_control_enable(window, name, false);
    preset_buttons_enable(window, false);
    // During a new drawing Undo stays usable if an earlier annotation can be taken back;
    // OnAnnotation_Undo then cancels the drawing first. With a stored annotation open it is off.
    set_button(window, "annot_undo", "Undo", true, v->annot_edit_index < 0 && v->annot_last_id > 0);
    measure_control_enable(window, "annot_cancel", true);
}

// Puts the program into drawing mode for the annotation that annot_go has prepared in v->annot.
// The mode and the cursor are set first, so that the controls and the status text follow the new
// state.
void annot_start_drawing(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    v->annot_mode = 1;
    if (f) f->annot_cursor = 1;
    vector_annot_aux__preview_close(s, f, w);
    // The point -1,-1 stands for no point yet, so nothing is left over from an earlier drawing.
    v->anchor = v->rubber_end = geom_point{-1, -1};
    annot_controls_enable(s, f, w, v, 0, window);
    vector__show_status(f, w, v);
    focus_canvas(f);
}

// Does two jobs for one button. With a text box open it saves the box and ends the work on it;
// otherwise it fills in size, rotation and symbol for the chosen type and starts the drawing.
void annot_go(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (!annot_volume_loaded(v)) return;
    annot& a = v->annot;
    wxConfigBase* config = s ? s->config : nullptr;
    if (v->textbox_active) {
        if (a.type != 18) return;
        // A box with only blanks is not saved. The box stays open and the canvas gets the focus
        // back for typing.
        if (annot_rule_text_blank(a.text)) {
            message_box_info("Can not save without text.", "Kendavor", window);
            focus_canvas(f);
            return;
        }
        const bool editing = v->annot_edit_index >= 0;
        const int user = s ? s->user_id : 0;
        // A new box gets id -1 and is saved without a revision; a stored box keeps its id and is
        // checked against annot_edit_rev.
        if (!editing) a.annot_id = -1;
        if (!meas_modify__save_annot(v, &a, true, editing ? &v->annot_edit_rev : nullptr, user)) {
            // A refused save keeps the box and its text for another try.
            trace(s, __LINE__, "text box save refused");
            status_text_set(vector__main_frame(f), "The text box could not be saved.");
            return;
        }
        // Read after the save and before the annotation is cleared, so that Undo later removes
        // this box.
        v->annot_last_id = a.annot_id;
        vector_annot__mark_regen(s, w);
        vector_annot__end_drawing(s, f, w, v);
        // After a new box the window returns to the tool set-up for another one; after an edit its
        // work is done and it closes.
        if (!editing)
            vector_annot__setup_for_tool(s, f, w, v, window);
        else if (s && s->annotation_window_open)
            annot_close_now(s, f, w, v, window);
        // Runs before vector_annot__clear_current, so the follow-up actions can still use the
        // saved annotation.
        annot_after_actions(s, f, v);
        vector_annot__clear_current(annot_log(s), w, v);
        return;
    }
    if (v->annot_edit_index < 0) {
        // The id of the previous annotation is still in v->annot at this point. It is kept for
        // Undo before -1 marks the new one; the other way round it would be lost.
        v->annot_last_id = a.annot_id;
        a.annot_id = -1;
        a.sheet_id = w ? w->sheet_id : 0;
        // The font field carries a drawing size here: the arrow size for a type 9 line with an
        // arrow end, and the label size for types 11 and 17. Other types get 0, though a new text
        // box takes its size from the spin control further down.
        if (a.type == 9 && (a.arrow1 || a.arrow2)) {
            double size = 14;
            util_wx_config_read_double(config, "/UserPreferences/Annot/Last_Arrow_Size", &size, 14);
            a.font = annot_rule_arrow_size(size);
        } else if (a.type == 11 || a.type == 17) {
            double size = 16;
            util_wx_config_read_double(config, "/UserPreferences/Annot_Label_Size", &size, 16);
            a.font = annot_rule_label_size(size);
        } else {
            a.font = 0;
        }
    }
    if (a.type >= 1 && a.type <= 15) {
        a.point_count = 0;
    } else if (a.type == 16) {
        a.rot = annot_rule_stamp_rotation(w ? w->sheet_rotation : 0);
        int size = 640;
        util_wx_config_read_int(config, "/UserPreferences/Annot_Symbol_Size", &size, 640);
        // The resolution is unsigned, so it is limited to 1073741824 before the cast, which always
        // fits an int. Without a view it counts as 0.
        a.size = annot_rule_symbol_pixels(w ? (int)std::min<uint32_t>(w->xform.dpi, 1u << 30) : 0, size);
        a.point_count = 0;
        // A preset symbol still has id -1 here and gets its real id by name. The index below is
        // looked up from that id, so the order matters.
        if (a.symbol_id <= 0) a.symbol_id = symbol_id_by_name(v, a.symbol_name);
        a.symbol_index = vector_saved__symbol_index(annot_store(v), a.symbol_id);
    } else if (a.type == 17) {
        a.rot = 0;
        a.point_count = 0;
    } else if (a.type == 18) {
        if (v->annot_edit_index < 0) {
            if (auto* spin = ui_control<wxSpinCtrl>(window, "font_size")) a.font = spin->GetValue();
            a.caret = 0;
        } else {
            // An edited box starts with the caret behind its last byte: for "abc" that is 3.
            a.caret = a.text ? (int)strlen(a.text) : 0;
        }
        a.rot = annot_view_rotation(w);
    } else if (a.type == -1) {
        // Kept before the placement changes the legend, so annot_cancel_current can put it back. A
        // sheet id of -1 records that there was none.
        if (!vector_saved__get_legend(annot_store(v), w ? w->sheet_id : 0, &legend_saved))
            legend_saved.sheet_id = -1;
    } else {
        // An unknown type stops here, so drawing mode is not entered for it.
        return;
    }
    annot_start_drawing(s, f, w, v, window);
}

// Drops unfinished work. A stored annotation falls back to the edit arrangement, a legend is
// restored, and a new annotation is cleared. The sheet is regenerated in each case, because parts
// of the drawing may still be visible.
void annot_cancel_current(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (!annot_volume_loaded(v)) return;
    if (v->annot_edit_index >= 0) {
        if (v->annot_mode || v->textbox_active) {
            vector_annot__end_drawing(s, f, w, v);
            vector_annot_aux__drop_current(v);
            annot_edit_state(s, f, w, v, window);
        }
        regen_and_refresh(s, f, w);
        return;
    }
    if (v->annot.type == -1) {
        if (v->annot_mode) {
            vector_annot__end_drawing(s, f, w, v);
            const int sheet = w ? w->sheet_id : 0;
            // If sheet 7 had a legend, the saved id is 7 and it is put back. If it had none, the
            // saved id is -1, matches no sheet, and the newly placed legend is deleted. Sheet 0
            // means that there is no view.
            if (legend_saved.sheet_id == sheet && sheet != 0)
                meas_modify__set_legend(v, &legend_saved);
            else
                meas_modify__delete_legend(v, sheet);
        }
    } else {
        vector_annot__clear_current(annot_log(s), w, v);
        vector_annot__end_drawing(s, f, w, v);
    }
    regen_and_refresh(s, f, w);
    annot_controls_enable(s, f, w, v, 1, window);
}

void KendavorFrame::OnAnnotation_Cancel(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    annot_cancel_current(&session_info, &frame_info, &view, &vector, WIN_Annotation);
}

// Serves the button under its three labels: Hide for a stored annotation, Remove for a legend, and
// Undo for a new annotation. Hide and Remove are ignored while a drawing is under way.
void KendavorFrame::OnAnnotation_Undo(wxCommandEvent&)
{
    if (measure_frame_closing(this) || !annot_volume_loaded(&vector)) return;
    ::session_info* s = &session_info;
    if (vector.annot_edit_index >= 0) {
        if (vector.annot_mode) return;
        meas_modify__hide_annot(&vector, vector.annot.annot_id, s->user_id);
        if (s->annotation_window_open) annot_close_now(s, &frame_info, &view, &vector, WIN_Annotation);
        regen_and_refresh(s, &frame_info, &view);
        return;
    }
    if (vector.annot.type == -1) {
        if (vector.annot_mode) return;
        meas_modify__delete_legend(&vector, view.sheet_id);
    } else {
        // The drawing in progress is cancelled first, and then the last saved annotation is
        // removed as well.
        annot_cancel_current(s, &frame_info, &view, &vector, WIN_Annotation);
        if (vector.annot_last_id > 0) {
            meas_modify__remove_last_annot(&vector, vector.annot_last_id);
            // Only one annotation is remembered, so a second Undo in a row finds nothing more to
            // remove.
            vector.annot_last_id = -1;
        }
    }
    regen_and_refresh(s, &frame_info, &view);
    // annot_cancel_current already set the controls, but with annot_last_id still positive. This
    // second call turns Undo off.
    annot_controls_enable(s, &frame_info, &view, &vector, 1, WIN_Annotation);
}

// Re-Draw starts the open annotation's drawing again; for a legend the same button goes to the
// next sheet with measurements.
void KendavorFrame::OnAnnotation_Redraw(wxCommandEvent&)
{
    if (measure_frame_closing(this) || !annot_volume_loaded(&vector)) return;
    ::session_info* s = &session_info;
    annot& a = vector.annot;
    if (a.type != -1) {
        vector.annot_mode = 1;
        frame_info.annot_cursor = 1;
        vector_annot_aux__preview_close(s, &frame_info, &view);
        vector.anchor = vector.rubber_end = geom_point{-1, -1};
        if (vector.annot_edit_index < 0) return;
        int at_start = 0, at_end = 0;
        // Takes the two ends' arrow settings out of the stored flip value again, so the line is
        // redrawn with the arrows it had.
        vector_saved__split_point_code(a.flip, &at_start, &at_end);
        vector.arrow_at_start = (unsigned char)at_start;
        vector.arrow_at_end = (unsigned char)at_end;
        // The sheet may have been turned since the stamp was placed, so its rotation is worked out
        // afresh.
        if (a.type == 16) a.rot = annot_rule_stamp_rotation(view.sheet_rotation);
        vector__show_status(&frame_info, &view, &vector);
        annot_controls_enable(s, &frame_info, &view, &vector, 0, WIN_Annotation);
        Raise();
        return;
    }
    const int next = volume__adjacent_marked_sheet(s, &frame_info, &view, &vector, 1, 0, 0);
    // A negative result means that no further marked sheet exists; the user is told and the window
    // closes.
    if (next < 0) {
        message_box_info("No more sheets with measurements found.", app_title(s->organizer_mode, nullptr),
                         WIN_Annotation);
        if (s->annotation_window_open) annot_close_now(s, &frame_info, &view, &vector, WIN_Annotation);
        return;
    }
    volume_sheet__set(s, 0, &frame_info, &view, &vector, next, -1, nullptr);
    // Follows the sheet change, because the set-up asks whether the view's present sheet has a
    // legend to remove.
    vector_annot__setup_for_tool(s, &frame_info, &view, &vector, WIN_Annotation);
}
