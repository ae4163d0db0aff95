// The tool tips of inputs that basic mode greys (basic_mode_tips.h).
#include "app/basic_mode_tips.h"

#include "app/ui_find.h"

#include <map>

#include <wx/intl.h>
#include <wx/pickerbase.h>
#include <wx/tooltip.h>

namespace {

// A control whose tip this module changed: its own tip while it shows the
// basic-mode reason. A control leaves the list when it is destroyed.
struct known_control {
    wxString own_tip;
    bool explained = false;
};

std::map<wxWindow*, known_control>& known()
{
    static std::map<wxWindow*, known_control> controls;
    return controls;
}

// The tip the user sees: a picker shows the tip of its button.
wxString tip_shown(wxWindow* control)
{
    if (auto* picker = dynamic_cast<wxPickerBase*>(control))
        if (picker->GetPickerCtrl())
            return picker->GetPickerCtrl()->GetToolTipText();
    return control->GetToolTipText();
}

void explain(wxWindow* control)
{
    auto& controls = known();
    auto entry = controls.find(control);
    if (entry == controls.end()) {
        entry = controls.emplace(control, known_control()).first;
        control->Bind(wxEVT_DESTROY, [control](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == control)
                known().erase(control);
            event.Skip();
        });
    }
    if (entry->second.explained)
        return;
    entry->second.own_tip = tip_shown(control);
    entry->second.explained = true;
    control->SetToolTip(basic_mode_tip());
}

void give_back(wxWindow* control)
{
    auto entry = known().find(control);
    if (entry == known().end() || !entry->second.explained)
        return;
    entry->second.explained = false;
    if (entry->second.own_tip.empty())
        control->UnsetToolTip();
    else
        control->SetToolTip(entry->second.own_tip);
}

} // namespace

wxString basic_mode_tip()
{
    return wxGetTranslation("Not available in Basic Mode: without a server login the "
                            "measurements are temporary and are not kept. Log in to measure "
                            "in a project.");
}

void basic_mode_explain_greyed(wxWindow* window, bool basic_mode, const char* const* names,
                               size_t count)
{
    for (size_t i = 0; window && i < count; i++) {
        wxWindow* control = ui_control<wxWindow>(window, names[i]);
        if (!control)
            continue;
        if (basic_mode && !control->IsEnabled())
            explain(control);
        else
            give_back(control);
    }
}
