// Control helpers of the measuring windows (see measure_window_controls.h).
#include "ui/measure/measure_window_controls.h"

#include "core/bridge_message_box.h"
#include "core/util_string.h"
#include "core/wx/util_wx_text_limit.h"

#include <wx/intl.h>
#include <wx/textctrl.h>

// Finds a control by name in a window and then acts on it. Enabling, showing and labelling do
// nothing when the name is not found. Field texts travel as UTF-8 outside and wxString inside, and
// both directions are converted here.
void measure_control_enable(wxWindow* window, const char* name, bool on)
{
    if (wxWindow* control = ui_control<wxWindow>(window, name))
        control->Enable(on);
}

void measure_control_show(wxWindow* window, const char* name, bool on)
{
    if (wxWindow* control = ui_control<wxWindow>(window, name))
        control->Show(on);
}

void measure_control_label(wxWindow* window, const char* name, const wxString& label)
{
    if (wxWindow* control = ui_control<wxWindow>(window, name))
        control->SetLabel(label);
}

std::string measure_field_text(wxWindow* window, const char* name, int max_bytes)
{
    auto* field = ui_control<wxTextCtrl>(window, name);
    if (!field)
        return std::string();
    std::string text = field->GetValue().utf8_string();
    // The limit counts bytes: "äb" takes three, so a limit of 1 gives an empty text and a limit of
    // 2 gives "ä".
    text.resize((size_t)util_utf8_prefix_length(text.c_str(), max_bytes));
    return text;
}

void measure_field_change(wxWindow* window, const char* name, const char* utf8)
{
    util_wx_text_write(ui_control<wxTextCtrl>(window, name), wxString::FromUTF8(utf8 ? utf8 : ""),
                       false);
}

int measure_message(const char* text, const char* caption, int style, wxWindow* parent)
{
    // Only the caption is translated here, so callers pass a text that is already translated.
    return MessageBox_replace(text, wxGetTranslation(wxString::FromUTF8(caption)).utf8_str(), style,
                              parent);
}
