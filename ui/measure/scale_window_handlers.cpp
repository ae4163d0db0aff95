// The two Measure Scale windows' entry points and handlers: the main
// frame's WIN_MeasureScale and the Peek window's WIN_MeasureScalePeek, each
// over its own frame's records (scale_window.cpp holds what they do).
#include "ui/measure/scale_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/peek_frame_header.h"
#include "ui/measure/measure_window_controls.h"

#include <wx/radiobox.h>

// Passes make_window false, so asking whether a sheet has a scale does not create the window just
// for the check. A null frame answers false before any target is built from it.
bool scale_window_check(KendavorFrame* frame, int request)
{
    return frame && scale_target_check(scale_target_main(frame, false), request);
}

bool scale_window_check_peek(PeekFrame* peek, int request)
{
    // A Peek without an owner answers false, the same result as a sheet that fails the check, so a
    // caller cannot tell the two apart.
    return peek && peek->owner && scale_target_check(scale_target_peek(peek), request);
}

void m_measure_scale_open(KendavorFrame* frame, int request)
{
    if (frame)
        scale_target_open(scale_target_main(frame), request);
}

void peek_measure_scale_open(PeekFrame* peek, int request)
{
    // The order of the tests matters: the owner is checked before m_load_scale_window runs, and
    // the target is built only after loading has succeeded, so that it can pick up the loaded
    // window. When any of them fails nothing opens, and the caller gets no sign of it.
    if (!peek || !peek->owner || !peek->m_load_scale_window())
        return;
    scale_target_open(scale_target_peek(peek), request);
}

// The end code tells the ways out apart: the Close button passes wxID_CANCEL, Known Distance its
// own code, and Set ends with wxID_OK. No window is made just to be closed.
void m_measure_scale_close(KendavorFrame* frame, int code)
{
    if (frame)
        scale_target_close(scale_target_main(frame, false), code);
}

void peek_measure_scale_close(PeekFrame* peek, int code)
{
    // Unlike peek_measure_scale_open, nothing loads the window first here, so the target's window
    // can be null when the close runs.
    if (peek && peek->owner)
        scale_target_close(scale_target_peek(peek), code);
}

// ---- WIN_MeasureScale ----

void KendavorFrame::OnMeasureScale_Set(wxCommandEvent&)
{
    // The target is built anew for the event. It holds nothing but pointers, so none kept from an
    // earlier event can go stale.
    scale_target_set(scale_target_main(this));
}

void KendavorFrame::OnMeasureScale_ListDoubleClick(wxCommandEvent&)
{
    scale_target_set(scale_target_main(this));
}

void KendavorFrame::OnMeasureScale_Close(wxCommandEvent&)
{
    m_measure_scale_close(this, wxID_CANCEL);
}

void KendavorFrame::OnMeasureScale_Help(wxCommandEvent&)
{
    scale_target_help(scale_target_main(this));
}

void KendavorFrame::OnMeasureScale_Known(wxCommandEvent&)
{
    const scale_window_target t = scale_target_main(this);
    // The calibration starts from the entered scale, so it must be one that
    // Set would take.
    if (!t.window || !scale_target_entries_ok(t, true))
        return;
    // Reached only once the entries have passed, because closing is what stores the scale.
    m_measure_scale_close(this, END_SCALE_KNOWN_DISTANCE);
}

void KendavorFrame::OnMeasureScale_SystemOfMeasure(wxCommandEvent& event)
{
    // The selection is the zero-based position in the control, so the order of its entries carries
    // meaning: reordering them changes what the shared function receives.
    scale_target_system_changed(scale_target_main(this), event.GetSelection());
}

void KendavorFrame::OnMeasureScale_MetricUnits(wxCommandEvent& event)
{
    scale_target_metric_unit_changed(scale_target_main(this), event.GetSelection());
}

void KendavorFrame::OnMeasureScale_ListSelected(wxCommandEvent&)
{
    scale_target_list_selected(scale_target_main(this));
}

void KendavorFrame::OnMeasureScale_ImperialInchesText(wxCommandEvent&)
{
    // The first name is the field typed in, the second its partner; the factor handler names the
    // same pair the other way round. The names are plain strings, so the compiler does not notice
    // a misspelt one.
    scale_target_number_typed(scale_target_main(this), "ID_imperial_inches", "ID_imperial_factor");
}

void KendavorFrame::OnMeasureScale_ImperialFactorText(wxCommandEvent&)
{
    scale_target_number_typed(scale_target_main(this), "ID_imperial_factor", "ID_imperial_inches");
}

void KendavorFrame::OnMeasureScale_ImperialUnitsText(wxCommandEvent&)
{
    scale_target_units_typed(scale_target_main(this), "ID_imperial_units", "ID_imperial_units2");
}

void KendavorFrame::OnMeasureScale_ImperialUnits2Text(wxCommandEvent&)
{
    scale_target_units_typed(scale_target_main(this), "ID_imperial_units2", "ID_imperial_units");
}

void KendavorFrame::OnMeasureScale_MetricRatioText(wxCommandEvent&)
{
    scale_target_ratio_typed(scale_target_main(this));
}

// ---- WIN_MeasureScalePeek ----

void PeekFrame::OnMeasureScalePeek_Set(wxCommandEvent&)
{
    // The Peek handlers call the same shared functions as the main window's, but on the Peek
    // frame's records. A change meant for both windows belongs in the shared function, not here.
    scale_target_set(scale_target_peek(this));
}

void PeekFrame::OnMeasureScalePeek_ListDoubleClick(wxCommandEvent&)
{
    scale_target_set(scale_target_peek(this));
}

void PeekFrame::OnMeasureScalePeek_Close(wxCommandEvent&)
{
    peek_measure_scale_close(this, wxID_CANCEL);
}

void PeekFrame::OnMeasureScalePeek_Help(wxCommandEvent&)
{
    scale_target_help(scale_target_peek(this));
}

void PeekFrame::OnMeasureScalePeek_SystemOfMeasure(wxCommandEvent& event)
{
    scale_target_system_changed(scale_target_peek(this), event.GetSelection());
}

void PeekFrame::OnMeasureScalePeek_MetricUnits(wxCommandEvent& event)
{
    scale_target_metric_unit_changed(scale_target_peek(this), event.GetSelection());
}

void PeekFrame::OnMeasureScalePeek_ListSelected(wxCommandEvent&)
{
    scale_target_list_selected(scale_target_peek(this));
}

void PeekFrame::OnMeasureScalePeek_ImperialInchesText(wxCommandEvent&)
{
    // The control names are the same strings as in the main window's handler; only the target
    // tells the shared function which window is meant.
    scale_target_number_typed(scale_target_peek(this), "ID_imperial_inches", "ID_imperial_factor");
}

void PeekFrame::OnMeasureScalePeek_ImperialFactorText(wxCommandEvent&)
{
    scale_target_number_typed(scale_target_peek(this), "ID_imperial_factor", "ID_imperial_inches");
}

void PeekFrame::OnMeasureScalePeek_ImperialUnitsText(wxCommandEvent&)
{
    scale_target_units_typed(scale_target_peek(this), "ID_imperial_units", "ID_imperial_units2");
}

void PeekFrame::OnMeasureScalePeek_ImperialUnits2Text(wxCommandEvent&)
{
    scale_target_units_typed(scale_target_peek(this), "ID_imperial_units2", "ID_imperial_units");
}

void PeekFrame::OnMeasureScalePeek_MetricRatioText(wxCommandEvent&)
{
    scale_target_ratio_typed(scale_target_peek(this));
}
