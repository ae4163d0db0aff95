// The sample project Sample Office as `scripts/run` opens it: copied from
// samples/ into the frame's projects folder and named as the program's one
// argument, which checks it out and goes on to Select Sheet; there a sheet
// is opened with a double click, as a user does.
#pragma once

#include "tests/support/window_fixture.h"

#include "app/kendavor_frame.h"

#include <filesystem>
#include <functional>
#include <string>

#include <wx/listctrl.h>

// Copies samples/proj_sample_office into the projects folder (a copy left
// by an earlier test is replaced); the copy's folder.
inline std::string sample_project_copy(KendavorFrame* frame)
{
    const std::string folder =
        std::string(frame->session_info.local_projects_path) + "proj_sample_office";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(KD_SOURCE_DIR "/samples/proj_sample_office", folder);
    return folder;
}

// Opens the project folder as the program opens the folder named on its
// command line, then the sheet named `sheet` from Select Sheet with a
// double click. `on_show`, when given, looks at Select Sheet as it shows,
// before the double click. True when the sheet shows; Select Sheet is
// closed when the sheet is not listed.
inline bool sample_project_open(KendavorFrame* frame, const std::string& folder,
                                const std::string& sheet,
                                const std::function<void(wxWindow*)>& on_show = nullptr)
{
    bool shown = false, chosen = false;
    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
        shown = true;
        if (on_show)
            on_show(w);
        auto* list = window_test_control<wxListCtrl>(w, "ID_sheets_list");
        for (long r = 0; list && !chosen && r < list->GetItemCount(); r++)
            if (list->GetItemText(r, 1).utf8_string() == sheet) {
                window_test_select_row(w, "ID_sheets_list", r, true);
                chosen = true;
            }
        if (!chosen)
            window_test_click(w, "ID_close_sheets");
    });
    frame->m_open_file_or_link(wxString::FromUTF8(folder));
    return window_test_run_until([&] {
               return shown && (!chosen || (frame->frame_info.volume_id > 0 &&
                                            frame->view.sheet_id > 0));
           }) &&
           chosen;
}
