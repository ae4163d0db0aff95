// Ends the next modal dialog the test opens: a timer polls every 10 ms for
// a shown modal dialog, notes what it showed and ends it with the given
// code. One ender per dialog; it stops after the first.
#pragma once

#include <functional>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

class modal_ender : public wxTimer {
public:
    explicit modal_ender(int code) : code(code) { Start(10); }
    ~modal_ender() override { Stop(); }

    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShown())
                continue;
            Stop();
            count++;
            dialog_title = dialog->GetTitle();
            points = dialog->GetFont().GetPointSize();
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog)) {
                generic = true;
                style = box->GetMessageDialogStyle();
                box_message = box->GetMessage();
            }
            dialog->EndModal(code);
            if (then)
                then();
            return;
        }
    }

    // Runs `action` right after the dialog was ended (to arm the next ender).
    void on_end(std::function<void()> action) { then = std::move(action); }

    int ended() const { return count; }
    bool was_generic_message_box() const { return generic; }
    long message_box_style() const { return style; }
    int font_points() const { return points; }
    wxString title() const { return dialog_title; }
    wxString message() const { return box_message; }

private:
    int code;
    int count = 0;
    bool generic = false;
    long style = 0;
    int points = 0;
    wxString dialog_title;
    wxString box_message;
    std::function<void()> then;
};
