// The annotation window's own controls: label text, time stamp,
// auto-increment, font size, the symbol and link buttons and the close
// button; the colour, symbol and after-action memory under
// /UserPreferences/.
#include "ui/annot/annot_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_text_extent.h"
#include "core/records/session_info.h"
#include "core/records/symbol_windows.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/label_geometry.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/annot_link_dialog.h"
#include "ui/annot/annot_window_rules.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"
#include "ui/annot/store/annot_stamps.h"
#include "ui/annot/store/annot_text.h"
#include "ui/annot/store/annot_textbox.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_window_controls.h"
#include "ui/measure/symbol_images.h"
#include "ui/measure/symbol_lookup.h"
#include "ui/measure/symbol_select.h"

#include <cstring>
#include <memory>
#include <vector>

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Fallback for types 1 to 4 in annot_last_colour; k_other_default serves the remaining types.
const rgb_color k_highlight_default{228, 232, 0};
const rgb_color k_other_default{0, 0, 255};

// A missing box counts as unticked, so callers store false instead of failing when the window has
// no such control.
bool checked(wxWindow* window, const char* name)
{
    auto* box = ui_control<wxCheckBox>(window, name);
    return box && box->GetValue();
}

// The preset is the number from vector_annot__symbol_by_preset: 1 and 2 have a key each, and any
// other value, 0 included, shares the general stamp key.
const char* timestamp_key(int preset)
{
    return preset == 1   ? "/UserPreferences/Annot/Last_Check_Timestamp"
           : preset == 2 ? "/UserPreferences/Annot/Last_X_Timestamp"
                         : "/UserPreferences/Annot/Last_Stamp_Timestamp";
}

// The casts keep only the low eight bits, so 256 would turn into 0. annot_last_colour therefore
// checks the range of a remembered colour before it is shown.
wxColour to_wx(rgb_color c)
{
    return wxColour((unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b, 255);
}

void show_colour(wxWindow* window, rgb_color c)
{
    if (auto* picker = ui_control<wxColourPickerCtrl>(window, "annot_color")) picker->SetColour(to_wx(c));
}

void cut_symbol_name(annot& a, const char* name)
{
    // The limit is the smaller of the field's size and 124, so the copy stays within the field
    // even if its size changes. A null name is stored as an empty one.
    util_strncpy(a.symbol_name, name ? name : "", (int)(sizeof a.symbol_name < 124 ? sizeof a.symbol_name : 124));
}

} // namespace

// Builds a settings key from a family prefix and the type's name. With arrows set, the arrow ends
// take part in the name, so differently arrowed lines can remember different colours; without it
// both ends are passed as 0 and such variants share one key, as the add-link setting does.
std::string annot_type_key(const char* family, const annot* a, bool arrows)
{
    char name[64];
    vector_annot_aux__type_name(a->type, arrows ? a->arrow1 : 0, arrows ? a->arrow2 : 0, name, (int)sizeof name);
    return std::string(family) + name;
}

// Writes v->annot back to the store, for an annotation that is already there. The save gets the
// address of annot_edit_rev, the revision the edit is based on. A refusal goes to the log and the
// status bar, and v->annot keeps the changed values, because nothing here rolls them back; the
// sheet is regenerated only after a successful save.
bool annot_save_edit(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!meas_modify__save_annot(v, &v->annot, true, &v->annot_edit_rev, s ? s->user_id : 0)) {
        report__log(s ? s->log_path : nullptr, "vector_annot_aux", __LINE__, REPORT_TRACE,
                    "annotation edit refused", nullptr);
        status_text_set(vector__main_frame(f), "The annotation could not be saved.");
        return false;
    }
    vector_annot__regen(s, f, w, false);
    return true;
}

// Sets the colour in the picker and in v->annot, then takes one of two ways. For a new annotation
// (annot_edit_index below 0) the colour is remembered in the settings for the next one; for a
// stored one the change is saved at once and the settings stay as they are.
void annot_set_colour(session_info* s, frame_info* f, view* w, vector* v, rgb_color colour, bool from_preset,
                      wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    show_colour(window, colour);
    annot& a = v->annot;
    a.color = rgb_color{colour.r, colour.g, colour.b};
    wxConfigBase* config = s ? s->config : nullptr;
    if (v->annot_edit_index < 0) {
        // A preset's colour has a key of its own, so choosing the green check does not replace the
        // colour remembered for ordinary symbols.
        if (from_preset && a.type == 16)
            util_wx_config_write_colour(config, "/UserPreferences/Annot/Last_Symbol_Preset_Color", &a.color);
        else
            util_wx_config_write_colour(config, annot_type_key("/UserPreferences/Annot/Last_Color_", &a, true).c_str(),
                                        &a.color);
        // Only the new annotation needs this refresh: in the other branch annot_save_edit
        // regenerates the sheet itself.
        if (w) image__refresh_all(s, f, w, false);
    } else {
        annot_save_edit(s, f, w, v);
    }
}

// Reads the remembered colour for the current type and also puts it into v->annot.color, so a call
// changes the annotation as well as returning a value.
rgb_color annot_last_colour(session_info* s, vector* v)
{
    annot& a = v->annot;
    const rgb_color fallback = a.type >= 1 && a.type <= 4 ? k_highlight_default : k_other_default;
    wxConfigBase* config = s ? s->config : nullptr;
    unsigned char preset = 0;
    util_wx_config_read_bool(config, "/UserPreferences/Annot/Last_Symbol_Preset", &preset, 0);
    rgb_color colour = fallback;
    // Last_Symbol_Preset tells whether the last symbol was a preset. It has to be up to date
    // before this call, or the colour comes from the wrong key.
    if (a.type == 16 && preset)
        util_wx_config_read_colour(config, "/UserPreferences/Annot/Last_Symbol_Preset_Color", &colour, &fallback);
    else
        util_wx_config_read_colour(config, annot_type_key("/UserPreferences/Annot/Last_Color_", &a, true).c_str(),
                                   &colour, &fallback);
    // One component out of range rejects the whole colour: a stored red of 300 gives the fallback,
    // not a colour with red cut to 255.
    if (colour.r < 0 || colour.r > 255 || colour.g < 0 || colour.g > 255 || colour.b < 0 || colour.b > 255)
        colour = fallback;
    a.color = colour;
    return colour;
}

// Restores the last used symbol for a new annotation. The settings hold its name, not its id, so
// the id is looked up in v each time.
void annot_last_symbol_load(session_info* s, vector* v)
{
    char name[VS_NAME_SIZE] = "";
    util_wx_config_read_text(s ? s->config : nullptr, "/UserPreferences/Annot/Last_Symbol", name, (int)sizeof name, "");
    annot& a = v->annot;
    const int id = name[0] ? symbol_id_by_name(v, name) : 0;
    if (id > 0) {
        a.symbol_id = id;
        cut_symbol_name(a, name);
        return;
    }
    // With no remembered name, or one that v does not know, the solid cross is added to the
    // symbols and used, so that the annotation still gets a symbol id.
    symbol_def cross{};
    meas_modify__symbol_cross_solid(&cross);
    a.symbol_id = meas_modify__add_symbol(v, &cross);
    a.symbol_name[0] = 0;
}

// Makes the window and v->annot show one symbol. An id below 1 means that the symbol is known by
// name only and is drawn from its definition; a positive id is drawn from the store. A nonzero
// save also keeps the choice, in the settings for a new annotation or in the store for an edited
// one. Display-only callers pass 0.
void annot_symbol_controls_update(session_info* s, frame_info* f, view* w, vector* v, int symbol_id,
                                  const char* name, int save, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (!v) return;
    annot& a = v->annot;
    // Taken before the id and name change, because the comparison at the end needs the preset as
    // it was on entry.
    const int before = vector_annot__symbol_by_preset(v);
    a.symbol_id = symbol_id;
    std::unique_ptr<wxImage> picture;
    wxString shown_name;
    if (annot_store(v)) {
        if (symbol_id < 1) {
            symbol_def def{};
            // An unknown name falls back to the solid cross, so the button still gets a picture
            // and the label a name.
            if (!symbol_find_by_name(v, name, &def)) meas_modify__symbol_cross_solid(&def);
            picture.reset(symbol_image_make(48, a.color, rgb_color{255, 255, 255}, &def, true));
            shown_name = wxString::FromUTF8(def.name);
        } else {
            a.symbol_index = vector_saved__symbol_index(annot_store(v), symbol_id);
            picture.reset(symbol_image_from_store(v, a.symbol_index, a.color, 60, &shown_name));
        }
    }
    auto* label = ui_control<wxStaticText>(window, "annot_symbol_name");
    // The name is taken over only together with a usable picture. It comes from shown_name, not
    // from the parameter, so that after the fallback to the cross the stored name matches what is
    // drawn.
    if (picture && picture->IsOk()) {
        util_wx_set_xrc_button_bitmap("annot_symbol", window, wxBitmap(*picture));
        if (label) label->SetLabel(shown_name);
        cut_symbol_name(a, shown_name.utf8_string().c_str());
        if (save) {
            if (v->annot_edit_index < 0)
                util_wx_config_write_text(s ? s->config : nullptr, "/UserPreferences/Annot/Last_Symbol", a.symbol_name);
            else
                annot_save_edit(s, f, w, v);
        }
    } else if (label) {
        label->SetLabel(wxString());
    }
    const int after = vector_annot__symbol_by_preset(v);
    // The time stamp choice and the colour are remembered separately for presets, so both are
    // loaded again when the symbol moves into, out of or between presets.
    if (after != before) {
        int stamp = 0;
        util_wx_config_read_int(s ? s->config : nullptr, timestamp_key(after), &stamp, 0);
        // The radio box has choices 0 to 2; a stored 5 or -1 becomes 0 before it can reach
        // SetSelection.
        a.timestamp = stamp >= 0 && stamp <= 2 ? stamp : 0;
        if (auto* box = ui_control<wxRadioBox>(window, "timestamp_option")) box->SetSelection(a.timestamp);
        // Must be written before the next line, because annot_last_colour reads this flag to
        // choose between the preset colour and the per-type colour.
        util_wx_config_write_int(s ? s->config : nullptr, "/UserPreferences/Annot/Last_Symbol_Preset", after != 0);
        show_colour(window, annot_last_colour(s, v));
    }
}

// Chooses the check in green for preset 1 and the X in red for any other value, then updates the
// window, the annotation and, if asked, the settings.
void annot_symbol_preset_select(session_info* s, frame_info* f, view* w, vector* v, int preset, bool remember,
                                wxWindow* window)
{
    annot& a = v->annot;
    symbol_def def{};
    rgb_color colour;
    if (preset == 1) {
        meas_modify__symbol_check(&def);
        colour = rgb_color{0, 255, 0};
    } else {
        meas_modify__symbol_x(&def);
        colour = rgb_color{255, 0, 0};
    }
    // An id of -1 makes annot_symbol_controls_update find the symbol by name. For a new annotation
    // annot_go turns the name into a real id before drawing.
    a.symbol_id = -1;
    a.color = colour;
    cut_symbol_name(a, def.name);
    // Called with save 0 because annot_set_colour follows: when a stored annotation is edited,
    // that one save carries both the symbol and the colour.
    annot_symbol_controls_update(s, f, w, v, -1, def.name, 0, window);
    annot_set_colour(s, f, w, v, colour, true, window);
    if (remember) {
        util_wx_config_write_text(s ? s->config : nullptr, "/UserPreferences/Annot/Last_Symbol_Preset_Symbol", def.name);
        // The 1 only says that a preset was used, and is written for the X too. Which preset it
        // was is told by the symbol name stored just above.
        util_wx_config_write_int(s ? s->config : nullptr, "/UserPreferences/Annot/Last_Symbol_Preset", 1);
    }
}

// Copies the two after-action boxes into the session. Adding a link is also remembered per type in
// the settings, while auto-repeat is kept in the session alone.
void annot_after_actions_read(session_info* s, vector* v, wxWindow* window)
{
    if (!window) window = annot_loaded_window();
    if (!s || !v || !window) return;
    s->annot_add_link = checked(window, "annot_addlink");
    util_wx_config_write_int(s->config, annot_type_key("/UserPreferences/Annot_AddLink_", &v->annot, false).c_str(),
                             s->annot_add_link);
    s->annot_auto_repeat = checked(window, "auto_repeat");
}

// Counts the label text on for the next label, if auto-increment is on, and copies the result into
// the annotation's title. The field stays as it is when the text cannot be counted.
void annot_label_next(vector* v, wxWindow* window)
{
    if (!window) window = annot_loaded_window();
    if (!v || !window) return;
    auto* box = ui_control<wxCheckBox>(window, "label_autoincrement");
    // A disabled box counts as off even when ticked; OnAnnotation_LabelText disables it for text
    // that cannot be counted.
    if (!box || !box->IsEnabled() || !box->GetValue()) return;
    std::string text = measure_field_text(window, "label_text", 25);
    // Room for the 25 characters asked for above and the terminating null.
    char buffer[26];
    util_strncpy(buffer, text.c_str(), sizeof buffer);
    if (!vector_annot_aux__next_label(buffer, (int)sizeof buffer)) return;
    // As typed, so that the label rules cut a label counted past 12
    // characters (the toolkit would refuse it whole).
    util_wx_text_write(ui_control<wxTextCtrl>(window, "label_text"), wxString::FromUTF8(buffer),
                       true);
    // Read back from the field instead of taken from buffer, because the label rules may have
    // shortened the text when it was written.
    std::string title = measure_field_text(window, "label_text", 12);
    util_strncpy(v->annot.title, title.c_str(), (int)(sizeof v->annot.title < 13 ? sizeof v->annot.title : 13));
}

void KendavorFrame::OnAnnotation_Close(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    if (session_info.annotation_window_open)
        annot_close_now(&session_info, &frame_info, &view, &vector, WIN_Annotation);
}

void KendavorFrame::OnAnnotation_Symbol(wxCommandEvent&)
{
    if (measure_frame_closing(this) || !annot_store(&vector)) return;
    annot& a = vector.annot;
    symbol_def def{};
    bool found = false;
    // Without a real id, as after a preset was chosen, the symbol can only be found by its name.
    if (a.symbol_id <= 0) {
        found = symbol_find_by_name(&vector, a.symbol_name, &def);
    } else {
        const int index = vector_saved__symbol_index(annot_store(&vector), a.symbol_id);
        found = index >= 0 && vector_saved__get_symbol(annot_store(&vector), index, &def);
    }
    if (!found) meas_modify__symbol_cross_solid(&def);
    // Hidden only now that the chooser opens: it shows the window again.
    WIN_Annotation->Hide();
    m_run_select_symbol_dlg(this, SYMBOL_CALLER_ANNOTATION, a.color, def.checksum);
}

void KendavorFrame::OnAnnotation_EditLink(wxCommandEvent&)
{
    if (measure_frame_closing(this) || !annot_store(&vector)) return;
    // Hidden first: the window-modal dialog runs its loop inside the call
    // and, when it ends, shows the window again.
    WIN_Annotation->Hide();
    // If the dialog did not open, nothing else brings the window back, so it is shown here.
    if (!annot_edit_link_open(this)) WIN_Annotation->Show();
}

// Runs on each change of the label text. It first applies the length rule to the field, then
// either prepares the title of a new label or saves the changed title of a stored one.
void KendavorFrame::OnAnnotation_LabelText(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    wxWindow* window = WIN_Annotation;
    auto* field = ui_control<wxTextCtrl>(window, "label_text");
    if (!field) return;
    std::string text = field->GetValue().utf8_string();
    // annot_rule_cut_label shortens the text in place, so it gets a writable, null-terminated
    // copy.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    // ChangeValue sends no text event, unlike SetValue, so the correction does not call this
    // handler again.
    if (annot_rule_cut_label(buffer.data())) field->ChangeValue(wxString::FromUTF8(buffer.data()));
    text = buffer.data();
    annot& a = vector.annot;
    if (a.type != 17) return;
    if (vector.annot_edit_index < 0) {
        measure_control_enable(window, "label_autoincrement", annot_rule_label_counts(text.c_str()));
        // The added one leaves room for the terminating null: "A12" has a prefix length of 3 and
        // is copied with a limit of 4.
        util_strncpy(a.title, text.c_str(), util_utf8_prefix_length(text.c_str(), 12) + 1);
        // A label needs text before it can be placed, and Go stays off while a drawing is under
        // way.
        measure_control_enable(window, "annot_go", !text.empty() && !vector.annot_mode);
        return;
    }
    // An emptied field is not saved; the stored label keeps its last text until something is
    // typed.
    if (text.empty()) return;
    util_strncpy(a.title, text.c_str(), util_utf8_prefix_length(text.c_str(), 12) + 1);
    // The stored width is what picks the label on the sheet: it follows the
    // new text, measured at the size it is drawn, tenths of a point and all.
    a.size = rasterize__text_width(rasterizer__font_pixels(view.xform.dpi, a.font), a.title);
    annot_save_edit(&session_info, &frame_info, &view, &vector);
}

void KendavorFrame::OnAnnotation_TimestampOption(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    annot& a = vector.annot;
    if (a.type != 16) return;
    auto* box = ui_control<wxRadioBox>(WIN_Annotation, "timestamp_option");
    if (!box) return;
    a.timestamp = box->GetSelection();
    // The check, the X and the other symbols each remember their own choice;
    // annot_symbol_controls_update reads it back when the preset changes.
    util_wx_config_write_int(session_info.config, timestamp_key(vector_annot__symbol_by_preset(&vector)),
                             a.timestamp);
}

void KendavorFrame::OnAnnotation_LabelAutoincrement(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    vector.label_increment = checked(WIN_Annotation, "label_autoincrement");
    util_wx_config_write_int(session_info.config, "/UserPreferences/Annot/Increment_Label", vector.label_increment);
}

void KendavorFrame::OnAnnotation_FontSizeChanged(wxSpinEvent&)
{
    if (measure_frame_closing(this)) return;
    auto* spin = ui_control<wxSpinCtrl>(WIN_Annotation, "font_size");
    if (!spin) return;
    const double font = spin->GetValue();
    util_wx_config_write_double(session_info.config, "/UserPreferences/Annot/Last_Font", font);
    vector.annot.font = font;
    // Only a text box that already has text needs its layout brought up to date; for other types
    // the size is just remembered.
    if (vector.annot.type == 18 && vector.annot.text)
        vector_annot_aux__font_size_changed(&session_info, &frame_info, &view, &vector, &vector.annot);
}
