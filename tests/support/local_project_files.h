// A local folder project written as the program keeps one: "project.xml"
// with two phases ("Base", "Alt 1") and one plan volume "Plans" (id 1,
// file base "1_plans") whose sheets are TIFF files in the folder. Shared
// by the window tests, which check it out into their frame, and the
// process tests, whose program finds it in its projects folder.
#pragma once

#include "core/records/project_record.h"

#include <string>
#include <vector>

struct local_project_sheet {
    std::string description;   // "A-101"
    std::string tiff;          // the sheet file, copied in unless it is already the sheet's path
};

// The path of sheet `index` (from 0) of the volume in `folder`.
std::string kd_test_local_sheet_path(const std::string& folder, int index);

// Writes the project `name` into the existing `folder`: each sheet file at
// its path there, then "project.xml". `*project` (when given) gets the
// project's record as the program's list holds it. True when all is written.
bool kd_test_write_local_project(const std::string& folder, const std::string& name,
                                 const std::vector<local_project_sheet>& sheets,
                                 project_record* project = nullptr);
