// Whole local projects on disk.
#include "projects/project_files.h"

#include "core/bridge_message_box.h"
#include "core/bridge_translate.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_file_name.h"
#include "core/util_file_replace.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "core/util_zip.h"
#include "core/wx/util_wx_folders.h"
#include "projects/member_name.h"
#include "projects/local_store.h"
#include "projects/project_open.h"
#include "volume/volume_list_free.h"
#include "volume/zad_side_files.h"
#include "volume/zad_store.h"

#include <cctype>
#include <string>
#include <strings.h>

namespace {

// A null, empty or all-blank note gives an empty string, which tells volume_aux__find_project_path
// to fall back to the project name. A note of "  1204 Main St" gives "1204".
std::string first_word(const char* note)
{
    std::string text(note ? note : "");
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::string();
    size_t end = text.find_first_of(" \t\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An empty or null folder stays empty instead of becoming "/", so a path that was never set does
// not turn into the root of the disk.
std::string with_separator(const char* folder)
{
    std::string text(folder ? folder : "");
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

} // namespace

// Builds one base name, then tries it with growing suffixes until a candidate is free or equals
// `accept`. The path is only found to be free, not claimed: the caller still has to create the
// file or folder.
int volume_aux__find_project_path(session_info* session, const char* accept, int name_only,
                                  char* out, int size, int archive, int file_server,
                                  const char* name, const char* note)
{
    if (!session || !out || size < 2)
        return 0;
    if (!name)
        name = "";
    std::string base;
    if (file_server && session->file_server_use_note)
        base = first_word(note);
    // Reached for a file-server project too when its note has no word. The name "oak" becomes
    // "proj_oak" for a local project and stays "oak" for the file server or a name-only call.
    if (base.empty())
        base = file_server || name_only ? std::string(name) : std::string("proj_") + name;
    base = base.substr(0, 99);
    std::string folder = with_separator(file_server ? session->file_server_path
                                                    : session->local_projects_path);
    // The loop has no upper limit and ends only through the returns. With "proj_oak" and
    // "proj_oak_1" both on disk, n = 0 and n = 1 are passed over and n = 2 returns "proj_oak_2".
    for (int n = 0;; n++) {
        char clean[51];
        std::string suffix = n ? "_" + std::to_string(n) : std::string();
        util_make_file_name(clean, sizeof clean, 0, base.c_str(), suffix.c_str(), true);
        std::string candidate = name_only ? std::string(clean) : folder + clean;
        if (archive)
            candidate += ".zad";
        // A name-only call returns on the first pass without looking at the disk, so it never
        // carries a number.
        if (name_only) {
            util_strncpy(out, candidate.c_str(), size);
            return 1;
        }
        // A size of 0 counts as taken, so an empty archive file also keeps its name.
        bool taken = archive ? util_file_size(candidate.c_str()) >= 0
                             : util_is_folder(candidate.c_str()) != 0;
        // `accept` lets a project keep the path it already has, although that path exists.
        if (!taken || (accept && strcasecmp(candidate.c_str(), accept) == 0)) {
            util_strncpy(out, candidate.c_str(), size);
            return 1;
        }
    }
}

int volume_aux__new_project_path(session_info* session, const char* accept, int name_only,
                                 char* out, int size, int archive, int file_server,
                                 const char* name, const char* note)
{
    // An empty note is accepted, since the name can stand in for it; a null note is not.
    if (!name || !name[0] || !note)
        return 0;
    return volume_aux__find_project_path(session, accept, name_only, out, size, archive, file_server,
                                         name, note);
}

int volume_aux__member_size_ok(const char* folder, const char* name, long long expected)
{
    // The name is checked before it is joined to the folder, because
    // volume_aux__verify_project_files passes names taken from the project's own description.
    if (!volume_zad__member_path_safe(name))
        return 0;
    std::string path = with_separator(folder) + name;
    long long size = util_file_size(path.c_str());
    return size > 0 && (expected <= 0 || size == expected) ? 1 : 0;
}

// Loads the volume list from the project's description and looks up each document it names,
// stopping at the first one missing. A list that opens with no volumes passes, as there is nothing
// to look up.
int volume_aux__verify_project_files(session_info* session, const char* path, int archive,
                                     int with_lock)
{
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    int ok = volume_zad__open_project(session, &count, &capacity, &volumes, with_lock, path, archive, 3);
    util_zip_listing members;
    // The archive's listing is read once here and then serves every lookup, instead of the archive
    // being opened again for each sheet.
    if (ok && archive && !util_wx_zip_read_listing(path, &members))
        ok = 0;
    auto present = [&](const char* name) {
        return archive ? util_zip_listing_has_entry(members, name, 0) : volume_aux__member_size_ok(path, name, 0);
    };
    for (int i = 0; ok && i < count; i++) {
        const volume_record& volume = volumes[i];
        // A specification volume is a single document named by `file_base`; its sheets are not
        // looked at.
        if (volume.spec) {
            ok = present(volume.file_base);
            continue;
        }
        ok = volume.sheet_count > 0;
        for (int j = 0; ok && j < volume.sheet_count; j++)
            ok = present(volume.sheets[j].file_name);
    }
    // Runs on every path, also after a failed open or a missing document, so the list is released
    // whatever the result.
    volume_aux__free_volume_list(&count, &volumes);
    return ok ? 1 : 0;
}

int volume_aux__remove_path(const char* path, int is_file)
{
    if (!path || !path[0])
        return 0;
    if (is_file)
        return util_unlink(path);
    // The folder can be removed only once it is empty. If emptying it fails, the folder itself is
    // left in place.
    return util_wx_empty_folder(path) && util_rmdir(path) ? 1 : 0;
}

int volume_aux__delete_project_files(const project_record* project)
{
    return project ? volume_aux__remove_path(project->path, project->zipped) : 0;
}

// The archive stays at its path until the new folder has been extracted and verified. The steps
// must keep this order: the backup step moves the archive away, so before it a failure costs only
// the new folder.
int volume_aux__unzip_local_project(session_info* session, project_record* project,
                                    wxWindow* parent)
{
    report__log(session->log_path, "volume_aux", __LINE__, 7, "volume_aux__unzip_local_project",
                project->path);
    if (!project->zipped)
        return 0;
    char folder[1024];
    if (!volume_aux__new_project_path(session, nullptr, 0, folder, sizeof folder, 0,
                                      project->kind == 4, project->name, project->note))
        return 0;
    int ok = util_mkdir(folder);
    // The extraction refuses entries that would land outside the folder;
    // the folder must then hold the whole project before the archive steps
    // aside.
    if (ok)
        ok = util_wx_unzip(project->path, folder) &&
             volume_aux__verify_project_files(session, folder, 0, 0);
    if (ok)
        ok = volume_aux__make_backup(project->path, project->path, util_clock_now());
    if (!ok) {
        volume_aux__remove_path(folder, 0);
        // The text depends on how full the disk is: from 98 percent used, lack of space is named
        // as the likely cause.
        const char* message =
            util_wx_disk_used_percent(session->local_projects_path) >= 98
                ? "Error unzipping local project, you may be out of storage on your computer"
                : "Error unzipping local project, please call Kendavor support for help.";
        MessageBox_replace(bridge_translate(message), "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
        return 0;
    }
    // The record is changed last, so after any failure it still names the archive and is still
    // marked as zipped.
    util_strncpy(project->path, folder, sizeof project->path);
    project->zipped = 0;
    return 1;
}

int volume_aux__unzip_unless_read_only(session_info* session, project_record* project,
                                       wxWindow* parent)
{
    if (project->kind != project_kind_local || !project->zipped)
        return 1;
    // The result is 1 here although the project is still an archive, so a caller must look at
    // `zipped` and not take 1 to mean a folder.
    if (volume_zad__archive_is_read_only(project->path)) {
        report__log(session->log_path, "volume_aux", __LINE__, 7,
                    "read-only archive left as it is, not unpacked", project->path);
        return 1;
    }
    return volume_aux__unzip_local_project(session, project, parent);
}

// The archive is put back before the folder is removed, so a stop between the two steps leaves
// both copies and never neither.
int volume_aux__undo_unzip(const char* archive, const char* folder, long long archive_time,
                           const char* log_path)
{
    report__log(log_path, "volume_aux", __LINE__, 7, "volume_aux__undo_unzip", archive);
    std::string backup = volume_zad__side_path(archive, ".backup");
    if (backup.empty() || !util_rename_new(archive, backup.c_str())) {
        report__log(log_path, "volume_aux", __LINE__, 7,
                    "undo unzip: backup not put back, folder kept", folder);
        return 0;
    }
    // The rename carries over the backup's own time, so the earlier time has to be set again
    // afterwards.
    if (archive_time > 0)
        util_set_file_mtime(archive, archive_time);
    // The rename is flushed to disk before the folder, until now the only project in use, is
    // deleted.
    util_sync_folder_of(archive);
    // A folder that cannot be removed is only logged: the archive is back, and that is what the
    // result reports.
    if (!volume_aux__remove_path(folder, 0))
        report__log(log_path, "volume_aux", __LINE__, 7, "undo unzip: folder not removed", folder);
    return 1;
}

int volume_aux__drop_unzip_backup(const char* archive, const char* log_path)
{
    std::string backup = volume_zad__side_path(archive, ".backup");
    if (backup.empty())
        return 0;
    // A negative size means there is no backup, which already counts as done; the delete is tried
    // only on a file that exists.
    if (util_file_size(backup.c_str()) < 0 || util_unlink(backup.c_str()))
        return 1;
    report__log(log_path, "volume_aux", __LINE__, 7, "cannot delete", backup.c_str());
    return 0;
}
