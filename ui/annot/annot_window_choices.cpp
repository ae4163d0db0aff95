// The tool, shape and style radios and the colour picker of the annotation
// window: they decide the type code, arrow heads, stamp kind and colour of
// the annotation in progress, and remember each choice so that the next
// annotation starts the same way.
#include "ui/annot/annot_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_config.h"
#include "imaging/view_refresh.h"
#include "ui/annot/annot_window_rules.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_window_controls.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>

namespace {

// Translates the ticked radios and the picked colour into fields of the annotation in progress.
// The tool, shape and style handlers share one path: discard what is half drawn, settle the type
// code and its extras, remember the choice in the configuration, show the colour and let the
// window lay itself out for the type. The type code carries the state between them: 1 to 4 are
// highlights, 5 to 8 clouds, 9 to 11 lines, 12 to 15 shapes, 16 and 17 stamps. The colour handler
// keeps the type and instead saves or redraws an edited annotation.
const char* const k_tools[ANNOT_TOOL_COUNT] = {"an_tool_highlight", "an_tool_cloud", "an_tool_line",
                                               "an_tool_shapes", "an_tool_stamp", "an_tool_textbox",
                                               "an_tool_sheet_legend"};
// The position in this list is the shape number handed to the type rule. For stamps the same
// radios mean last symbol (0) and the two built-in presets (1 and 2), so the order must not
// change.
const char* const k_shapes[4] = {"an_shape_rectangle", "an_shape_polygon", "an_shape_circle",
                                 "an_shape_ellipse"};
// The order must match the ANNOT_STYLE_ constants, because the index of the ticked radio is
// compared with ANNOT_STYLE_DIM.
const char* const k_styles[4] = {"an_style_arrow", "an_style_plain", "an_style_double", "an_style_dim"};

// The first ticked radio of `names`, or -1.
int ticked(wxWindow* window, const char* const* names, int count)
{
    for (int i = 0; i < count; i++) {
        auto* radio = ui_control<wxRadioButton>(window, names[i]);
        if (radio && radio->GetValue()) return i;
    }
    return -1;
}

// The fallback is also the starting value, so it holds even if the read leaves the variable alone.
int read_int(wxConfigBase* config, const char* key, int fallback)
{
    int value = fallback;
    util_wx_config_read_int(config, key, &value, fallback);
    return value;
}

// Style number 1 applies until a line style has been remembered.
void line_arrows_from_memory(wxConfigBase* config, annot& a)
{
    annot_rule_line_arrows(read_int(config, "/UserPreferences/Annot/Last_LineStyle", 1), &a.arrow1, &a.arrow2);
}

void show_colour(wxWindow* window, rgb_color c)
{
    if (auto* picker = ui_control<wxColourPickerCtrl>(window, "annot_color"))
        picker->SetColour(wxColour((unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b, 255));
}

// Drops the annotation in progress (a half-drawn one is discarded) and
// ends drawing.
void drop_current(KendavorFrame* frame)
{
    // Clearing comes first; drawing is then ended if the drawing mode or a text box is still
    // active.
    vector_annot__clear_current(annot_log(&frame->session_info), &frame->view, &frame->vector);
    if (frame->vector.annot_mode || frame->vector.textbox_active)
        vector_annot__end_drawing(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector);
}

} // namespace

void KendavorFrame::OnAnnotation_ToolRadio(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    wxWindow* window = WIN_Annotation;
    wxConfigBase* config = session_info.config;
    drop_current(this);
    annot& a = vector.annot;
    // The index doubles as the ANNOT_TOOL_ constant in the switch, which ties the order of the
    // name table to those constants.
    const int tool = ticked(window, k_tools, ANNOT_TOOL_COUNT);
    switch (tool) {
    case ANNOT_TOOL_HIGHLIGHT:
        // The remembered code is passed through the family rule together with the tool, and 1
        // stands in when nothing is stored. The other families work the same way with their own
        // keys.
        a.type = annot_rule_family_type(tool, read_int(config, "/UserPreferences/Annot/Last_Highlight", 1));
        break;
    case ANNOT_TOOL_CLOUD:
        a.type = annot_rule_family_type(tool, read_int(config, "/UserPreferences/Annot/Last_Cloud", 5));
        break;
    case ANNOT_TOOL_LINE:
        a.type = annot_rule_family_type(tool, read_int(config, "/UserPreferences/Annot/Last_LineShape", 9));
        // The type code does not hold the arrow heads, so a line needs them restored separately.
        line_arrows_from_memory(config, a);
        break;
    case ANNOT_TOOL_SHAPES:
        a.type = annot_rule_family_type(tool, read_int(config, "/UserPreferences/Annot/Last_MarkShape", 12));
        break;
    case ANNOT_TOOL_STAMP:
        a.type = annot_rule_family_type(tool, read_int(config, "/UserPreferences/Annot/Last_Stamp", 16));
        break;
    case ANNOT_TOOL_TEXTBOX:
    case ANNOT_TOOL_LEGEND:
        a.type = annot_rule_family_type(tool, 0);
        break;
    default:
        break;
    }
    // Without a type there is nothing to link or repeat, so both boxes are switched off.
    if (a.type == -1) {
        measure_control_enable(window, "auto_repeat", false);
        measure_control_enable(window, "annot_addlink", false);
    } else {
        // Add Link is remembered per type, with a key that leaves out the arrow flags. Auto-Repeat
        // is not read back: its box starts unticked after each tool change.
        unsigned char add_link = 0;
        util_wx_config_read_bool(config, annot_type_key("/UserPreferences/Annot_AddLink_", &a, false).c_str(),
                                 &add_link, 0);
        session_info.annot_add_link = add_link;
        if (auto* box = ui_control<wxCheckBox>(window, "annot_addlink")) box->SetValue(add_link != 0);
        if (auto* box = ui_control<wxCheckBox>(window, "auto_repeat")) box->SetValue(false);
        measure_control_enable(window, "auto_repeat", true);
        measure_control_enable(window, "annot_addlink", true);
    }
    // Only type 17 keeps its title; for other types a leftover text is emptied.
    if (a.type != 17) a.title[0] = 0;
    util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Type", a.type);
    if (a.type != 16) util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Symbol_Preset", 0);
    show_colour(window, annot_last_colour(&session_info, &vector));
    // Comes last because the layout depends on the type, arrows and colour settled above.
    vector_annot__setup_for_tool(&session_info, &frame_info, &view, &vector, window);
}

void KendavorFrame::OnAnnotation_ShapeRadio(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    wxWindow* window = WIN_Annotation;
    wxConfigBase* config = session_info.config;
    drop_current(this);
    annot& a = vector.annot;
    const int position = ticked(window, k_shapes, 4);
    if (position < 0) return;
    // The old code is kept because the branches below overwrite the type, while the range tests
    // and the check for leaving type 11 need the former value.
    const int before = a.type;
    bool preset_chosen = false;
    if (before >= 1 && before <= 4) {
        a.type = annot_rule_type_for_shape(before, position, false);
        util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Highlight", a.type);
    } else if (before >= 5 && before <= 8) {
        a.type = annot_rule_type_for_shape(before, position, false);
        util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Cloud", a.type);
    } else if (before >= 9 && before <= 11) {
        // Shape alone cannot tell type 11 from the other lines, so the state of the dimension
        // radio goes into the rule as well.
        auto* dim = ui_control<wxRadioButton>(window, k_styles[ANNOT_STYLE_DIM]);
        a.type = annot_rule_type_for_shape(before, position, dim && dim->GetValue());
        // Type 11 is drawn with both arrows off, so a change back to 9 or 10 has to fetch the
        // remembered arrow style again.
        if (before == 11 && (a.type == 9 || a.type == 10)) line_arrows_from_memory(config, a);
        // Type 11 is stored as 9, so choosing the line tool later starts with an ordinary line
        // rather than a dimension.
        util_wx_config_write_int(config, "/UserPreferences/Annot/Last_LineShape", a.type == 11 ? 9 : a.type);
    } else if (before >= 12 && before <= 15) {
        a.type = annot_rule_type_for_shape(before, position, false);
        util_wx_config_write_int(config, "/UserPreferences/Annot/Last_MarkShape", a.type);
    } else if (before == 16 || before == 17) {
        a.type = annot_rule_type_for_shape(before, position, false);
        // Each stamp kind has its own remembered time stamp: position 0 reads the Stamp key, 1 the
        // Check key and 2 the X key.
        if (position == 0) {
            annot_last_symbol_load(&session_info, &vector);
            util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Symbol_Preset", 0);
            a.timestamp = read_int(config, "/UserPreferences/Annot/Last_Stamp_Timestamp", 0);
        } else if (position == 1 || position == 2) {
            annot_symbol_preset_select(&session_info, &frame_info, &view, &vector, position, true, window);
            a.timestamp = read_int(config,
                                   position == 1 ? "/UserPreferences/Annot/Last_Check_Timestamp"
                                                 : "/UserPreferences/Annot/Last_X_Timestamp",
                                   0);
            // Keeps the remembered colour of the type from being loaded over what the preset
            // selection has set.
            preset_chosen = true;
        }
        // A stored value outside 0 to 2, such as 7, becomes 0.
        if (a.timestamp < 0 || a.timestamp > 2) a.timestamp = 0;
        util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Stamp", a.type);
    } else {
        // Types outside 1 to 17 have no shape choice; nothing is remembered for them.
        return;
    }
    if (a.type != 17) a.title[0] = 0;
    drop_current(this);
    util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Type", a.type);
    if (!preset_chosen) show_colour(window, annot_last_colour(&session_info, &vector));
    vector_annot__setup_for_tool(&session_info, &frame_info, &view, &vector, window);
    if (a.type != 16) util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Symbol_Preset", 0);
}

void KendavorFrame::OnAnnotation_StyleRadio(wxCommandEvent&)
{
    if (measure_frame_closing(this)) return;
    wxWindow* window = WIN_Annotation;
    wxConfigBase* config = session_info.config;
    annot& a = vector.annot;
    // The style radios have a meaning just for the line family.
    if (a.type < 9 || a.type > 11) return;
    const int style = ticked(window, k_styles, 4);
    // Last_LineStyle is left alone here, so the arrow style used before the dimension is still
    // there when the user returns to a plain line.
    if (style == ANNOT_STYLE_DIM) {
        a.arrow1 = a.arrow2 = 0;
        a.type = 11;
    } else if (style >= 0) {
        const int number = annot_rule_style_number(style);
        annot_rule_line_arrows(number, &a.arrow1, &a.arrow2);
        util_wx_config_write_int(config, "/UserPreferences/Annot/Last_LineStyle", number);
        // Picking an arrow style ends the dimension: 11 becomes 9, while 9 and 10 keep their shape
        // and merely change arrows.
        if (a.type == 11) a.type = 9;
    }
    util_wx_config_write_int(config, "/UserPreferences/Annot/Last_Type", a.type);
    drop_current(this);
    show_colour(window, annot_last_colour(&session_info, &vector));
    vector_annot__setup_for_tool(&session_info, &frame_info, &view, &vector, window);
}

void KendavorFrame::OnAnnotation_ColorChanged(wxColourPickerEvent&)
{
    if (measure_frame_closing(this)) return;
    wxWindow* window = WIN_Annotation;
    auto* picker = ui_control<wxColourPickerCtrl>(window, "annot_color");
    if (!picker) return;
    const wxColour c = picker->GetColour();
    annot& a = vector.annot;
    a.color = rgb_color{c.Red(), c.Green(), c.Blue()};
    // A new annotation remembers the colour for the next one. An edited one leaves the
    // configuration alone and is saved at once, except type 18, for which the view is just marked
    // for regeneration.
    if (vector.annot_edit_index < 0) {
        util_wx_config_write_colour(session_info.config,
                                    annot_type_key("/UserPreferences/Annot/Last_Color_", &a, true).c_str(), &a.color);
    } else if (a.type == 18) {
        vector_annot__mark_regen(&session_info, &view);
    } else {
        annot_save_edit(&session_info, &frame_info, &view, &vector);
    }
    // The symbol controls of a stamp depend on its colour, so they are updated after the new
    // colour is in the record.
    if (a.type == 16) {
        annot_symbol_controls_update(&session_info, &frame_info, &view, &vector, a.symbol_id, a.symbol_name, 0,
                                     window);
        // An edited stamp keeps the edit layout (its Hide, no Draw).
        annot_controls_enable(&session_info, &frame_info, &view, &vector, 1, window);
    }
    // Together with the branch above, type 18 marks the view whether it is new or edited.
    if (a.type == 18 && vector.annot_edit_index < 0) vector_annot__mark_regen(&session_info, &view);
    image__refresh_all(&session_info, &frame_info, &view, false);
}
