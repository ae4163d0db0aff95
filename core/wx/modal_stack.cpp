// The stack of open modal dialogs (see modal_stack.h).
#include "core/wx/modal_stack.h"

#include <algorithm>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>

namespace {

// Follows the toolkit's modal loops through one registered hook: Enter pushes each dialog, Exit
// takes it out, and the functions below read the last entry and the count. Until
// modal_stack__install has run, they answer null and 0.
class ModalStackHook : public wxModalDialogHook {
public:
    std::vector<wxDialog*> open;

protected:
    int Enter(wxDialog* dialog) override
    {
        open.push_back(dialog);
        // wxID_NONE lets the dialog run as usual; any other value would become its result without
        // showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        auto at = std::find(open.rbegin(), open.rend(), dialog);
        // base() of a reverse iterator points one past its element, so std::next is needed to
        // erase the entry found, the newest for this dialog.
        if (at != open.rend())
            open.erase(std::next(at).base());
    }
};

ModalStackHook* hook = nullptr;

} // namespace

void modal_stack__install()
{
    if (hook)
        return;
    hook = new ModalStackHook;
    hook->Register();
}

wxDialog* modal_stack__innermost()
{
    return hook && !hook->open.empty() ? hook->open.back() : nullptr;
}

int modal_stack__depth()
{
    return hook ? (int)hook->open.size() : 0;
}
