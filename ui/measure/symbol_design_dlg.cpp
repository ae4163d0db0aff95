// The symbol designer window: opening, its buttons, its canvas's mouse and
// its close, over the drawing rules of symbol_design.cpp. A saved design
// goes into the user's own item library.
#include "ui/measure/symbol_design.h"
#include "core/bridge_app_title.h"
#include "ui/measure/symbol_design_draw.h"
#include "ui/measure/symbol_select.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/symbol_text.h"
#include "ui/library/store/library_edit.h"
#include "ui/measure/measure_window_controls.h"

#include <memory>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

namespace {

// A return code of the designer's own, by which OnSymbolDesign_ModalClose tells Import from saving
// and cancelling.
const int END_DESIGN_IMPORT = -31827;
const int k_name_chars = 30;
const char k_caption[] = "Symbol Design";

void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "symbol_design", line, REPORT_TRACE, text, nullptr);
}

wxWindow* designer(KendavorFrame* frame)
{
    return frame->DLG_SymbolDesign;
}

// The state lives in the session, not in the window, so a drawing outlasts the dialog and can be
// shown again by opening with `keep`.
symbol_design_state* state(KendavorFrame* frame)
{
    return &frame->session_info.symbol_design;
}

// The canvas's side in pixels: the smaller side measured when the windows
// were loaded.
int canvas_side(KendavorFrame* frame)
{
    int side = frame->vector.symbol_canvas_size.x;
    // Falls back to the control's present size. If that gives nothing either, the side stays 0:
    // symbol_design_render then returns null and symbol_design_position answers (-50, -50).
    if (side <= 0) {
        if (auto* canvas = ui_control<wxStaticBitmap>(designer(frame), "canvas")) {
            wxSize size = canvas->GetClientSize();
            side = std::min(size.GetWidth(), size.GetHeight());
        }
    }
    return side;
}

void redraw(KendavorFrame* frame, bool now)
{
    auto* canvas = ui_control<wxStaticBitmap>(designer(frame), "canvas");
    // The rendered image belongs to this function, and the bitmap is made from it before it is
    // freed.
    std::unique_ptr<wxImage> picture(symbol_design_render(state(frame), canvas_side(frame)));
    if (!canvas || !picture)
        return;
    canvas->SetBitmap(wxBitmap(*picture));
    // Paints at once instead of waiting for the next paint event, so the marker keeps up with the
    // mouse.
    if (now)
        canvas->Update();
}

void update_buttons(KendavorFrame* frame)
{
    wxWindow* w = designer(frame);
    const symbol_design_buttons b = symbol_design_button_states(state(frame));
    measure_control_enable(w, "ID_save_symbol_design", b.save);
    measure_control_enable(w, "symbol_design_close_poly", b.close_poly);
    measure_control_enable(w, "symbol_design_undo", b.undo);
    // Deleting and both rotations share one condition, a selected area.
    measure_control_enable(w, "symbol_design_delete", b.remove);
    measure_control_enable(w, "symbol_design_rot_left", b.remove);
    measure_control_enable(w, "symbol_design_rot_right", b.remove);
    measure_control_enable(w, "symbol_design_move_back", b.move_back);
}

void update_stats(KendavorFrame* frame)
{
    char text[120];
    symbol_design_stats(state(frame), text, sizeof text);
    measure_control_label(designer(frame), "symbol_design_stats", wxString::FromUTF8(text));
}

// After a command: buttons and canvas follow the state.
void refresh(KendavorFrame* frame)
{
    update_buttons(frame);
    redraw(frame, false);
}

void end_designer(KendavorFrame* frame, int code)
{
    // Closing only hands over a code; the work that belongs to it is done in
    // OnSymbolDesign_ModalClose.
    if (auto* dialog = frame->DLG_SymbolDesign.if_created())
        dialog->EndModal(code);
}

// Stores the saved design in the own library: the symbol it replaces, or a
// new one. False when there is no library or the symbol to replace is gone.
bool store_design(KendavorFrame* frame, symbol_def* design)
{
    // Computed before either library call, so that the record handed over carries the checksum of
    // the final drawing.
    symbol__compute_checksum(design);
    // OnSymbolDesign_Save sets the id: 0 asks for a new symbol, anything else names the one to
    // replace.
    if (design->symbol_id != 0)
        return library__update_symbol(&frame->vector, design);
    return library__add_symbol(&frame->vector, design) > 0;
}

} // namespace

// `keep` retains the areas, while `reset` clears the name and returns to the solid mode. A new
// drawing needs keep = 0; reopening after a failed save uses keep = 1 and reset = 0, so that
// areas, name and mode all survive. The polygon in progress and the undo steps are dropped in each
// case.
void m_run_symbol_design_dlg(KendavorFrame* frame, int keep, int reset)
{
    session_info& s = frame->session_info;
    trace(frame, __LINE__, "top of m_run_symbol_design_dlg");
    wxWindow* w = designer(frame);
    if (!w || s.kdv_no_measure)
        return;
    symbol_design_state* d = state(frame);
    symbol_design_reset(d, keep != 0);
    if (reset) {
        auto* name = ui_control<wxTextCtrl>(w, "symbol_name");
        if (name) {
            // ChangeValue sets the text without sending a text event.
            name->ChangeValue(wxString());
            name->SetMaxLength(k_name_chars);
        }
        symbol_design_set_mode(d, DESIGN_SOLID);
    }
    auto* mode = ui_control<wxRadioBox>(w, "symbol_design_mode");
    if (mode) {
        // The radio box's indices are the mode values themselves, so its entries must stay in the
        // order of the DESIGN_ mode constants.
        mode->SetSelection(d->mode);
        mode->SetFocus();
    }
    redraw(frame, false);
    update_buttons(frame);
    measure_control_label(w, "symbol_design_stats", wxString());
    util_wx_fit_xrc_bitmap(1, "ID_close_symbol_design", w);
    frame->DLG_SymbolDesign->Centre();
    // Returns at once; the outcome arrives later in OnSymbolDesign_ModalClose.
    frame->DLG_SymbolDesign->ShowWindowModal();
}

void KendavorFrame::OnSymbolDesign_Mode(wxCommandEvent& event)
{
    // The index goes in unconverted; symbol_design_set_mode replaces a value out of range with the
    // solid mode. Choosing Edit discards an unfinished polygon.
    symbol_design_set_mode(state(this), event.GetSelection());
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_ClosePoly(wxCommandEvent&)
{
    symbol_design_close_poly(state(this));
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_Undo(wxCommandEvent&)
{
    symbol_design_undo(state(this));
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_Delete(wxCommandEvent&)
{
    symbol_design_delete(state(this));
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_MoveBack(wxCommandEvent&)
{
    symbol_design_move_back(state(this));
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_RotLeft(wxCommandEvent&)
{
    symbol_design_rotate(state(this), false);
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_RotRight(wxCommandEvent&)
{
    symbol_design_rotate(state(this), true);
    refresh(this);
}

void KendavorFrame::OnSymbolDesign_Import(wxCommandEvent&)
{
    // The chooser is not opened from here, since the designer must close first.
    end_designer(this, END_DESIGN_IMPORT);
}

// Checks the design, settles its name and id, and closes with wxID_OK. Nothing is written to the
// library yet: OnSymbolDesign_ModalClose does that through store_design.
void KendavorFrame::OnSymbolDesign_Save(wxCommandEvent&)
{
    symbol_design_state* d = state(this);
    wxWindow* w = designer(this);
    std::string name = measure_field_text(w, "symbol_name", VS_NAME_SIZE - 1);
    switch (symbol_design_save_check(d, name.c_str())) {
    case DESIGN_SAVE_BLANK:
        measure_message(_("The Symbol is blank.").utf8_str(), k_caption,
                        MB_OK | MB_ICON_INFORMATION, w);
        return;
    case DESIGN_SAVE_NO_NAME:
        measure_message(_("Please enter a Symbol Name.").utf8_str(), k_caption,
                        MB_OK | MB_ICON_INFORMATION, w);
        return;
    default:
        break;
    }
    // Copied before the lookup, so the library is searched for exactly the text that will be
    // stored.
    util_strncpy(d->design.name, name.c_str(), sizeof d->design.name);
    const int existing = library__symbol_id_by_name(&vector, d->design.name);
    if (existing > 0) {
        // Any answer but Yes leaves the designer open with the drawing untouched, so another name
        // can be tried.
        if (measure_message(_("There is already a symbol with this name.\nContinue to save over "
                              "existing?")
                                .utf8_str(),
                            "Kendavor", MB_YES_NO | MB_ICON_QUESTION, w) != MB_YES)
            return;
        // The name alone decides between replacing and adding. A design that came in with an id
        // and gets an unused name has its id set to 0 and is stored as a new symbol.
        d->design.symbol_id = existing;
    } else {
        d->design.symbol_id = 0;
    }
    end_designer(this, wxID_OK);
}

void KendavorFrame::OnSymbolDesign_Close(wxCommandEvent&)
{
    const symbol_design_state* d = state(this);
    // Asks whenever something is drawn, be it a finished area or a polygon in progress; whether it
    // differs from what was loaded is not considered.
    if (d->design.area_count > 0 || d->polygon.point_count > 0) {
        std::string caption = app_title(session_info.organizer_mode, nullptr);
        if (MessageBox_replace(_("Are you sure you want to close without saving?").utf8_str(),
                               caption.c_str(), MB_YES_NO | MB_ICON_QUESTION,
                               designer(this)) != MB_YES)
            return;
    }
    end_designer(this, wxID_CANCEL);
}

void KendavorFrame::OnSymbolDesign_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(this, __LINE__, "top of OnSymbolDesign_ModalClose");
    wxDialog* dialog = event.GetDialog();
    if (!dialog || !session_info.local_projects_path[0])
        return;
    const int code = dialog->GetReturnCode();
    if (code == END_DESIGN_IMPORT) {
        // CallAfter puts the chooser off until this close event has been handled, so that it does
        // not open while the designer is still closing.
        CallAfter([this] {
            m_run_select_symbol_dlg(this, SYMBOL_CALLER_DESIGNER, rgb_color{0, 0, 255}, "");
        });
        return;
    }
    if (code != wxID_OK)
        return;
    // On success nothing more is done; the drawing stays in the session state until an opening
    // without `keep` clears it.
    if (store_design(this, &state(this)->design))
        return;
    // Nothing was stored: say so and give the drawing back rather than
    // letting it vanish as if it had been saved.
    measure_message(_("The symbol could not be saved: no item library is loaded, or the symbol "
                      "it replaces is no longer in the library.")
                        .utf8_str(),
                    k_caption, MB_OK | MB_ICON_INFORMATION, this);
    // Deferred for the same reason as the chooser. The arguments keep the areas and leave the name
    // field and mode as they were, so the user can try again.
    CallAfter([this] { m_run_symbol_design_dlg(this, 1, 0); });
}

void KendavorFrame::OnSymbolDesign_CanvasMouse(wxMouseEvent& event)
{
    // Lets the control's normal mouse handling run as well.
    event.Skip();
    if (!designer(this))
        return;
    const int side = canvas_side(this);
    // The canvas shows 101 positions a side, so a side of 505 pixels gives 5 pixels per unit.
    const geom_point at = symbol_design_position(event.GetX(), event.GetY(), side / 101.0);
    int kind = DESIGN_MOTION;
    // A press soon after a click comes as a double click: it is a press all
    // the same (an area is grabbed right after it was selected).
    if (event.GetEventType() == wxEVT_LEFT_DOWN || event.GetEventType() == wxEVT_LEFT_DCLICK)
        kind = DESIGN_LEFT_DOWN;
    else if (event.GetEventType() == wxEVT_LEFT_UP)
        kind = DESIGN_LEFT_UP;
    // The label tells of the event as it came: the pointer's new place
    // against the polygon as it was before a click adds to it.
    state(this)->pointer = at;
    update_stats(this);
    // Runs after the label is updated: once a click had added its point, that point would be the
    // polygon's last and the length would read 0.
    symbol_design_mouse(state(this), kind, at);
    update_buttons(this);
    redraw(this, true);
}
