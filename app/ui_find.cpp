// The texts of failed control look-ups.
#include "app/ui_find.h"

// Builds the sentence for a failed look-up from the window's name, the control's name and `what`;
// a null window reads "(no window)".
std::string ui_find__missing(const wxWindow* window, const char* name, const char* what)
{
    std::string owner = window ? std::string(window->GetName().utf8_str()) : std::string("(no window)");
    return "The control \"" + std::string(name) + "\" of the window \"" + owner + "\" " + what + ".";
}
