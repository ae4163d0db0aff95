// What the tests of the fast-naming windows share: a local folder project
// of named sheets opened into the frame (every tool window closed first,
// no first-measurement video, the automatic changes of Turbo Review off),
// and the names the local store holds.
#pragma once

#include "tests/support/window_fixture.h"

#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/config.h>

using turbo_lines = std::vector<std::string>;

// The real frame with its tool windows closed and a local project of
// `sheets` open, past the first-measurement offer.
inline KendavorFrame* turbo_open_sheets(const std::vector<window_test_sheet>& sheets)
{
    KendavorFrame* frame = window_test_frame();
    frame->m_modeless_close_all(false, false);
    window_test_close_project(frame);
    EXPECT_TRUE(window_test_open_project(frame, sheets));
    frame->session_info.config->Write("/UserPreferences/First/Measurement", true);
    return frame;
}

inline KendavorFrame* turbo_open_named(const turbo_lines& names)
{
    std::vector<window_test_sheet> sheets;
    for (const std::string& name : names) {
        window_test_sheet sheet;
        sheet.width = 300;
        sheet.height = 200;
        sheet.description = name;
        sheets.push_back(sheet);
    }
    KendavorFrame* frame = turbo_open_sheets(sheets);
    wxConfigBase* config = frame->session_info.config;
    config->Write("/UserPreferences/First/ExplicitNewGroup", true);
    config->Write("/UserPreferences/TurboSelectText", false);
    for (const char* key : {"FixCase", "DashToSpace", "UnderScoreToSpace", "UnderScoreToDash",
                            "RemoveSort"})
        config->Write(std::string("/UserPreferences/TurboReviewAutoChange/") + key, false);
    return frame;
}

// `count` names made from `pattern` with 1, 2, ...
inline turbo_lines turbo_numbered(int count, const char* pattern)
{
    turbo_lines names;
    char text[64];
    for (int i = 1; i <= count; i++) {
        snprintf(text, sizeof text, pattern, i);
        names.push_back(text);
    }
    return names;
}

// The names of the local store's first volume, in order.
inline turbo_lines turbo_stored_names(KendavorFrame* frame)
{
    turbo_lines names;
    const session_info& s = frame->session_info;
    for (int i = 0; s.local_volume_count > 0 && i < s.local_volumes[0].sheet_count; i++)
        names.push_back(s.local_volumes[0].sheets[i].description);
    return names;
}
