// The tool tips of inputs that basic mode leaves greyed. Working without a
// server login, the measurements are temporary: the group's attributes,
// the formula's factors, the production rate and the like cannot be set,
// and a greyed input that gave no reason looked broken. While basic mode
// greys one, its tip says why; once it may be used again it carries its
// own tip (or none) again.
#pragma once

#include <cstddef>
#include <initializer_list>

#include <wx/string.h>

class wxWindow;

// Why basic mode greys an input (translated).
wxString basic_mode_tip();

// For each control of `window` named in `names` (XRC names; names the
// window lacks are passed over): while `basic_mode` is set and the control
// is disabled, its tip is basic_mode_tip(); otherwise it has its own tip.
// Call it after every change of the controls' enable states.
void basic_mode_explain_greyed(wxWindow* window, bool basic_mode, const char* const* names,
                               size_t count);

inline void basic_mode_explain_greyed(wxWindow* window, bool basic_mode,
                                      std::initializer_list<const char*> names)
{
    basic_mode_explain_greyed(window, basic_mode, names.begin(), names.size());
}
