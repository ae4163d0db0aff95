// The keyboard's modifier state for the core, read from the toolkit.
#include "core/bridge_key_state.h"

#include <wx/utils.h>

bool bridge_ctrl_alone()
{
    return wxGetKeyState(WXK_CONTROL) && !wxGetKeyState(WXK_SHIFT) && !wxGetKeyState(WXK_ALT);
}
