// Control helpers of the projects windows (see projects_controls.h).
#include "ui/projects/projects_controls.h"

#include "core/wx/util_wx_text_limit.h"

#include <wx/textctrl.h>

// Looks a control up by name in a dialog and makes one change to it or reads its text, so callers
// need no null checks of their own. The lookup asks for wxWindow where any kind of control will
// do, and for wxTextCtrl where text is handled.
void proj_enable(wxWindow* dialog, const char* name, bool enabled)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(enabled);
}

void proj_show(wxWindow* dialog, const char* name, bool shown)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Show(shown);
}

void proj_set_label(wxWindow* dialog, const char* name, const wxString& label)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->SetLabel(label);
}

void proj_set_tip(wxWindow* dialog, const char* name, const wxString& tip)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->SetToolTip(tip);
}

void proj_set_limited_text(wxWindow* dialog, const char* name, int limit, const wxString& value,
                           bool typed)
{
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    // The limit goes in first because the write below has to meet it.
    util_wx_text_limit(field, limit);
    util_wx_text_write(field, value, typed);
}

std::string proj_text(wxWindow* dialog, const char* name)
{
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    // A missing field reads as an empty string, which a caller can't tell from an empty field.
    return field ? std::string(field->GetValue().utf8_str()) : std::string();
}
