// Steps shared by the tests of the document center and of the dialogs it
// opens: a session signed in with no project open, projects made in the
// project stores, the document center opened by its toolbar tool, and
// reading its project list.
//
// The document center and its dialogs are window-modal dialogs: each runs a
// nested loop, and a dialog that an ending one opens (New Project after
// New, the document center again after New Project's close) shows inside
// the loop that was running when the first one ended. A test therefore
// registers its watcher for the next window at the step that opens it,
// before the click, and the watcher of a window that reopens the document
// center registers the document center's own close.
#pragma once

#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/bridge_session.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/util_string.h"
#include "projects/project_new.h"
#include "ui/session/project_checkout.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/xrc/xmlres.h>

#include <functional>
#include <string>
#include <vector>

inline KendavorGenericList* project_list(wxWindow* dialog)
{
    return window_test_control<KendavorGenericList>(dialog, "ID_project_list");
}

inline std::string project_cell(wxWindow* dialog, long row, int column)
{
    return std::string(project_list(dialog)->GetItemText(row, column).utf8_str());
}

// The row whose project column reads `name`; -1 when none.
inline long row_of(wxWindow* dialog, const std::string& name)
{
    KendavorGenericList* list = project_list(dialog);
    for (long r = 0; r < list->GetItemCount(); r++)
        if (project_cell(dialog, r, 3) == name)
            return r;
    return -1;
}

// Selects exactly `rows` of the project list; the list's selection event
// of the last one goes through the dialog's table, as a click's does.
inline void select_rows(wxWindow* dialog, const std::vector<long>& rows)
{
    KendavorGenericList* list = project_list(dialog);
    for (long k = 0; k < list->GetItemCount(); k++)
        list->SetItemState(k, 0, wxLIST_STATE_SELECTED);
    for (long k : rows)
        list->SetItemState(k, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (!rows.empty()) {
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list->GetId());
        selected.SetEventObject(list);
        selected.m_itemIndex = rows.back();
        list->GetEventHandler()->ProcessEvent(selected);
    }
    window_test_pump(20);
}

// Signs in with no project open and the file-server folder set.
inline session_info* fresh_session(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    EXPECT_TRUE(window_test_sign_in(frame));
    window_test_close_project(frame);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    static std::string file_server = kd_test_make_dir("file_server") + "/";
    util_strncpy(s->file_server_path, file_server.c_str(), sizeof s->file_server_path);
    s->selected_project.kind = 0;
    return s;
}

// A new local (or file-server) project; its path.
inline std::string make_project(session_info* s, const char* name, const char* note,
                                const char* status, bool file_server = false)
{
    char path[1024] = "";
    EXPECT_EQ(1, volume_zad__new_project(s, path, sizeof path, file_server ? 1 : 0,
                                         file_server ? 1 : 0, "06/01/2027", "2:00 PM", "EST",
                                         name, note, status, "", ""))
        << name;
    return path;
}

// Asks the frame for the document center as the toolbar's Select Project
// does; returns at once (the dialog opens on the next turn of the loop).
inline void press_select_project(KendavorFrame* frame)
{
    frame->CallAfter([frame] {
        wxCommandEvent tool(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Projects"));
        frame->GetEventHandler()->ProcessEvent(tool);
    });
}

// Opens the document center as the toolbar's Select Project does and runs
// `act` inside its modal loop. `act` either closes it itself or leaves it
// open for the test's next step.
inline void with_document_center(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool done = false;
    window_test_when_shown("DLG_Projects", [&](wxWindow* dialog) {
        act(dialog);
        done = true;
    });
    press_select_project(frame);
    ASSERT_TRUE(window_test_run_until([&] { return done; }));
}

// Registers, at the step that ends a dialog which reopens the document
// center, the close of that reopened document center; `*closed` turns
// true once it has been closed (after `check` ran on it, when given).
inline void close_document_center_when_back(bool* closed,
                                            std::function<void(wxWindow*)> check = nullptr)
{
    *closed = false;
    window_test_when_shown("DLG_Projects", [closed, check](wxWindow* dialog) {
        if (check)
            check(dialog);
        window_test_click(dialog, "ID_close_projects");
        *closed = true;
    });
}
