// Lock-side housekeeping of local projects.
#include "projects/project_housekeeping.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_day_start.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_folder.h"
#include "projects/zip_member.h"
#include "volume/zad_side_files.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <wx/log.h>
#include <wx/zipstrm.h>

namespace {

bool ends_with(const std::string& text, const char* ending)
{
    size_t length = strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// Calls `visit(name, path)` for every entry of the folder (hidden ones
// too) but "." and "..". The two strings are reused from entry to entry:
// a project folder holds thousands of files.
template <typename Visit>
void each_entry(std::string folder, Visit visit)
{
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::string name, path = folder;
    while (struct dirent* entry = readdir(dir)) {
        name.assign(entry->d_name);
        if (name == "." || name == "..")
            continue;
        path.resize(folder.size());
        path += name;
        if (!visit(name, path))
            break;
    }
    closedir(dir);
}

// Deletes `path` when its modification time is readable and before
// `cutoff`. 1 when deleted.
int delete_if_older(const std::string& path, long long cutoff)
{
    long long modified = util_file_mtime(path.c_str());
    return modified >= 0 && modified < cutoff && util_unlink(path.c_str());
}

int flush_file(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

int volume_zad__commit_newfiles(session_info* session, wxZipOutputStream** zip, wxZipEntry** member)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__commit_newfiles", nullptr);
    if (member) {
        delete *member;
        *member = nullptr;
    }
    int closed = 0;
    if (zip && *zip) {
        wxLogNull quiet;
        closed = (*zip)->Close() ? 1 : 0;
        // The zip stream owns the file stream under it: deleting it closes
        // the file.
        delete *zip;
        *zip = nullptr;
    }
    if (!closed)
        return 0;
    std::string temporary = volume_zad__side_path(session->project.path, ".newfiles_tmp");
    std::string newfiles = volume_zad__side_path(session->project.path, ".newfiles");
    if (temporary.empty() || newfiles.empty())
        return 0;
    // Flushed, then renamed over the old batch in one step: a crash leaves
    // the old batch or the new one, never neither.
    // Read back whole (every CRC) before it replaces the old batch: a write
    // that failed unseen under the zip stream must not reach A.newfiles.
    if (!zip_archive_is_whole(temporary.c_str(), nullptr)) {
        report__log(session->log_path, "volume_zad", __LINE__, 7, "new files do not read back",
                    temporary.c_str());
        return 0;
    }
    if (!flush_file(temporary) || !util_rename_replace(newfiles.c_str(), temporary.c_str()))
        return 0;
    util_sync_folder_of(newfiles.c_str());
    session->changed = 1;
    return 1;
}

void volume_zad__reset_save_flags(session_info* session)
{
    session->editing_copy = 0;
    session->changed = 0;
    session->last_save_partial = 0;
    session->max_volume_id = 0;
}

int volume_zad__volumes_loaded(const session_info* session)
{
    return session && session->local_volumes ? 1 : 0;
}

namespace {

// One pass over a project folder: the reduced copies before `cutoff` (when
// the project keeps them there and cutoff is not 0) and, with `stale`, the
// temporaries killed writers left.
void tidy_folder(const project_record* project, long long cutoff, bool stale)
{
    if (!project || project->zipped)
        return;
    const bool reduced = (project->kind == 3 || project->kind == 4) && cutoff != 0;
    if (!reduced && !stale)
        return;
    std::string folder = project->path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    each_entry(project->path, [&](const std::string& name, const std::string& path) {
        if (reduced && (ends_with(name, ".25") || ends_with(name, ".50"))) {
            long long modified = util_file_mtime(path.c_str());
            if (modified > 0 && modified < cutoff)
                util_unlink(path.c_str());
        } else if (stale) {
            util_replace_sweep_entry(folder.c_str(), name.c_str());
        }
        return true;
    });
}

} // namespace

void volume_zad__delete_old_reduced(const project_record* project, long long cutoff)
{
    tidy_folder(project, cutoff, false);
}

void volume_zad__delete_old_reduced_and_stale(const project_record* project, long long cutoff)
{
    tidy_folder(project, cutoff, true);
}

void volume_zad__daily_clean(session_info* session)
{
    if (!session || !session->config || !util_wx_first_time_today(session->config, "zad_file_clean"))
        return;
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__daily_clean", nullptr);
    if (session->server_cache_path[0]) {
        std::string cache = std::string(session->server_cache_path);
        if (cache.back() != '/')
            cache += '/';
        cache += "zad_info_cache";
        long long cutoff = util_day_start_before(60);
        int deleted = 0;
        each_entry(cache, [&](const std::string& name, const std::string& path) {
            if (name.size() == 40 && delete_if_older(path, cutoff))
                deleted++;
            return deleted < 40;
        });
    }
    long long backup_cutoff = util_day_start_before(2);
    each_entry(session->local_projects_path, [&](const std::string& name, const std::string& path) {
        if (name.compare(0, 5, "proj_") == 0 && ends_with(name, ".backup"))
            delete_if_older(path, backup_cutoff);
        return true;
    });
    if (session->file_server_path[0] && util_is_folder(session->file_server_path))
        each_entry(session->file_server_path, [&](const std::string& name, const std::string& path) {
            if (ends_with(name, ".backup"))
                delete_if_older(path, backup_cutoff);
            return true;
        });
}
