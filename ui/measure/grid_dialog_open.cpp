// Opening the design grid dialog (DLG_Grid) from the grid's control on the
// canvas: the spacings, the link, the mark spacing, the units, the colour
// and the two lamps. The rules are in grid_dialog_rules.
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_scale.h"
#include "ui/measure/grid_dialog.h"
#include "ui/measure/grid_dialog_rules.h"
#include "ui/measure/measure_windows.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Fills the dialog from the configuration and the engine's current grid, then shows it. Stored
// values are first brought into range, then overridden by spacings kept from the canvas and raised
// to the sheet's minimum. The fields are filled without text events, so the edit rules do not run
// and the buttons are set here directly. The lamps, the button label and Grid OFF reflect the grid
// as it is at opening. The link display is shared with the handler of the chained button.
void set_text(wxWindow* dialog, const char* name, const wxString& text)
{
    if (auto* field = ui_control<wxTextCtrl>(dialog, name))
        field->ChangeValue(text);
    else if (auto* label = ui_control<wxStaticText>(dialog, name))
        label->SetLabel(text);
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

// A lamp of 19 x 19 pixels: green with a black outline when lit, light
// grey when not.
wxBitmap lamp(bool lit)
{
    wxBitmap bitmap(19, 19);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (lit) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 255, 0)));
    } else {
        // Pen and brush share one grey, so the unlit lamp shows no outline.
        dc.SetPen(wxPen(wxColour(192, 192, 192)));
        dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    }
    dc.DrawRectangle(0, 0, 19, 19);
    // The bitmap must be released from the memory DC before it is used elsewhere, as a bitmap
    // selected into a DC can not be relied on.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void set_lamp(wxWindow* dialog, const char* name, bool lit)
{
    if (auto* picture = ui_control<wxStaticBitmap>(dialog, name))
        picture->SetBitmap(lamp(lit));
}

} // namespace

wxString grid_dialog__spacing_text(double value)
{
    char text[32] = "";
    vector_grid__format_spacing(value, text, (int)sizeof text);
    return wxString::FromUTF8(text);
}

void grid_dialog__show_link(wxWindow* dialog, const vector* v, bool linked)
{
    enable(dialog, "ID_spacing_v", !linked);
    wxBitmap picture;
    // The un_chained control serves as the source of the other picture; it also stands in when the
    // engine holds no chained bitmap.
    if (linked && v->grid_chained_bitmap)
        picture = *v->grid_chained_bitmap;
    else if (auto* unlinked = ui_control<wxStaticBitmap>(dialog, "un_chained"))
        picture = unlinked->GetBitmap();
    // With neither source found the picture is still empty, and the button keeps the one it has.
    if (picture.IsOk())
        util_wx_set_xrc_button_bitmap("chained", dialog, picture);
}

void m_run_grid_dlg(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!s || !f || !w || !v || !v->measuring)
        return;
    report__log(s->log_path, "vector_dialog", __LINE__, REPORT_TRACE, "top of m_run_grid_dlg", nullptr);
    wxDialog* dialog = dynamic_cast<wxDialog*>(measure_window(f->main_frame, "DLG_Grid"));
    if (!dialog)
        return;
    double h = 4, vert = 4, mark = 1;
    util_wx_config_read_double(s->config, "/Grid/Horz", &h, 4);
    util_wx_config_read_double(s->config, "/Grid/Vert", &vert, 4);
    util_wx_config_read_double(s->config, "/Grid/Mark", &mark, 1);
    // With stored spacings of 4, a mark of 1, nothing kept from the canvas and a minimum of 6, the
    // dialog opens with 6, 6 and 3.
    const grid_dialog_fill fill = grid_dialog__opening(
        grid_dialog__stored_spacing(h), grid_dialog__stored_spacing(vert),
        grid_dialog__stored_mark(mark), v->grid_h_spacing_kept, v->grid_v_spacing_kept,
        vector_grid__min_spacing(w, v));
    set_text(dialog, "ID_spacing_h", grid_dialog__spacing_text(fill.h));
    set_text(dialog, "ID_spacing_v", grid_dialog__spacing_text(fill.v));
    unsigned char linked = 1;
    util_wx_config_read_bool(s->config, "/Grid/Chained", &linked, 1);
    grid_dialog__show_link(dialog, v, linked != 0);
    set_text(dialog, "spacing_m", wxString::Format(wxGetTranslation("%g"), fill.mark));
    // Grid OFF has an effect only on a grid that is shown.
    enable(dialog, "ID_grid_off", v->grid_shown != 0);
    // Both spacings were raised to the minimum above, so Grid ON starts enabled without a test;
    // the first edit hands the decision to the rules.
    enable(dialog, "ID_grid_on", true);
    enable(dialog, "ID_grid_counting", v->tool == MEASURE_TOOL_COUNT);

    char units[84] = "";
    // Without units for the current phase and sheet the dialog is not shown.
    if (!meas_modify__scale_units(v, v->current_phase, vector__sheet_id(w), units, (int)sizeof units))
        return;
    for (const char* name : {"units", "units2", "units3"})
        set_text(dialog, name, wxString::FromUTF8(units));
    if (auto* picker = ui_control<wxColourPickerCtrl>(dialog, "grid_color"))
        picker->SetColour(wxColour((unsigned char)v->grid_color.r, (unsigned char)v->grid_color.g,
                                   (unsigned char)v->grid_color.b, 255));
    // The lamps need no update while the dialog is open, because each button that switches the
    // grid also ends the dialog.
    set_lamp(dialog, "count_bitmap", v->grid_counting != 0);
    set_lamp(dialog, "on_bitmap", v->grid_shown != 0);
    set_text(dialog, "explain", wxString());
    // While counting is on, GRID_END_ON keeps the grid and drops the counting, hence the other
    // label.
    if (auto* on = ui_control<wxButton>(dialog, "ID_grid_on"))
        on->SetLabel(v->grid_counting ? wxGetTranslation("Just Grid") : wxGetTranslation("Grid ON"));
    if (auto* field = ui_control<wxWindow>(dialog, "ID_spacing_h"))
        field->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_close_grid", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_grid_help", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    // The end code goes to OnGrid_ModalClose, so nothing here may depend on the user's choice.
    dialog->ShowWindowModal();
}
