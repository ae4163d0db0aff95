// Changing a local project's details.
#include "projects/project_details.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_string.h"
#include "projects/archive_writer.h"
#include "projects/local_store.h"
#include "projects/project_files.h"
#include "projects/project_lock.h"
#include "projects/project_open.h"
#include "projects/project_xml_read.h"
#include "projects/project_xml_write.h"
#include "projects/zip_member.h"
#include "volume/volume_list_free.h"
#include "volume/zad_side_files.h"

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <wx/log.h>
#include <wx/zipstrm.h>

namespace {

// Rewrites a local project's description and leaves its documents alone. The details and the
// volume list are read first and the new texts put over the record; then a folder gets its
// project.xml written directly, while an archive is built anew from its old members and a new
// project.xml. The previous archive stays under a second name meanwhile, as the source of the copy
// and as the possible backup. On success the lock file goes last, after the file-server rename.
// This holder frees the volume records on whichever return is taken.
struct volume_list {
    int count = 0;
    int capacity = 0;
    volume_record* volumes = nullptr;
    ~volume_list() { volume_aux__free_volume_list(&count, &volumes); }
};

// Copies every member but project.xml raw, then the new project.xml.
int copy_with_new_description(const char* source, wxZipOutputStream* zip, const project_record* project,
                              volume_list* list)
{
    std::unique_ptr<wxZipInputStream> reader(zip_open_reader(source));
    if (!reader)
        return 0;
    wxLogNull quiet;
    while (wxZipEntry* entry = reader->GetNextEntry()) {
        // The old description is left out so that the archive does not end up with two members of
        // that name. This entry is not handed to CopyEntry, so it is deleted here.
        if (entry->GetName(wxPATH_UNIX) == "project.xml") {
            delete entry;
            continue;
        }
        // CopyEntry takes the entry over.
        if (!zip->CopyEntry(entry, *reader) || !zip->IsOk())
            return 0;
    }
    // GetNextEntry returns null at the end and on a read error alike. Without this test a source
    // that stops reading halfway would give a new archive lacking its last members.
    if (reader->GetLastError() != wxSTREAM_EOF && reader->GetLastError() != wxSTREAM_NO_ERROR)
        return 0;
    return volume_zad__write_xml_to_zip(zip, project, 0, 0, list->count, list->volumes, 0);
}

// Keeps the archive as it is now under `keep` (a second name, or a copy),
// so that it can become the day's backup once the new one is in place.
int keep_previous(const char* path, const std::string& keep)
{
    // link() fails when the name exists, so a leftover from an earlier run has to go first.
    unlink(keep.c_str());
    // A hard link costs no copying and still names the old bytes after another file is renamed
    // over `path`. Where linking fails, a full copy does the same work.
    if (link(path, keep.c_str()) == 0)
        return 1;
    return util_copy_file(keep.c_str(), path);
}

std::string file_name_of(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string updates_folder(const session_info* session)
{
    std::string folder = session->file_server_path;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "updates/";
}

// Renames the file-server archive after its new details, while its lock is
// held, never over another file. 1 with `path` the new path; 0 with `path`
// as it was.
int rename_after_details(session_info* session, char* path, int size, const char* name, const char* note)
{
    char target[1024];
    // When no new path can be made the archive keeps its name, which does not count as a failure.
    if (!volume_aux__new_project_path(session, path, 0, target, sizeof target, 1, 1, name,
                                      note ? note : ""))
        return 1;
    // Names that differ only in case count as the same: "Plan.zad" is not renamed to "plan.zad".
    if (strcasecmp(target, path) == 0)
        return 1;
    // The length is tested before the rename: once the file has moved, a target too long for the
    // caller's buffer could not be reported back whole.
    if ((int)strlen(target) >= size || !util_rename_new(target, path)) {
        report__log(session->log_path, "volume_zad", __LINE__, 7, "details: archive not renamed", target);
        return 0;
    }
    util_sync_folder_of(target);
    if (session->file_server_updates) {
        // Both update names are built while `path` still holds the old name; it is overwritten
        // only below.
        std::string old_update = updates_folder(session) + file_name_of(path);
        std::string new_update = updates_folder(session) + file_name_of(target);
        // A negative size means there is no update copy. A failed rename of it is only logged, as
        // the archive itself has already moved.
        if (util_file_size(old_update.c_str()) >= 0 &&
            !util_rename_new(new_update.c_str(), old_update.c_str()))
            report__log(session->log_path, "volume_zad", __LINE__, 7, "details: update copy not renamed",
                        new_update.c_str());
    }
    util_strncpy(path, target, size);
    return 1;
}

} // namespace

int volume_zad__change_project_info(session_info* session, char* path, int size, int archive,
                                    int file_server, const char* bid_date, const char* bid_time,
                                    const char* bid_zone, const char* name, const char* note,
                                    const char* status)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__change_project_info", path);
    project_record project;
    if (!path || !volume_zad__read_project_xml(session, session->organizer_mode, path, archive,
                                               file_server, &project, nullptr, 0, nullptr))
        return 0;
    volume_list list;
    // Comes after the read above, which supplies `zipped` and `kind`.
    if (!volume_zad__open_project(session, &list.count, &list.capacity, &list.volumes, 1, path,
                                  project.zipped, project.kind))
        return 0;
    char lock[4200];
    // Worked out before any rename, so the lock removed at the end is the one belonging to the
    // path passed in, even when `path` has changed by then.
    if (!volume_zad__lock_path(path, archive, lock, sizeof lock))
        return 0;
    // A null text empties its field; it does not keep the old value.
    auto set = [](char* field, int field_size, const char* text) {
        util_strncpy(field, text ? text : "", field_size);
    };
    set(project.name, sizeof project.name, name);
    set(project.bid_date, sizeof project.bid_date, bid_date);
    set(project.bid_time, sizeof project.bid_time, bid_time);
    set(project.bid_zone, sizeof project.bid_zone, bid_zone);
    set(project.note, sizeof project.note, note);
    set(project.proj_status, sizeof project.proj_status, status);
    if (!archive) {
        if (!volume_zad__write_project_xml(path, &project, list.count, list.volumes))
            return 0;
        return util_unlink(lock);
    }
    long long backup_time = 0;
    // Asked while `path` still names the old archive.
    if (!volume_aux__zad_backup_time(path, &backup_time))
        return 0;
    std::string previous = volume_zad__side_path(path, ".last_save");
    if (previous.empty() || !keep_previous(path, previous))
        return 0;
    std::string source = previous;
    // The members are read from the kept name, not from `path`, so the source does not depend on
    // what happens to the file being replaced.
    int written = volume_zad__write_archive_beside(
        path, [&](wxZipOutputStream* zip) { return copy_with_new_description(source.c_str(), zip, &project, &list); },
        [](const char* archive_path) { return volume_zad__archive_is_full_save(archive_path); });
    if (!written) {
        util_unlink(previous.c_str());
        return 0;
    }
    // Only with the new archive in place may the old one become the backup or be deleted.
    volume_aux__backup_or_delete(path, previous.c_str(), backup_time);
    // The details are written either way; a failed rename keeps the old path.
    if (file_server)
        rename_after_details(session, path, size, name, note);
    return util_unlink(lock);
}
