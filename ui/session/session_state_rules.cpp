// The toolbar and title rules (see session_state_rules.h).
#include "ui/session/session_state_rules.h"

// Decides from plain inputs which tools are enabled and what the tips and the window title say,
// without touching a window. The caller gathers the inputs and applies the result. This array is
// indexed by the TOOL_ constants, so its order must match theirs.
const char* const SESSION_TOOL_NAMES[TOOL_COUNT] = {
    "ID_Login",  "ID_Projects", "ID_Select",  "ID_Prior",  "ID_Next",
    "ID_Zoom100", "ID_ZoomIn",  "ID_ZoomOut", "ID_ZoomFit", "ID_Rotate",
    "ID_Print",  "ID_Export",   "ID_Measure", "ID_Items"};

session_toolbar_state session_toolbar_rules(const session_state_inputs& in)
{
    session_toolbar_state out;
    // Starts each tool at -1, "leave alone", so tools that no branch below sets, such as Login,
    // are not changed.
    for (int& e : out.enable)
        e = -1;
    if (in.peek) {
        out.enable[TOOL_SELECT] = 1;
    } else {
        if (!in.basic_mode)
            out.login_tip = in.user_id < 0 ? "Login - Select Kendavor Login Method"
                                           : "Login - Logout and return to the login dialog";
        // Off only when basic mode is off and nobody is logged in; basic mode needs no login.
        out.enable[TOOL_PROJECTS] = !(!in.basic_mode && in.user_id < 0);
        out.enable[TOOL_SELECT] = in.project_kind != 0;
    }
    out.enable[TOOL_PRIOR] = in.image_loaded && in.sheet_index > 0;
    // With 5 sheets, index 3 allows Next and index 4, the last, does not. Unlike Prior, it does
    // not need a loaded image.
    out.enable[TOOL_NEXT] = in.sheet_index < in.sheet_count - 1;
    if (in.image_loaded) {
        out.enable[TOOL_PRINT] = !in.link_limited;
        // The tolerance absorbs rounding: a zoom of 1.00005 counts as 100% and leaves the tool
        // off.
        out.enable[TOOL_ZOOM100] = in.zoom > 1.0001 || in.zoom < 0.9999;
        out.enable[TOOL_ZOOM_IN] = in.zoom < 4;
        // Zooming out ends at the fitted size: with fit_zoom 0.5, a zoom of 0.50005 is taken as
        // fitted and 0.6 is not.
        bool out_allowed = in.zoom > in.fit_zoom + 0.0001;
        out.enable[TOOL_ZOOM_OUT] = out_allowed;
        out.enable[TOOL_ZOOM_FIT] = out_allowed;
        out.enable[TOOL_ROTATE] = 1;
        if (!in.peek) {
            out.enable[TOOL_EXPORT] = !in.link_limited;
            // link_no_measure has an effect only together with link_limited; organizer mode turns
            // measuring off by itself.
            bool measuring = !(in.organizer_mode || (in.link_limited && in.link_no_measure));
            out.enable[TOOL_MEASURE] = measuring;
            out.enable[TOOL_ITEMS] = measuring;
        }
    } else {
        for (int tool : {TOOL_PRINT, TOOL_ZOOM100, TOOL_ZOOM_IN, TOOL_ZOOM_OUT, TOOL_ZOOM_FIT,
                         TOOL_ROTATE})
            out.enable[tool] = 0;
        if (!in.peek) {
            out.enable[TOOL_EXPORT] = 0;
            out.enable[TOOL_MEASURE] = 0;
            out.enable[TOOL_ITEMS] = 0;
        }
    }
    out.measure_tip = "Item Creator - Create Measurements and Quantity Items on this Sheet";
    if (in.organizer_mode)
        out.measure_hint = " - currently disabled, see Document Center options";
    return out;
}

// Sheet "A1" and user "pat" give "A1 - Kendavor Estimator - pat". Basic mode replaces the user
// name, and the Peek title ends before either.
std::string session_title_text(const session_state_inputs& in,
                               std::string (*translate)(const char* text))
{
    // A null translate leaves the texts as written.
    auto t = [translate](const char* text) { return translate ? translate(text) : text; };
    std::string title;
    if (!in.sheet_name.empty())
        title += in.sheet_name + " - ";
    if (in.peek) {
        title += t("Kendavor Peek Window");
        return title;
    }
    title += t(in.organizer_mode ? "Kendavor Organizer" : "Kendavor Estimator");
    if (in.basic_mode)
        title += t(" - Basic Mode");
    else if (!in.user_name.empty())
        title += " - " + in.user_name;
    return title;
}
