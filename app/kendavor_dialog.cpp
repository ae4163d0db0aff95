// Letting go of member windows loaded as children (see kendavor_dialog.h).
#include "app/kendavor_dialog.h"

#include <vector>

void generic_window__release_children(wxWindow* window)
{
    std::vector<wxWindow*> top_level;
    for (wxWindow* child : window->GetChildren())
        if (child->IsTopLevel())
            top_level.push_back(child);
    for (wxWindow* child : top_level) {
        window->RemoveChild(child);
        child->SetParent(nullptr);
    }
}
