// The project and volume records the project-store tests and benchmarks
// build their projects from: a two-phase project, a specification PDF and
// a plan volume of numbered JPEG sheets. Header-only, so that benchmarks
// can build the same projects without the test libraries.
#pragma once

#include "core/records/project_record.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// A project record named `name` with two phases.
inline project_record fixture_project(const char* name)
{
    project_record project = {};
    util_strncpy(project.name, name, sizeof project.name);
    project.created_by = 7;
    project.created = 1700000000;
    project.phase_count = 2;
    util_strncpy(project.phases[0].name, "Base", sizeof project.phases[0].name);
    util_strncpy(project.phases[1].name, "Alt 1", sizeof project.phases[1].name);
    return project;
}

// The file name of plan sheet `i` (from 0): "1_plans_000N.jpg".
inline std::string fixture_sheet_name(int i)
{
    char name[40];
    snprintf(name, sizeof name, "1_plans_%04d.jpg", i + 1);
    return name;
}

// Two volumes: a specification PDF "2_spec.pdf" (id 2) and a plan volume
// "1_plans" (id 1) with `sheets` sheets named by fixture_sheet_name. Freed
// with volume_aux__free_volume_list.
inline volume_record* fixture_volumes(int sheets, int* count)
{
    auto* volumes = (volume_record*)calloc(2, sizeof(volume_record));
    volume_record& spec = volumes[0];
    spec.spec = 1;
    spec.volume_id = 2;
    spec.page_count = 3;
    util_strncpy(spec.name, "Specs", sizeof spec.name);
    util_strncpy(spec.file_base, "2_spec.pdf", sizeof spec.file_base);
    volume_record& plans = volumes[1];
    plans.volume_id = 1;
    util_strncpy(plans.name, "Plans", sizeof plans.name);
    util_strncpy(plans.file_base, "1_plans", sizeof plans.file_base);
    plans.sheet_count = sheets;
    plans.sheets = (sheet_record*)calloc((size_t)(sheets > 0 ? sheets : 1), sizeof(sheet_record));
    for (int i = 0; i < sheets; i++) {
        sheet_record& sheet = plans.sheets[i];
        sheet.sheet_id = i + 1;
        snprintf(sheet.description, sizeof sheet.description, "A-%d", 101 + i);
        util_strncpy(sheet.file_name, fixture_sheet_name(i).c_str(), sizeof sheet.file_name);
    }
    *count = 2;
    return volumes;
}
