// Opening the annotation window for a new or a stored annotation, where it
// opens and the remembering of its place, closing it, and following a
// change of the current sheet while it is open.
#include "ui/annot/annot_window.h"

#include "app/window_position_savers.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "app/feature_windows.h"
#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/annot_window_rules.h"
#include "ui/measure/annot_link_dialog.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_window_controls.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/display.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

// Takes the caller's own line number, and a null session just passes a null log path, so it can be
// called before the session is checked.
void trace(const session_info* s, int line, const char* text)
{
    report__log(s ? s->log_path : nullptr, "vector_annot", line, REPORT_TRACE, text, nullptr);
}

// Narrows each channel to a byte. An unset colour such as -1, -1, -1 would wrap to 255, 255, 255,
// which is white.
wxColour to_wx(rgb_color c)
{
    return wxColour((unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b, 255);
}

// Does nothing when the control is absent or is not a check box, so the callers need no test of
// their own.
void check(wxWindow* window, const char* name, bool on)
{
    if (auto* box = ui_control<wxCheckBox>(window, name)) box->SetValue(on);
}

// A new annotation of the remembered kind (step 6 of opening).
void prepare_new(KendavorFrame* frame, wxWindow* window)
{
    // Fills v->annot and the controls from the stored preferences. The type is settled first,
    // because the link key, the arrow heads, the tool radio and the symbol branch all depend on
    // it.
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    wxConfigBase* config = s->config;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->SetTitle(wxGetTranslation("New Annotations"));
    // The old annotation is released before it is overwritten, since assigning annot{} would drop
    // its pointers without freeing what they own.
    vector_saved__free_annot(&v->annot);
    v->annot = annot{};
    v->annot.caret = -1;
    v->arrow_at_start = v->arrow_at_end = 0;
    int type = 1;
    util_wx_config_read_int(config, "/UserPreferences/Annot/Last_Type", &type, 1);
    annot& a = v->annot;
    // A damaged or outdated number cannot reach the code below: a stored 0 or 19 becomes 1, while
    // 16 and -1 pass unchanged.
    a.type = annot_rule_last_type(type);
    unsigned char add_link = 0;
    // The key is made from the annotation itself, so a.type must already be set here. The answer
    // goes both to the session flag and to the check box, which have to agree.
    util_wx_config_read_bool(config, annot_type_key("/UserPreferences/Annot_AddLink_", &a, false).c_str(),
                             &add_link, 0);
    s->annot_add_link = add_link;
    check(window, "annot_addlink", add_link != 0);
    check(window, "auto_repeat", false);
    int style = 1;
    util_wx_config_read_int(config, "/UserPreferences/Annot/Last_LineStyle", &style, 1);
    // Type 11 is a dimension line and takes no heads whatever style is stored. Otherwise style 1
    // gives a head in arrow2 only, and style 3 gives both.
    if (style == 2 || a.type == 11)
        a.arrow1 = a.arrow2 = 0;
    else
        annot_rule_line_arrows(style, &a.arrow1, &a.arrow2);
    unsigned char increment = 1;
    util_wx_config_read_bool(config, "/UserPreferences/Annot/Increment_Label", &increment, 1);
    v->label_increment = increment;
    check(window, "label_autoincrement", increment != 0);
    // The box shows the remembered choice but starts disabled, because the label is emptied on the
    // next line and an empty label has no digit to count up.
    measure_control_enable(window, "label_autoincrement", false);
    measure_field_change(window, "label_text", "");
    annot_tool_radio_select(window, a.type);
    double font = 14;
    util_wx_config_read_double(config, "/UserPreferences/Annot/Last_Font", &font, 14);
    // The value is checked before the cast, so 10.5 shows as 10, while 7.5, 120 or a NaN falls
    // back to 14.
    if (auto* spin = ui_control<wxSpinCtrl>(window, "font_size"))
        spin->SetValue(font >= 8 && font <= 96 ? (int)font : 14);
    unsigned char preset = 0;
    util_wx_config_read_bool(config, "/UserPreferences/Annot/Last_Symbol_Preset", &preset, 0);
    // A built-in preset is restored only for type 16. With any other type the flag is ignored and
    // the ordinary colour and symbol are loaded.
    if (preset && a.type == 16) {
        rgb_color colour{0, 0, 0};
        const rgb_color none{-1, -1, -1};
        util_wx_config_read_colour(config, "/UserPreferences/Annot/Last_Symbol_Preset_Color", &colour, &none);
        // The remembered colour tells the two presets apart: exactly 0, 255, 0 selects preset 1,
        // and any other value, an unset one included, selects preset 2. The same test picks which
        // timestamp key is read.
        const bool is_check = colour.r == 0 && colour.g == 255 && colour.b == 0;
        annot_symbol_preset_select(s, &frame->frame_info, &frame->view, v, is_check ? 1 : 2, false, window);
        int stamp = 0;
        util_wx_config_read_int(config,
                                is_check ? "/UserPreferences/Annot/Last_Check_Timestamp"
                                         : "/UserPreferences/Annot/Last_X_Timestamp",
                                &stamp, 0);
        // Only 0, 1 and 2 are accepted as timestamp choices; a stored 3 or -4 becomes 0.
        a.timestamp = stamp >= 0 && stamp <= 2 ? stamp : 0;
    } else {
        // Both calls take the vector with the new type already in it, so they must stay after the
        // type is set.
        const rgb_color colour = annot_last_colour(s, v);
        annot_last_symbol_load(s, v);
        if (auto* picker = ui_control<wxColourPickerCtrl>(window, "annot_color"))
            picker->SetColour(to_wx(colour));
        if (a.type == 16) {
            int stamp = 0;
            util_wx_config_read_int(config, "/UserPreferences/Annot/Last_Stamp_Timestamp", &stamp, 0);
            a.timestamp = stamp >= 0 && stamp <= 2 ? stamp : 0;
        }
    }
    // Comes last because it is handed the vector and window once type, arrow heads, colour, symbol
    // and timestamp are in place.
    vector_annot__setup_for_tool(s, &frame->frame_info, &frame->view, v, window);
}

// A stored annotation to edit (step 7 of opening); false when its record
// cannot be read.
bool prepare_edit(KendavorFrame* frame, wxWindow* window)
{
    // Relies on annot_open having put a checked index in v->annot_edit_index. On false the caller
    // returns before it marks the window open or shows it.
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->SetTitle(wxGetTranslation("Edit Annotation"));
    check(window, "auto_repeat", false);
    check(window, "annot_addlink", false);
    measure_control_enable(window, "auto_repeat", false);
    measure_control_enable(window, "annot_addlink", false);
    // The kind of a stored annotation comes from its record, so the tool radios are locked during
    // an edit and only show it.
    annot_tool_radios_enable(v, window, false);
    vector_saved__free_annot(&v->annot);
    v->annot = annot{};
    const vector_saved* store = annot_store(v);
    if (!store || !vector_saved__get_annot(store, v->annot_edit_index, &v->annot)) {
        // A failed read may have filled part of the record, so it is freed and reset. The index
        // goes back to -1, which the rest of the file takes to mean that no stored annotation is
        // being edited.
        vector_saved__free_annot(&v->annot);
        v->annot = annot{};
        v->annot_edit_index = -1;
        return false;
    }
    annot& a = v->annot;
    annot_tool_radio_select(window, a.type);
    // An edit starts with no drawing under way; annot_close_now tests this same field to decide
    // whether a drawing has to be ended.
    v->annot_mode = 0;
    v->annot_edit_rev = -1;
    frame->frame_info.annot_cursor = 0;
    if (auto* picker = ui_control<wxColourPickerCtrl>(window, "annot_color")) picker->SetColour(to_wx(a.color));
    measure_field_change(window, "label_text", a.title);
    if (a.type == 16)
        annot_symbol_controls_update(s, &frame->frame_info, &frame->view, v, a.symbol_id, a.symbol_name, 0,
                                     window);
    if (auto* spin = ui_control<wxSpinCtrl>(window, "font_size"))
        spin->SetValue(a.font >= 8 && a.font <= 96 ? (int)a.font : 14);
    // Called after the controls have been filled from the record, so it finds them showing the
    // stored values.
    annot_edit_state(s, &frame->frame_info, &frame->view, v, window);
    return true;
}

// Tests the centre, not the corner. A window 300 wide at left 1900 has its centre at x 2050, so on
// a single display 1920 wide it counts as off screen although its left edge still shows.
bool centre_on_a_display(int left, int top, wxSize size)
{
    return wxDisplay::GetFromPoint(wxPoint(left + size.GetWidth() / 2, top + size.GetHeight() / 2)) !=
           wxNOT_FOUND;
}

// Where the window goes: the remembered place while its centre is on a
// display, else the default place beside the main window.
void place(KendavorFrame* frame, wxWindow* window)
{
    // Here -1 means that no coordinate is remembered. The default place is used only when both are
    // -1; when just one is, that coordinate keeps the window's current value.
    wxConfigBase* config = frame->session_info.config;
    int left = -1, top = -1;
    util_wx_config_read_int(config, "/UserPreferences/AnnotWindow/Left", &left, -1);
    util_wx_config_read_int(config, "/UserPreferences/AnnotWindow/Top", &top, -1);
    // The size decides where the centre falls, which is why annot_open calls Fit before it calls
    // this.
    const wxSize size = window->GetSize();
    if (left != -1 && top != -1 && !centre_on_a_display(left, top, size)) left = top = -1;
    if (left == -1 && top == -1) {
        int display = wxDisplay::GetFromWindow(frame);
        // A main window that lies on no display gives wxNOT_FOUND, which is no valid index for
        // wxDisplay, so the first display is used instead.
        if (display == wxNOT_FOUND || display >= (int)wxDisplay::GetCount()) display = 0;
        const wxRect area = wxDisplay((unsigned)display).GetClientArea();
        const geom_point at = annot_rule_default_position(area.GetX(), area.GetHeight(), frame->GetPosition().y);
        left = at.x;
        top = at.y;
    }
    const wxPoint now = window->GetPosition();
    const wxPoint to(left == -1 ? now.x : left, top == -1 ? now.y : top);
    if (to != now) window->Move(to);
}

} // namespace

// Gives null when the main window is of another class, so callers must test the result.
KendavorFrame* annot_frame(const frame_info* f)
{
    return dynamic_cast<KendavorFrame*>(vector__main_frame(f));
}

wxWindow* frame_info_annot_window(const frame_info* f)
{
    KendavorFrame* frame = annot_frame(f);
    return frame ? frame->WIN_Annotation.get() : nullptr;
}

// Looks through the application's top window first and falls back to a search by window name,
// which also covers a top window that is not a KendavorFrame. The result may be null.
wxWindow* annot_loaded_window()
{
    if (auto* frame = dynamic_cast<KendavorFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        if (wxWindow* window = frame->WIN_Annotation.if_created()) return window;
    return wxWindow::FindWindowByName("WIN_Annotation");
}

// The tests run left to right, so the array pointer is checked before its first slot is read, and
// annot_store is reached only with a valid vector and a phase chosen.
bool annot_volume_loaded(const vector* v)
{
    return v && v->current_phase >= 0 && v->phase_stores && v->phase_stores[0] && annot_store(v);
}

// Every refusal that does not depend on the stored record comes before this function changes
// session or annotation state. After that the order is: choose new or edit, fill the controls,
// mark the window open, size, place and show it.
void annot_open(KendavorFrame* frame)
{
    if (!frame || !frame->WIN_Annotation.get()) return;
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    wxWindow* window = frame->WIN_Annotation;
    trace(s, __LINE__, "top of annot_open");
    if (s->annotation_window_open || s->read_only || s->phase_read_only) return;
    if (!m_check_sheet_scale(frame, 4)) return;
    if (!annot_volume_loaded(v)) return;
    // The link dialog builds its volume list again for this opening.
    annot_link_volumes_forget();
    s->annot_auto_repeat = 0;
    vector__save_to_server(s, &frame->frame_info, v, false, nullptr);
    // The same limit of 12 characters that annot_rule_cut_label applies to a label's text.
    util_wx_text_limit(ui_control<wxTextCtrl>(window, "label_text"), 12);
    measure_control_show(window, "auto_repeat", s->tour_mode != 0);
    // The context index may be stale, so it is checked against the store. With five stored
    // annotations 0 to 4 open an edit, while 5 or -1 opens a new one.
    const int index = v->context_annotation;
    v->annot_edit_index = index >= 0 && index < vector_saved__annot_count(annot_store(v)) ? index : -1;
    if (v->annot_edit_index < 0)
        prepare_new(frame, window);
    else if (!prepare_edit(frame, window))
        return;
    // Set only once the preparation has succeeded; if a failed edit left it at 1, the test at the
    // top would refuse every later opening.
    s->annotation_window_open = 1;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->Fit();
    place(frame, window);
    window->Show();
    util_wx_fit_xrc_bitmap(1, "ID_close_annot", window);
    trace(s, __LINE__, "bottom of annot_open");
}

// Closes without asking whether the window is marked open; annot_close adds that test. A null
// window is looked up through the frame, and with a null vector only the hiding and the flag are
// done.
void annot_close_now(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (window && window->IsShown()) window->Hide();
    if (s) s->annotation_window_open = 0;
    if (!v) return;
    vector_annot__clear_current(annot_log(s), w, v);
    if (v->annot_mode) vector_annot__end_drawing(s, f, w, v);
    // The caret timer is stopped and the text box marked inactive before the regeneration, so that
    // it runs with the text box already ended.
    if (v->textbox_active) {
        if (f) timer_stop(f->timer_caret);
        v->textbox_active = 0;
        vector_annot__regen(s, f, w, false);
    }
}

// Does nothing unless the window is marked open, so it can be called repeatedly.
void annot_close(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    if (s && s->annotation_window_open) annot_close_now(s, f, w, v, window);
}

void annot_close(KendavorFrame* frame)
{
    if (!frame) return;
    annot_close(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                frame->WIN_Annotation.if_created());
}

// Writes the two keys that place reads at the next opening. Without a created window nothing is
// written and the remembered place stays.
void annot_window_save_position(KendavorFrame* frame)
{
    wxWindow* window = frame ? frame->WIN_Annotation.if_created() : nullptr;
    if (!window) return;
    const wxPoint at = window->GetPosition();
    wxConfigBase* config = frame->session_info.config;
    util_wx_config_write_int(config, "/UserPreferences/AnnotWindow/Left", at.x);
    util_wx_config_write_int(config, "/UserPreferences/AnnotWindow/Top", at.y);
    util_wx_config_flush(config);
}

// Keeps the window open only for a new annotation other than a legend, and only when the sheet's
// scale allows it. Edits and legends are closed on a sheet change.
void annot_sheet_changed(KendavorFrame* frame)
{
    if (!frame || !frame->session_info.annotation_window_open) return;
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    view* w = &frame->view;
    vector* v = &frame->vector;
    wxWindow* window = frame->WIN_Annotation;
    if (v->annot_edit_index < 0 && v->annot.type != -1) {
        const vector_saved* store = annot_store(v);
        int dpi = -1;
        const bool scaled = store && vector_saved__scale_dpi(store, w->sheet_id, &dpi, nullptr, nullptr) &&
                            dpi > 0;
        // The order matters: the phase's scale is adopted only when the sheet has none of its own,
        // and the transform's DPI is read only if that fails too. A DPI below 10 still keeps the
        // window open and leaves the matter to the scale check below.
        if (scaled || vector_aux__adopt_phase_scale(s, f, w, v) || w->xform.dpi < 10) {
            // A half-drawn annotation or open text box belongs to the sheet just left, so it is
            // dropped and the same tool is set up afresh.
            if (v->annot_mode || v->textbox_active) {
                vector_annot__clear_current(annot_log(s), w, v);
                vector_annot__end_drawing(s, f, w, v);
                vector_annot__setup_for_tool(s, f, w, v, window);
            }
            if (!m_check_sheet_scale(frame, 4)) return;
            // The session flag and the check box are cleared together so that they do not
            // disagree.
            s->annot_auto_repeat = 0;
            check(window, "auto_repeat", false);
            vector__save_to_server(s, f, v, false, nullptr);
            return;
        }
    }
    if (s->annotation_window_open) annot_close_now(s, f, w, v, window);
}
