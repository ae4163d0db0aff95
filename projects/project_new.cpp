// New local projects.
#include "projects/project_new.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "projects/archive_writer.h"
#include "projects/project_files.h"
#include "projects/project_open.h"
#include "projects/project_xml_write.h"

#include <cstring>
#include <string>

namespace {

// Tries so many free names before giving up: each is taken only when
// another writer creates the same project at the same moment.
const int NAME_TRIES = 100;

void fill_description(project_record* project, const session_info* session, int file_server,
                      const char* bid_date, const char* bid_time, const char* bid_zone,
                      const char* name, const char* note, const char* status,
                      const char* publisher_url, const char* publisher_id)
{
    // Everything not set below stays zero, including `path`, which volume_zad__new_project fills
    // once a name is chosen.
    memset(project, 0, sizeof *project);
    project->kind = file_server ? 4 : 3;
    project->project_id = -1;
    project->user_id = session->user_id;
    project->created_by = session->user_id;
    // Optional texts may be null and are stored as empty strings; the field's size bounds the
    // copy.
    auto copy = [](char* field, int size, const char* text) {
        util_strncpy(field, text ? text : "", size);
    };
    copy(project->name, sizeof project->name, name);
    copy(project->bid_date, sizeof project->bid_date, bid_date);
    copy(project->bid_time, sizeof project->bid_time, bid_time);
    copy(project->bid_zone, sizeof project->bid_zone, bid_zone);
    copy(project->publisher_url, sizeof project->publisher_url, publisher_url);
    copy(project->publisher_id, sizeof project->publisher_id, publisher_id);
    copy(project->note, sizeof project->note, note);
    copy(project->proj_status, sizeof project->proj_status, status);
    project->created = (uint64_t)util_clock_now();
}

} // namespace

int volume_zad__write_description_archive(const char* target, const project_record* project,
                                          int volume_count, volume_record* volumes)
{
    // The first callback writes the only member, the second judges the finished file before it
    // takes the target's name. For a new project no volumes are passed, so the check needs just a
    // whole archive with a readable description that is not marked as a partial save.
    return volume_zad__write_archive_beside(
        target,
        [&](wxZipOutputStream* zip) {
            return volume_zad__write_xml_to_zip(zip, project, 0, 0, volume_count, volumes, 0);
        },
        [](const char* written) { return volume_zad__archive_is_full_save(written); });
}

int volume_zad__new_project(session_info* session, char* path, int size, int archive,
                            int file_server, const char* bid_date, const char* bid_time,
                            const char* bid_zone, const char* name, const char* note,
                            const char* status, const char* publisher_url,
                            const char* publisher_id)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__new_project", name);
    if (!path || size <= 0)
        return 0;
    // Emptied before the first step that can fail, so that `path` holds a name only when 1 is
    // returned.
    path[0] = 0;
    // Without a file-server folder the project would land wherever the
    // working directory happens to be.
    if (file_server && !session->file_server_path[0])
        return 0;
    project_record project;
    fill_description(&project, session, file_server, bid_date, bid_time, bid_zone, name, note,
                     status, publisher_url, publisher_id);
    // Each round asks for a fresh name, since the one chosen before may have been taken between
    // the choice and the creation. Only that lost race leads to another round; other failures end
    // the call, as a new name would not cure them.
    for (int attempt = 0; attempt < NAME_TRIES; attempt++) {
        char chosen[1024];
        if (!volume_aux__new_project_path(session, nullptr, 0, chosen, sizeof chosen, archive,
                                          file_server, name, note ? note : ""))
            return 0;
        if (!archive) {
            // Made exclusively: a folder made meanwhile by another is passed over.
            if (!util_mkdir(chosen)) {
                // An existing folder means someone else was faster. Otherwise the folder cannot be
                // made here at all, for instance for lack of permission, and trying again would
                // not help.
                if (util_is_folder(chosen))
                    continue;
                return 0;
            }
            util_strncpy(project.path, chosen, sizeof project.path);
            if (!volume_zad__write_project_xml(chosen, &project, 0, nullptr)) {
                // The folder was made by this very round, so taking it away cannot touch another's
                // project, and no project without a description is left behind.
                util_rmdir(chosen);
                return 0;
            }
            util_strncpy(path, chosen, size);
            return 1;
        }
        // Written whole under a name the project list ignores, then given
        // its name only where no file has it.
        std::string building = std::string(chosen) + ".creating";
        // The record carries the final name, not the ".creating" one the archive is built under.
        util_strncpy(project.path, chosen, sizeof project.path);
        if (!volume_zad__write_description_archive(building.c_str(), &project, 0, nullptr))
            return 0;
        // This step decides the race for archives, as the exclusive mkdir does for folders: it
        // fails rather than replace a file that has appeared under the chosen name.
        if (util_rename_new(chosen, building.c_str())) {
            util_strncpy(path, chosen, size);
            return 1;
        }
        // Removed before the next round, which may choose another name and would then leave this
        // file lying in the folder.
        util_unlink(building.c_str());
        // A negative size means no file has the name, so the rename failed for another reason and
        // the call gives up. With a file there, the name was lost to another writer and the next
        // round picks a new one.
        if (util_file_size(chosen) < 0)
            return 0;
    }
    // Reached only after all 100 rounds lost their name to someone else.
    return 0;
}
