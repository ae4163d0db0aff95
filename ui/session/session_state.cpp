// The toolbar and the window title by the session's state: the rules of
// session_state_rules.cpp applied to a window's toolbar and frame.
#include "ui/session/session_state.h"

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_geometry.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace {

// Carries the session's state to the toolbar and the window title. Both update functions first
// copy what matters from the session, frame and view records into one session_state_inputs, let
// the rules decide on that copy, and then apply the result to the widgets. The rules return
// untranslated text, so translation happens on this side.
std::string translated(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

} // namespace

// Reads s, f and v without null tests; both callers check them beforehand.
session_state_inputs session_state_read(const session_info* s, const frame_info* f, const view* v,
                                        int peek)
{
    session_state_inputs in;
    in.peek = peek;
    in.basic_mode = s->basic_mode;
    in.user_id = s->user_id;
    in.user_name = s->current_user_name;
    in.project_kind = s->project_kind;
    in.organizer_mode = s->organizer_mode;
    in.link_limited = s->kdv_limited;
    in.link_no_measure = s->kdv_no_measure;
    in.image_loaded = image_is_loaded(&v->images);
    in.sheet_index = v->sheet_index;
    in.sheet_count = f->sheet_ct;
    in.zoom = v->xform.zoom;
    in.fit_zoom = v->fit_zoom;
    in.sheet_name = v->sheet_desc;
    return in;
}

void update_toolbar(session_info* s, frame_info* f, view* v, int peek)
{
    // While toolbar_hold is set the toolbar stays as it is, so an update is needed once the hold
    // ends.
    if (!s || !f || !v || !f->toolbar || f->toolbar_hold)
        return;
    wxToolBarBase* toolbar = f->toolbar;
    // In the result -1 means the rules say nothing about a tool, which then keeps its state; 0
    // disables and 1 enables it.
    session_toolbar_state state = session_toolbar_rules(session_state_read(s, f, v, peek));
    for (int tool = 0; tool < TOOL_COUNT; tool++) {
        int id = wxXmlResource::GetXRCID(SESSION_TOOL_NAMES[tool]);
        // A tool the toolbar lacks (the Peek window's has eight) is left out.
        if (state.enable[tool] < 0 || !toolbar->FindById(id))
            continue;
        toolbar->EnableTool(id, state.enable[tool] == 1);
    }
    int login = wxXmlResource::GetXRCID(SESSION_TOOL_NAMES[TOOL_LOGIN]);
    // The rules leave this tip empty for the Peek window and in basic mode, and the old tip then
    // stays.
    if (!state.login_tip.empty() && toolbar->FindById(login))
        toolbar->SetToolShortHelp(login, wxString::FromUTF8(translated(state.login_tip.c_str())));
    int measure = wxXmlResource::GetXRCID(SESSION_TOOL_NAMES[TOOL_MEASURE]);
    if (toolbar->FindById(measure)) {
        std::string tip = translated(state.measure_tip.c_str());
        // The tip and its hint are translated separately, so each needs its own catalogue entry.
        if (!state.measure_hint.empty())
            tip += translated(state.measure_hint.c_str());
        toolbar->SetToolShortHelp(measure, wxString::FromUTF8(tip));
    }
}

void update_window_title(session_info* s, frame_info* f, view* v, int peek)
{
    if (!s || !f || !v || !f->window)
        return;
    // The translator is passed as a function, so the rules can translate the fixed parts and leave
    // the sheet and user names alone.
    std::string title = session_title_text(session_state_read(s, f, v, peek), translated);
    f->window->SetTitle(wxString::FromUTF8(title));
}
