/*
 * Builds a project on disk from records held in memory: it fills one project and one volume
 * record, copies each sheet's TIFF to the path kd_test_local_sheet_path gives it, and writes the
 * XML last. A sheet that cannot be copied therefore ends the work before the XML is written.
 */
#include "tests/support/local_project_files.h"

#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "volume/zad_store.h"

#include <cstdio>
#include <cstdlib>

std::string kd_test_local_sheet_path(const std::string& folder, int index)
{
    char name[32];
    // Index 0 gives "1_plans_0001.tif"; the stem is the same as the volume's file_base.
    snprintf(name, sizeof name, "1_plans_%04d.tif", index + 1);
    return folder + "/" + name;
}

bool kd_test_write_local_project(const std::string& folder, const std::string& name,
                                 const std::vector<local_project_sheet>& sheets,
                                 project_record* project_out)
{
    project_record project = {};
    project.kind = project_kind_local;
    project.project_id = -1;
    project.created = 1700000000;
    util_strncpy(project.name, name.c_str(), sizeof project.name);
    util_strncpy(project.path, folder.c_str(), sizeof project.path);
    project.phase_count = 2;
    util_strncpy(project.phases[0].name, "Base", sizeof project.phases[0].name);
    util_strncpy(project.phases[1].name, "Alt 1", sizeof project.phases[1].name);

    volume_record volume = {};
    volume.volume_id = 1;
    volume.valid = 1;
    util_strncpy(volume.name, "Plans", sizeof volume.name);
    util_strncpy(volume.file_base, "1_plans", sizeof volume.file_base);
    volume.sheet_count = (int)sheets.size();
    // Holds at least one record, so `sheets` points at a real one even for an empty project; the
    // vector must outlive the XML write.
    std::vector<sheet_record> records(sheets.size() ? sheets.size() : 1);
    volume.sheets = records.data();
    for (size_t i = 0; i < sheets.size(); i++) {
        sheet_record& sheet = records[i];
        sheet = {};
        sheet.sheet_id = (int)i + 1;
        util_strncpy(sheet.description, sheets[i].description.c_str(), sizeof sheet.description);
        const std::string path = kd_test_local_sheet_path(folder, (int)i);
        // Drops the folder and its slash, leaving the bare file name.
        util_strncpy(sheet.file_name, path.substr(folder.size() + 1).c_str(), sizeof sheet.file_name);
        if (sheets[i].tiff != path) {
            int length = 0;
            char* bytes = util_read_file(sheets[i].tiff.c_str(), &length);
            // An unreadable or empty source and a short write all count as failure.
            const bool copied =
                bytes && length > 0 && util_write_file(path.c_str(), length, bytes) == length;
            free(bytes);
            if (!copied)
                return false;
        }
    }
    if (volume_zad__write_project_xml(folder.c_str(), &project, 1, &volume) != 1)
        return false;
    if (project_out)
        *project_out = project;
    return true;
}
