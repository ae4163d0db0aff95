// How the annotation window looks for a type: the tool radios, the shape
// and style boxes with their pictures, the edit arrangement after a shape
// was drawn or a stored annotation opened, and greyed pictures.
#include "ui/annot/annot_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/annot/annot_window_rules.h"
#include "ui/annot/store/annot_stamps.h"
#include "ui/annot/store/annot_textbox.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_window_controls.h"

#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

namespace {

// The pictures kept at start-up (vector::annot_tool_bitmaps), by role.
enum {
    // The values are positions in annot_tool_bitmaps, so their order must match the order in which
    // the pictures are stored. They run from 0 to 19, which is the range set_picture accepts.
    PIC_TOOL_HIGHLIGHT, PIC_TOOL_CLOUD, PIC_TOOL_LINE, PIC_TOOL_SHAPES, PIC_TOOL_STAMP, PIC_CHECK,
    PIC_EXX, PIC_TOOL_TEXTBOX, PIC_TOOL_LEGEND, PIC_SINGLE_LINE, PIC_POLYLINE, PIC_RECTANGLE,
    PIC_POLYGON, PIC_CIRCLE, PIC_ELLIPSE, PIC_LABEL, PIC_ARROW, PIC_PLAIN, PIC_DOUBLE, PIC_DIM
};

// This table and the two after it are indexed by the same tool number, the one
// annot_rule_tool_of_type returns, so an entry must be added or moved in all three together.
const char* const k_tools[ANNOT_TOOL_COUNT] = {"an_tool_highlight", "an_tool_cloud", "an_tool_line",
                                               "an_tool_shapes", "an_tool_stamp", "an_tool_textbox",
                                               "an_tool_sheet_legend"};
const char* const k_tool_pictures[ANNOT_TOOL_COUNT] = {
    "gr_tool_highlight", "gr_tool_cloud", "gr_tool_line", "gr_tool_shapes",
    "gr_tool_stamp", "gr_tool_textbox", "gr_tool_sheet_legend"};
// Needed because the pictures are not in tool order: the check and X pictures lie between stamp
// and text box, so tool 5, the text box, uses picture 7.
const int k_tool_picture_index[ANNOT_TOOL_COUNT] = {PIC_TOOL_HIGHLIGHT, PIC_TOOL_CLOUD, PIC_TOOL_LINE,
                                                    PIC_TOOL_SHAPES,    PIC_TOOL_STAMP, PIC_TOOL_TEXTBOX,
                                                    PIC_TOOL_LEGEND};
// The names fit the plain shapes only. Lines and stamps use the same four radios under other
// labels, set in annot_shape_box_setup.
const char* const k_shapes[4] = {"an_shape_rectangle", "an_shape_polygon", "an_shape_circle",
                                 "an_shape_ellipse"};
const char* const k_shape_pictures[4] = {"gr_shape_rectangle", "gr_shape_polygon", "gr_shape_circle",
                                         "gr_shape_ellipse"};
// Indexed by the ANNOT_STYLE_ values, so the order here must agree with them; the picture names
// and picture positions below follow the same order.
const char* const k_styles[4] = {"an_style_arrow", "an_style_plain", "an_style_double", "an_style_dim"};
const char* const k_style_pictures[4] = {"gr_style_arrow", "gr_style_plain", "gr_style_double",
                                         "gr_style_dim"};
const int k_style_picture_index[4] = {PIC_ARROW, PIC_PLAIN, PIC_DOUBLE, PIC_DIM};

void trace(const session_info* s, int line, const char* text)
{
    report__log(s ? s->log_path : nullptr, "vector_annot_create", line, REPORT_TRACE, text, nullptr);
}

// Shows a kept picture, greyed if asked. An index out of range or a picture that was not loaded
// leaves the control as it is, so a missing image does not stop the set-up.
void set_picture(vector* v, wxWindow* window, const char* name, int index, bool greyed)
{
    if (!v || index < 0 || index >= 20 || !v->annot_tool_bitmaps[index]) return;
    const wxBitmap& normal = *v->annot_tool_bitmaps[index];
    if (!normal.IsOk()) return;
    util_wx_set_xrc_static_bitmap(name, window, greyed ? annot_bitmap_greyed(normal) : normal,
                                  v->annot_image_size.x, v->annot_image_size.y);
}

void tick(wxWindow* window, const char* name)
{
    // SetValue sends no radio event, so setting up the window does not run the handlers for a
    // user's choice.
    if (auto* radio = ui_control<wxRadioButton>(window, name)) radio->SetValue(true);
}

// The static box around the shape radios: their parent, or the box of the
// sizer that holds their row.
wxStaticBox* find_box_in(wxSizer* sizer, wxSizer* target)
{
    if (!sizer) return nullptr;
    for (wxSizerItem* item : sizer->GetChildren()) {
        wxSizer* child = item->GetSizer();
        if (!child) continue;
        // The row was found. Only the sizer directly around it counts, so if that is not a static
        // box the answer is null.
        if (child == target) {
            if (auto* boxed = dynamic_cast<wxStaticBoxSizer*>(sizer)) return boxed->GetStaticBox();
            return nullptr;
        }
        // Searches depth first through nested sizers until one of them holds the row.
        if (wxStaticBox* found = find_box_in(child, target)) return found;
    }
    return nullptr;
}

wxStaticBox* shape_box(wxWindow* window)
{
    // The first shape radio stands for the whole row. It is fetched as a plain window because only
    // its parent and its sizer matter.
    wxWindow* radio = ui_control<wxWindow>(window, k_shapes[0]);
    if (!radio) return nullptr;
    // In wxWidgets a control in a static box may be a child of the box or its sibling. The parent
    // is tried first, then the radio's own sizer, and last the window's whole sizer tree.
    if (auto* box = dynamic_cast<wxStaticBox*>(radio->GetParent())) return box;
    wxSizer* row = radio->GetContainingSizer();
    if (auto* boxed = dynamic_cast<wxStaticBoxSizer*>(row)) return boxed->GetStaticBox();
    return find_box_in(window->GetSizer(), row);
}

bool kenda_start_shown(wxWindow* window)
{
    wxWindow* label = ui_control<wxWindow>(window, "kenda_start_label");
    return label && label->IsShown();
}

} // namespace

// Returns a grey copy and leaves the given bitmap alone, which matters because the kept pictures
// are used again in colour. An invalid bitmap comes back unchanged.
wxBitmap annot_bitmap_greyed(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk()) return bitmap;
    wxImage image = bitmap.ConvertToImage();
    unsigned char* data = image.GetData();
    // The width is widened to long before the multiplication, so the product is not computed in
    // int where long is larger.
    const long pixels = (long)image.GetWidth() * image.GetHeight();
    for (long i = 0; data && i < pixels; i++) {
        // wxImage keeps three bytes per pixel in the order red, green, blue, so pixel 2 starts at
        // byte 6. Transparency is held separately and is not touched.
        unsigned char* p = data + 3 * i;
        p[0] = p[1] = p[2] = annot_rule_grey(p[0], p[1], p[2]);
    }
    return wxBitmap(image);
}

void annot_tool_radio_select(wxWindow* window, int type)
{
    const int tool = annot_rule_tool_of_type(type);
    // A type that belongs to no tool leaves the present radio ticked.
    if (tool != ANNOT_TOOL_NONE) tick(window, k_tools[tool]);
}

void annot_tool_radios_enable(vector* v, wxWindow* window, bool enable)
{
    // On disabling, the pictures turn grey only while the preset label is visible; otherwise they
    // keep their present look. Enabling always brings the coloured ones back.
    const bool grey = !enable && kenda_start_shown(window);
    for (int i = 0; i < ANNOT_TOOL_COUNT; i++) {
        measure_control_enable(window, k_tools[i], enable);
        if (enable || grey) set_picture(v, window, k_tool_pictures[i], k_tool_picture_index[i], grey);
    }
}

// Sets the shape and style boxes for the annotation's type. The four shape radios are shared: for
// type 16 they read Symbol, Check, X and Label, for type 9 Single Line and Polyline with the last
// two hidden. Enable decides whether the user may still change the choice.
void annot_shape_box_setup(session_info* s, const annot* a, vector* v, wxWindow* window, bool enable)
{
    if (!window || !a) return;
    const int type = a->type;
    const bool line = type >= 9 && type <= 11;
    const bool stamp = type == 16 || type == 17;
    wxStaticBox* box = shape_box(window);
    // Only the heading of the box is lost without it; the radios below are still set up.
    if (!box) trace(s, __LINE__, "shape_box null");
    const char* labels_line[4] = {"Single Line", "Polyline", "Circle", "Ellipse"};
    const char* labels_stamp[4] = {"Symbol", "Check", "X", "Label"};
    const char* labels_other[4] = {"Rectangle", "Polygon", "Circle", "Ellipse"};
    const char* const* labels = line ? labels_line : stamp ? labels_stamp : labels_other;
    if (box) box->SetLabel(wxGetTranslation(stamp ? "Type:" : "Shape:"));
    for (int i = 0; i < 4; i++) measure_control_label(window, k_shapes[i], wxGetTranslation(labels[i]));
    for (int i = 2; i < 4; i++) {
        measure_control_show(window, k_shapes[i], !line);
        measure_control_show(window, k_shape_pictures[i], !line);
    }
    auto* timestamp = ui_control<wxRadioBox>(window, "timestamp_option");
    // Tells whether the symbol is the check or the X, so that the matching radio can be ticked
    // further down.
    const int preset = type == 16 ? vector_annot__symbol_by_preset(v) : 0;
    if (line) {
        for (int i = 0; i < 4; i++) {
            // Type 10 cannot have the dimension style, so that radio stays off even when the other
            // styles are enabled.
            const bool on = enable && !(i == ANNOT_STYLE_DIM && type == 10);
            measure_control_enable(window, k_styles[i], on);
            set_picture(v, window, k_style_pictures[i], k_style_picture_index[i], !on);
        }
        tick(window, k_styles[annot_rule_style_of_line(type, a->arrow1, a->arrow2)]);
        if (timestamp) timestamp->Hide();
    } else {
        for (int i = 0; i < 4; i++) {
            measure_control_enable(window, k_styles[i], false);
            set_picture(v, window, k_style_pictures[i], k_style_picture_index[i], true);
        }
        // Shapes without line styles get the first style ticked as a neutral state; stamps leave
        // the tick where it was.
        if (!stamp) tick(window, k_styles[ANNOT_STYLE_ARROW]);
        if (timestamp) {
            timestamp->Show(stamp);
            // Only a symbol can carry a time stamp, so a label shows the box with choice 0 and
            // disabled. For a symbol it stays usable even when enable is false, so the choice can
            // still be changed during an edit.
            if (type == 16) {
                timestamp->Enable(true);
                // A value outside the three choices is not passed on, since SetSelection needs a
                // valid index.
                if (a->timestamp >= 0 && a->timestamp <= 2) timestamp->SetSelection(a->timestamp);
            } else if (type == 17) {
                timestamp->SetSelection(0);
                timestamp->Enable(false);
            }
        }
    }
    // Text boxes, legends and unknown codes have no shape to choose.
    const bool has_shape = (type >= 1 && type <= 17);
    // Changed only after the style part, so it affects the shape radios and their pictures below
    // and nothing above.
    if (!has_shape) enable = false;
    tick(window, k_shapes[has_shape ? annot_rule_shape_of_type(type, preset) : 0]);
    for (int i = 0; i < 4; i++) measure_control_enable(window, k_shapes[i], enable);
    // The slots stay the same while the pictures change with the type; a stamp shows the symbol,
    // check, X and label pictures in the places of the shapes.
    int pictures[4] = {PIC_RECTANGLE, PIC_POLYGON, PIC_CIRCLE, PIC_ELLIPSE};
    if (line) {
        pictures[0] = PIC_SINGLE_LINE;
        pictures[1] = PIC_POLYLINE;
    } else if (stamp) {
        pictures[0] = PIC_TOOL_STAMP;
        pictures[1] = PIC_CHECK;
        pictures[2] = PIC_EXX;
        pictures[3] = PIC_LABEL;
    }
    for (int i = 0; i < 4; i++) set_picture(v, window, k_shape_pictures[i], pictures[i], !enable);
    window->Layout();
}

// Arranges the window for an annotation that already has its shape: one just drawn, a stored one
// opened for editing, or a text box being typed. The shape is locked, and what remains is what can
// be changed without drawing again.
void annot_edit_state(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window)
{
    if (!window) window = frame_info_annot_window(f);
    if (!v || !window) return;
    const annot& a = v->annot;
    const int type = a.type;
    // A text box with edit index -1 is still being typed and has not been saved, so it must offer
    // neither Hide nor a link.
    const bool new_box = type == 18 && v->annot_edit_index == -1;
    measure_control_enable(window, "annot_cancel", false);
    annot_shape_box_setup(s, &a, v, window, false);
    if ((type >= 1 && type <= 17)) {
        // No Go button here: for these types a changed colour, symbol or label text is saved at
        // once through annot_save_edit.
        measure_control_show(window, "annot_go", false);
        measure_control_show(window, "annot_symbol", type == 16);
        measure_control_show(window, "annot_symbol_name", type == 16);
        measure_control_enable(window, "annot_symbol", type == 16);
        measure_control_enable(window, "annot_symbol_name", type == 16);
        measure_control_show(window, "font_size", false);
        measure_control_show(window, "font_label", false);
    } else if (type == 18) {
        // A text box opens for typing straight away, and Go becomes Save, which annot_go handles
        // while the box is active.
        vector_annot__start_typing(s, f, w, v);
        measure_control_label(window, "annot_go", wxGetTranslation("Save"));
        measure_control_show(window, "annot_go", true);
        measure_control_enable(window, "annot_go", true);
        measure_control_show(window, "annot_symbol", false);
        measure_control_show(window, "annot_symbol_name", false);
        measure_control_show(window, "font_size", true);
        measure_control_enable(window, "font_size", true);
        measure_control_show(window, "font_label", true);
        measure_control_show(window, "annot_redraw", false);
    }
    // The label and tooltip are set each time because vector_annot__setup_for_tool uses the same
    // button as Next Sheet for legends.
    if (type != 18) {
        measure_control_label(window, "annot_redraw", wxGetTranslation("Re-Draw"));
        if (wxWindow* redraw = ui_control<wxWindow>(window, "annot_redraw"))
            redraw->SetToolTip(wxGetTranslation("Re-Draw the annotation"));
        measure_control_show(window, "annot_redraw", true);
        measure_control_enable(window, "annot_redraw", true);
    }
    if (new_box) {
        measure_control_show(window, "annot_editlink", false);
        measure_control_label(window, "annot_undo", wxGetTranslation("Undo"));
        measure_control_enable(window, "annot_undo", false);
        // Overrides the disabling near the top: an unsaved box is the one case in this arrangement
        // with work to cancel.
        measure_control_enable(window, "annot_cancel", true);
    } else {
        // A target volume, a target sheet or at least one web address is enough for the annotation
        // to count as linked.
        const bool linked = a.ref_volume_id != 0 || a.ref_sheet_id != 0 || a.ref_url_count > 0;
        measure_control_label(window, "annot_editlink", wxGetTranslation(linked ? "Edit Link" : "Add Link"));
        measure_control_show(window, "annot_editlink", true);
        measure_control_enable(window, "annot_editlink", true);
        // OnAnnotation_Undo hides the stored annotation when annot_edit_index is 0 or more.
        measure_control_label(window, "annot_undo", wxGetTranslation("Hide"));
        measure_control_enable(window, "annot_undo", true);
    }
    measure_control_show(window, "label_label", type == 17);
    measure_control_show(window, "label_text", type == 17);
    // Counting on makes sense only for the next new label, so the box is hidden here even for
    // labels.
    measure_control_show(window, "label_autoincrement", false);
    trace(s, __LINE__, "enabling color");
    measure_control_enable(window, "annot_color", true);
    measure_control_enable(window, "color_label", true);
    measure_control_show(window, "kenda_start_label", false);
    for (int i = 1; i <= 6; i++)
        measure_control_show(window, ("kenda_start_" + std::to_string(i)).c_str(), false);
    window->Layout();
    // The set of visible controls differs from the tool arrangement, so the window is fitted again
    // after the layout.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->Fit();
}
