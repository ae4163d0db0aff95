// The small readers and steps many window tests share: what a control of a
// window shows, whether it is enabled, shown or checked, whether a file is
// there, a command's output, and a refusal of the stand-in server. A
// control that is missing fails the running test and reads as empty or
// false, so a renamed control cannot pass a check by accident.
#pragma once

#include "app/kendavor_frame.h"
#include "core/util_config.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include <wx/checkbox.h>
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

// The control `name` of `window`; a failure of the running test when there
// is none.
inline wxWindow* control_or_failure(wxWindow* window, const std::string& name)
{
    wxWindow* control = window_test_find_control(window, name.c_str());
    if (!control)
        ADD_FAILURE() << "no control " << name;
    return control;
}

// The label of the control `name` of `window`.
inline std::string control_label(wxWindow* window, const std::string& name)
{
    wxWindow* control = control_or_failure(window, name);
    return control ? control->GetLabel().utf8_string() : std::string();
}

// The value of the text field `name` of `window`.
inline std::string control_value(wxWindow* window, const std::string& name)
{
    wxWindow* control = control_or_failure(window, name);
    auto* text = dynamic_cast<wxTextCtrl*>(control);
    if (control && !text)
        ADD_FAILURE() << name << " is not a text field";
    return text ? text->GetValue().utf8_string() : std::string();
}

// What the control `name` of `window` shows: a text field's value, any
// other control's label.
inline std::string control_text(wxWindow* window, const std::string& name)
{
    wxWindow* control = control_or_failure(window, name);
    if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        return text->GetValue().utf8_string();
    return control ? control->GetLabel().utf8_string() : std::string();
}

inline bool control_enabled(wxWindow* window, const std::string& name)
{
    wxWindow* control = control_or_failure(window, name);
    return control && control->IsEnabled();
}

inline bool control_shown(wxWindow* window, const std::string& name)
{
    wxWindow* control = control_or_failure(window, name);
    return control && control->IsShown();
}

// Whether the check box `name` of `window` is checked.
inline bool control_checked(wxWindow* window, const std::string& name)
{
    wxWindow* control = control_or_failure(window, name);
    auto* box = dynamic_cast<wxCheckBox*>(control);
    if (control && !box)
        ADD_FAILURE() << name << " is not a check box";
    return box && box->GetValue();
}

// Saves the message box showing now (window_test_answers' answer runs
// while it shows) as the screenshot `name`.
inline void screenshot_message_box(const std::string& name)
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal())
            kd_screenshot_window(box, name);
}

inline bool path_exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The output of the shell command `command`, its errors included; its exit
// code into `*code` when given.
inline std::string shell_output(const std::string& command, int* code = nullptr)
{
    return kd_test_run(command + " 2>&1", code);
}

// The stand-in server's refusal of a verb, each time it is asked.
inline kdserver_fault server_refusal()
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::error_reply;
    fault.count = 0;
    return fault;
}

// Sends the toolbar tool `name` (its XRC name) to the frame from the next
// turn of the loop, as a click on the tool does.
inline void send_frame_tool(KendavorFrame* frame, const char* name)
{
    frame->CallAfter([frame, name] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
}

// Sets the Download/Export choices to one PDF per sheet, without
// mark-ups or subfolders, in sheet order when `sorted`.
inline void set_single_pdf_export(session_info* s, bool sorted)
{
    util_wx_config_write_text(s->config, "Download_Settings/File_Type", "SINGLE_PDFS");
    util_wx_config_write_int(s->config, "Download_Settings/MarkedUp", 0);
    util_wx_config_write_int(s->config, "Download_Settings/Save_Subfolders", 0);
    util_wx_config_write_int(s->config, "Download_Settings/Save_Sort", sorted ? 1 : 0);
}

// The labels of a tree's items under `at`, depth first, indented two blanks
// per level, each with its check state in brackets.
inline std::string tree_text(wxTreeCtrl* tree, wxTreeItemId at, int depth = 0)
{
    std::string text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(at, cookie); child.IsOk();
         child = tree->GetNextChild(at, cookie)) {
        int state = tree->GetItemState(child);
        text += std::string(depth * 2, ' ') + std::string(tree->GetItemText(child).utf8_str()) +
                " [" + std::to_string(state < 0 ? 0 : state) + "]\n";
        text += tree_text(tree, child, depth + 1);
    }
    return text;
}
