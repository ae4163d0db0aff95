// Stepping between the sheets of the loaded volume (toolbar, keys, the
// page corner), the after-sheet-set steps and the toolbar's phase label.
#include "ui/sheets/sheet_steps.h"

#include "app/document_calls.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/feature_windows.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/engine/bridge_sheet_steps.h"
#include "measure/engine/vector_grid.h"
#include "volume/bridge_sheet_set.h"
#include "volume/volume_auto.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// Moves the loaded volume to a neighbouring, end or marked sheet and does the work that follows a
// change of sheet. Both m_prior_sheet and m_next_sheet run through step, which finds the target,
// clears what belongs to the old sheet, sets the new one and then calls m_after_sheet_set. That
// last function also serves code that sets a sheet itself, and it must run after the sheet is set,
// since the grid and the tool windows work from the current view. The toolbar label is built
// separately from the phase table.
const int PHASE_LABEL_ID = -31780;
const char* const OFFER_TEXT =
    "Would you like to watch a video:\nMaking your first Measurements in Kendavor?\n\n  (four "
    "minutes)\n\nYou may watch it later by pressing the help button in Item Creator.";
const char* const OFFER_PATH = "/presenting/kendastart2/";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_wx", line, REPORT_TRACE, text, nullptr);
}

// Gives null for a null frame or one of another class; step still changes the sheet then, but
// skips the work on the main window.
KendavorFrame* main_window(wxFrame* frame)
{
    return dynamic_cast<KendavorFrame*>(frame);
}

// The common steps: the guard, the read-only phase, and the target shown.
void step(session_info* s, frame_info* f, view* w, vector* v, const init_view* initial,
          bool forward, bool to_end, bool marked_only, wxFrame* main_frame)
{
    if (!s->input_allowed)
        return;
    KendavorFrame* frame = main_window(main_frame);
    // With several phases in basic mode the user is sent to the sheet chooser and no step is made.
    // Without a main window the step goes ahead.
    if (s->phase_count > 1 && v->basic_mode && frame) {
        m_volume_select_sheet(frame);
        return;
    }
    int target = -1;
    // to_end wins over marked_only: a jump to the first or last sheet goes there whether or not it
    // is marked.
    if (marked_only && !to_end) {
        // On the first or last sheet there is nothing to search: measuring
        // and the store are left as they are.
        if (sheet_steps__target(w->sheet_index, f->sheet_ct, forward, false) < 0)
            return;
        target = volume__adjacent_marked_sheet(s, f, w, v, 1, forward ? 0 : 1, 1);
    } else {
        target = sheet_steps__target(w->sheet_index, f->sheet_ct, forward, to_end);
    }
    // A negative target, from either search, leaves the sheet, the regions and the open windows
    // untouched.
    if (target < 0)
        return;
    if (frame)
        group_review__close_if_open(frame);
    // Must come before the sheet is set, while the regions still belong to the sheet being left.
    volume_auto__clear_rects(s, f, v);
    volume_sheet__set(s, 0, f, w, v, target, v->current_phase, initial);
    if (frame)
        m_after_sheet_set(frame);
}

} // namespace

int sheet_steps__target(int shown, int count, bool forward, bool to_end)
{
    // Only a shown sheet has neighbours: with none (a failed load leaves
    // -1) a step would ask for sheet -2 or 0 of an unknown place.
    if (shown < 0 || shown >= count)
        return -1;
    // With 5 sheets and index 1 shown, the answer is 2, or 4 with to_end; from index 4 it is -1.
    if (forward) {
        if (shown >= count - 1)
            return -1;
        return to_end ? count - 1 : shown + 1;
    }
    // With index 3 shown, going back gives 2, or 0 with to_end; from index 0 it is -1.
    if (shown == 0)
        return -1;
    return to_end ? 0 : shown - 1;
}

void m_prior_sheet(session_info* s, frame_info* f, view* w, vector* v, bool to_first,
                   bool marked_only, wxFrame* main_frame)
{
    step(s, f, w, v, nullptr, false, to_first, marked_only, main_frame);
}

void m_next_sheet(session_info* s, frame_info* f, view* w, vector* v, const init_view* initial,
                  bool to_last, bool marked_only, wxFrame* main_frame)
{
    step(s, f, w, v, initial, true, to_last, marked_only, main_frame);
}

bool sheet_steps__offer_video(session_info* s, wxWindow* owner)
{
    if (s->read_only || !s->config)
        return false;
    unsigned char measured = 0, new_group = 0;
    util_wx_config_read_bool(s->config, "/UserPreferences/First/Measurement", &measured, 0);
    util_wx_config_read_bool(s->config, "/UserPreferences/First/ExplicitNewGroup", &new_group, 0);
    // Both keys must be set to stop the offers; with just one of them the video may still be
    // offered.
    if (measured && new_group)
        return false;
    int offered = 0;
    util_wx_config_read_int(s->config, "/TrainingVideos/Offered/KendaStart 2", &offered, 0);
    // The daily test comes first, so it runs even when the count already forbids an offer. A count
    // of 3 passes and becomes 4, which ends the offers.
    if (!util_wx_first_time_today(s->config, "Offer KendaStart 2") || offered >= 4)
        return false;
    char origin[256] = "";
    util_wx_config_read_text(s->config, "/Server/WebOrigin", origin, sizeof origin, "");
    std::string url = std::string(origin) + OFFER_PATH;
    main_timer_defer_offer(s, OFFER_TEXT, url.c_str(), owner);
    // Counts the offer when it is deferred, whether or not the user goes on to watch.
    util_wx_config_write_int(s->config, "/TrainingVideos/Offered/KendaStart 2", offered + 1);
    util_wx_config_flush(s->config);
    return true;
}

// Besides step, the Turbo window calls this after setting a sheet on its own.
void m_after_sheet_set(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "m_after_sheet_set");
    frame->modeless_sheet_change();
    sheet_steps__offer_video(s, frame);
    vector_grid__after_sheet_set(s, &frame->view, &frame->vector);
    trace(s, __LINE__, "m_after_sheet_set, returning bottom");
}

void volume_after_sheet_set(wxFrame* frame)
{
    if (KendavorFrame* main = main_window(frame))
        m_after_sheet_set(main);
}

std::string sheet_steps__phase_label(const session_info* s, int phase, bool read_only,
                                     bool viewing)
{
    // Keeps the index inside the range 0 to 11 before the phase table is read.
    if (s->phase_count < 2 || phase < 0 || phase >= 12)
        return "";
    std::string text = (read_only || viewing) ? "Viewing: " : "Editing: ";
    text += s->phases[phase].name;
    return text.size() > 199 ? text.substr(0, 199) : text;
}

void update_toolbar_sheet_name(session_info* s, frame_info* f, vector* vec, int phase,
                               int viewing)
{
    wxToolBarBase* toolbar = f->toolbar;
    if (!toolbar)
        return;
    // A null vec counts as not read-only, so viewing alone then decides the wording.
    const std::string text =
        sheet_steps__phase_label(s, phase, vec && vec->basic_mode, viewing != 0);
    int position = toolbar->GetToolPos(PHASE_LABEL_ID);
    // The first label goes after the last tool; a later one takes the position of the label it
    // replaces.
    if (position == wxNOT_FOUND)
        position = (int)toolbar->GetToolsCount();
    else
        toolbar->DeleteTool(PHASE_LABEL_ID);
    auto* label = new wxStaticText(toolbar, PHASE_LABEL_ID, "  " + wxString::FromUTF8(text.c_str()));
    label->SetFont(label->GetFont().Bold());
    // Measured after the bold font is set, since bold text is wider; 200 pixels of text give a
    // minimum of 220.
    const int width = label->GetTextExtent(wxString::FromUTF8(text.c_str())).GetWidth();
    label->SetMinSize(wxSize((int)(1.1 * width), -1));
    toolbar->InsertControl(position, label);
    // A toolbar has to be realized again after tools are removed or inserted, or the change may
    // not show.
    toolbar->Realize();
}
