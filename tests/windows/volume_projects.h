// What the tests of the volume windows share: a local project of several
// plan volumes and specification documents opened into the frame, the
// Select Sheet dialog opened by its tool with a volume row chosen, and
// reading the project's stored volume order back from its project.xml.
#pragma once

#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "projects/local_volumes.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

// One volume added after the fixture's "Plans": a plan volume, or a
// specification document (a copy of the sample PDF).
struct volume_spec {
    std::string name;
    bool spec = false;
};

// Opens the fixture's project ("Plans" with `sheets` sheets) with the
// volumes `more` after it; the project's folder into *folder.
inline KendavorFrame* open_volume_project(const std::vector<volume_spec>& more, std::string* folder,
                                          int sheets = 2)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    if (!window_test_open_project(frame, sheets, folder))
        return nullptr;
    session_info* s = &frame->session_info;
    // A user past the first measurements: showing a sheet offers no video.
    s->config->Write("/UserPreferences/First/Measurement", true);
    s->config->Write("/UserPreferences/First/ExplicitNewGroup", true);
    s->auto_number_volumes = 0;
    s->auto_insert_dash = 0;
    for (const volume_spec& v : more) {
        int index = -1;
        const int id = volume_aux__new_local_volume(s, &index, v.name.c_str());
        EXPECT_GT(id, 0) << v.name;
        if (id <= 0 || !v.spec)
            continue;
        volume_record& record = s->local_volumes[index];
        record.spec = 1;
        record.page_count = 2;
        snprintf(record.file_base, sizeof record.file_base, "%d_spec.pdf", id);
        kd_test_run("cp '" + std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf' '" +
                    *folder + "/" + record.file_base + "'");
        EXPECT_EQ(1, volume_aux__edit_begin(s));
        EXPECT_EQ(1, volume_aux__edit_end(s));
    }
    return frame;
}

// The volume names project.xml lists, in its order.
inline std::vector<std::string> stored_volume_names(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string xml = kd_test_read_file(folder + "/project.xml");
    for (size_t at = 0; (at = xml.find(" Name=\"", at)) != std::string::npos;) {
        // Only volumes: a folder (plan volume) or a specification file.
        const size_t open = xml.rfind('<', at);
        const std::string element = xml.substr(open, at - open);
        at += 7;
        if (element.find("<Folder") != 0 && element.find("<File") != 0)
            continue;
        if (element.find("<File") == 0 &&
            xml.find("multi-page specification pdf", at) > xml.find('>', at))
            continue;
        names.push_back(xml.substr(at, xml.find('"', at) - at));
    }
    return names;
}

// Opens Select Sheet by its tool, runs `act` inside it and runs the loop
// until `act` has run and the dialog has closed.
inline bool volumes_in_select_sheet(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    frame->CallAfter([frame] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Select"));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
    bool done = window_test_run_until(
        [&] { return ran && !window_test_is_open(frame->DLG_SelectSheet); });
    window_test_pump(100);
    return done;
}

// The texts of column `col` of a list control of `w`.
inline std::vector<std::string> volume_list_column(wxWindow* w, const char* name, int col)
{
    std::vector<std::string> out;
    auto* list = window_test_control<wxGenericListCtrl>(w, name);
    for (long k = 0; list && k < list->GetItemCount(); k++)
        out.push_back(std::string(list->GetItemText(k, col).utf8_str()));
    return out;
}

// The selected rows of a list control of `w`.
inline std::vector<long> volume_list_selected(wxWindow* w, const char* name)
{
    std::vector<long> rows;
    auto* list = window_test_control<wxGenericListCtrl>(w, name);
    for (long k = -1; list && (k = list->GetNextItem(k, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        rows.push_back(k);
    return rows;
}

inline bool volume_control_enabled(wxWindow* w, const char* name)
{
    wxWindow* c = window_test_find_control(w, name);
    return c && c->IsEnabled();
}
