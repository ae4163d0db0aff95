// What follows a new annotation's save: the link dialog (Add Link) and
// copying the annotation onto the later sheets of the volume (Auto-Repeat).
#include "ui/annot/annot_window.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/records/view.h"
#include "measure/model/meas_modify_annot.h"
#include "ui/measure/annot_link_dialog.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_window_controls.h"
#include "volume/loaded_sheets.h"

#include <cstdio>

#include <wx/intl.h>

// Runs the steps that follow the save of a new annotation; an edit, or no annotation at all (type
// -1), ends it at once. Add Link takes precedence over Auto-Repeat, so the copying starts from
// here just when no link is wanted. The copying uses the annotation in progress as its template
// and saves it again for the sheets after the current one.
void annot_after_actions(session_info* s, frame_info* f, vector* v)
{
    if (!s || !v || v->annot.type == -1 || v->annot_edit_index != -1) return;
    KendavorFrame* frame = annot_frame(f);
    if (!frame) return;
    if (s->annot_add_link) {
        // The repeat, when chosen, follows when the link dialog closes. The
        // window is hidden first: the window-modal dialog runs its loop
        // inside the call and, when it ends, shows the window again.
        wxWindow* window = frame->WIN_Annotation.if_created();
        // The window may be null, so hiding and showing both test it. A false result means no
        // dialog will bring the window back, hence the immediate Show.
        if (window) window->Hide();
        if (!m_run_annot_link_dlg(frame, -1) && window) window->Show();
    } else if (s->annot_auto_repeat) {
        autorepeat(frame);
    }
}

void autorepeat(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    annot& a = v->annot;
    // An edited annotation is never copied. Its link button is relabelled if it has a target: a
    // volume and a sheet together, or at least one web address.
    if (v->annot_edit_index >= 0) {
        if ((a.ref_volume_id != 0 && a.ref_sheet_id != 0) || a.ref_url_count > 0)
            measure_control_label(frame->WIN_Annotation, "annot_editlink", wxGetTranslation("Edit Link"));
        return;
    }
    if (a.type == -1 || !s->annot_auto_repeat) return;
    const int current = frame->view.sheet_index;
    int count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(s, &frame->frame_info, &count);
    // With 12 sheets and index 4 current, 7 remain and the loop below visits 5 to 11; on the last
    // sheet the result is 0 and nothing is asked.
    const int remaining = count - current - 1;
    if (!sheets || remaining <= 0 || current < 0) return;
    char question[256];
    // The plural text takes a number and then a word, so a translation must keep both placeholders
    // in that order. The casts are needed because a variadic call does not convert the buffer to a
    // char pointer.
    if (remaining == 1)
        snprintf(question, sizeof question,
                 wxGetTranslation("Do you want this annotation repeated on the remaining %s?").utf8_str(),
                 (const char*)wxGetTranslation("sheet / photograph").utf8_str());
    else
        snprintf(question, sizeof question,
                 wxGetTranslation("Do you want this annotation repeated on the remaining %d %s?").utf8_str(),
                 remaining, (const char*)wxGetTranslation("sheets / photographs").utf8_str());
    if (MessageBox_replace(question, "Kendavor Annotation", MB_YES_NO | MB_ICON_QUESTION, frame) != MB_YES)
        return;
    const std::string title = app_title(s->organizer_mode, nullptr);
    for (int i = current + 1; i < count; i++) {
        // Reset on each pass so that an id left by the previous save is not carried to the next
        // sheet. The writes go to the annotation in progress itself, not to a copy.
        a.annot_id = -1;
        a.sheet_id = sheets[i].sheet_id;
        // The first failure ends the run; copies already saved stay, so a failure on the third
        // sheet leaves two.
        if (!meas_modify__save_annot(v, &a, true, nullptr, s->user_id)) {
            MessageBox_replace("An error occurred.", title.c_str(), MB_OK | MB_ICON_INFORMATION,
                               frame->WIN_Annotation);
            return;
        }
    }
    MessageBox_replace("Success", title.c_str(), MB_OK | MB_ICON_INFORMATION, frame->WIN_Annotation);
}
