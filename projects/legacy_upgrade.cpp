// The upgrade of an old local project: its volumes and sheets read from the
// old layout, their files copied under the same names, and "project.xml"
// written for the copy. A volume entry the old files leave unusable fails
// the upgrade rather than being dropped from the new project.
#include "projects/legacy_upgrade.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "projects/legacy_project.h"
#include "projects/local_volumes.h"
#include "projects/project_files.h"
#include "projects/project_xml_limits.h"
#include "volume/zad_store.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

void trace(session_info* session, int line, const char* message)
{
    report__log(session ? session->log_path : nullptr, "legacy", line, 7, message, nullptr);
}

void free_volumes(int count, volume_record* volumes)
{
    for (int i = 0; i < count; i++)
        free(volumes[i].sheets);
    free(volumes);
}

// Copies the volumes' files from `from` into `to`, listing each copy
// (target, source) in *copies. False at the first failure.
bool copy_volume_files(session_info* session, const std::string& from, const std::string& to,
                       int count, volume_record* volumes,
                       std::vector<std::pair<std::string, std::string>>* copies)
{
    auto copy = [&](const std::string& name) {
        copies->push_back({to + name, from + name});
        return util_copy_file((to + name).c_str(), (from + name).c_str()) == 1;
    };
    for (int i = 0; i < count; i++) {
        volume_record* v = &volumes[i];
        if (v->volume_id <= 0) {
            trace(session, __LINE__, "upgrade from old, missing entry");
            return false;
        }
        if (v->spec) {
            if (!copy(v->file_base)) {
                trace(session, __LINE__, "upgrade from old, missing image (or out of space)");
                return false;
            }
        } else {
            if (!legacy__read_sheet_list(from.c_str(), v->file_base, nullptr, &v->sheets,
                                         &v->sheet_count))
                return false;
            for (int s = 0; s < v->sheet_count; s++)
                if (!v->sheets[s].file_name[0]) {
                    trace(session, __LINE__, "upgrade from old, missing entry");
                    return false;
                }
            for (int s = 0; s < v->sheet_count; s++)
                if (!copy(v->sheets[s].file_name)) {
                    trace(session, __LINE__, "upgrade from old, missing image (or out of space)");
                    return false;
                }
        }
        // Every volume's phase-0 measurements come along, a specification
        // volume's too: the old folder is removed after the upgrade.
        char* meas = get_local_measurments_path(session, from.c_str(), 0, v->file_base);
        if (!meas)
            return false;
        bool ok = true;
        if (util_file_size(meas) > 0) {
            std::string name = std::string(v->file_base) + "_00_measurements.txt";
            copies->push_back({to + name, meas});
            ok = util_copy_file((to + name).c_str(), meas) == 1;
            util_strncpy(v->has_meas, "t", sizeof v->has_meas);
        }
        free(meas);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int write_old_local_to_unzipped(session_info* session, frame_info*, project_record* old,
                                char* out, int size)
{
    trace(session, __LINE__, "write_old_local_to_unzipped");
    if (!session || !old || !out || size <= 0)
        return 0;
    char folder[1024];
    if (!volume_aux__new_project_path(session, nullptr, 0, folder, sizeof folder, 0, 0, old->name,
                                      old->note) ||
        util_file_size(folder) >= 0 || !util_mkdir(folder))
        return 0;
    std::string to = std::string(folder) + "/";
    int count = 0;
    volume_record* volumes = nullptr;
    std::vector<std::pair<std::string, std::string>> copies;
    bool ok = legacy__read_volume_list(session, &count, &volumes, old->path);
    // A project past what project.xml may list would be written but could
    // never be opened: the old project stays as it is.
    if (ok && volume_aux__document_count(count, volumes) > PROJECT_MAX_DOCUMENTS) {
        trace(session, __LINE__, "write_old_local_to_unzipped: too many volumes and sheets");
        ok = false;
    }
    ok = ok && copy_volume_files(session, old->path, to, count, volumes, &copies);
    if (ok) {
        project_record record = *old;
        record.kind = project_kind_local;
        record.project_id = -1;
        record.zipped = 0;
        record.status[0] = 0;
        util_strncpy(record.path, folder, sizeof record.path);
        for (int i = 0; i < count; i++)
            if (!volumes[i].has_meas[0])
                util_strncpy(volumes[i].has_meas, "f", sizeof volumes[i].has_meas);
        ok = volume_zad__write_project_xml(folder, &record, count, volumes) == 1;
    }
    for (size_t i = 0; ok && i < copies.size(); i++)
        if (!util_same_size(copies[i].first.c_str(), copies[i].second.c_str())) {
            trace(session, __LINE__, "write_local_to_zad: verify_file_in_zip failed");
            ok = false;
        }
    free_volumes(count, volumes);
    if (!ok || (int)strlen(folder) >= size) {
        // A half-made folder would be listed as a broken project.
        volume_aux__remove_path(folder, 0);
        return 0;
    }
    util_strncpy(out, folder, size);
    old->status[0] = 0;
    return 1;
}
