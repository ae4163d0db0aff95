// The open local project's store.
#include "projects/local_store.h"

#include "core/records/changed_meas_file.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_clock.h"
#include "core/util_day_start.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_path.h"
#include "core/util_string.h"
#include "projects/folder_changes.h"
#include "projects/local_phases.h"
#include "volume/meas_copy_name.h"
#include "volume/volume_list_free.h"
#include "volume/zad_side_files.h"
#include "volume/zad_store.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {

// Keeps the open local project on disk, as an archive or as a plain folder. The first change to an
// archive's measurements keeps the archive under a second name, ".editing", and rewrites the
// archive in partial form; later saves repeat that while the session runs. The final save writes
// the full form, then turns ".editing" into the backup or deletes it, depending on `backup_time`.
// In between, the session's list of changed (volume id, phase) pairs decides whether a measurement
// file is taken from its working copy or from ".editing". A folder project needs none of this:
// only its project.xml is rewritten.
int is_zad(const char* path)
{
    const char* extension = util_extension(path);
    return extension && strcasecmp(extension, "zad") == 0;
}

// The project's backup beside it: its path with the extension replaced by
// ".backup", or "" for a path that already ends in ".backup" (or none).
std::string backup_path(const char* path)
{
    if (!path || !path[0])
        return std::string();
    // Room for a path without an extension: "a/b" gets 3 + 8 + 1 = 12 bytes, and "a/b.backup" with
    // its end needs 11.
    std::vector<char> backup(strlen(path) + sizeof ".backup" + 1);
    util_strncpy(backup.data(), path, (int)backup.size());
    if (!util_set_extension(backup.data(), (int)backup.size(), ".backup"))
        return std::string();
    return std::string(backup.data());
}

const volume_record* find_volume(const session_info* session, int volume_id)
{
    for (int i = 0; i < session->local_volume_count; i++)
        if (session->local_volumes[i].volume_id == volume_id)
            return &session->local_volumes[i];
    return nullptr;
}

// The result points into `changed_meas` and must not be kept across a call that may grow that
// array.
changed_meas_file* listed_pair(const session_info* session, int volume_id, int phase)
{
    for (int i = 0; i < session->changed_meas_count; i++)
        if (session->changed_meas[i].volume_id == volume_id && session->changed_meas[i].phase == phase)
            return &session->changed_meas[i];
    return nullptr;
}

// A pair marked removed is listed too, so its old file is not fetched from the archive again.
int pair_listed(const session_info* session, int volume_id, int phase)
{
    return listed_pair(session, volume_id, phase) != nullptr;
}

// Marks (volume id, phase) changed, its file kept (`removed` clear) or moved
// away on purpose.
int mark_pair(session_info* session, int phase, int volume_id, uint8_t removed)
{
    if (session->basic_mode || session->read_only)
        return 0;
    // Folder projects keep no list of pairs; `changed` alone makes the next save rewrite
    // project.xml.
    if (!session->project.zipped) {
        session->changed = 1;
        return 1;
    }
    // The editing copy comes before the listing, so the first partial save is made without this
    // pair; the pair goes in with the next one.
    if (!session->project.path[0] || !session->local_volumes || !volume_aux__open_editing_copy(session))
        return 0;
    changed_meas_file* pair = listed_pair(session, volume_id, phase);
    if (!pair) {
        if (!util_array_reserve(session->changed_meas_count + 1, &session->changed_meas,
                                &session->changed_meas_capacity))
            return 0;
        // Taken only after the reserve, which may move the array.
        pair = &session->changed_meas[session->changed_meas_count++];
        *pair = changed_meas_file{volume_id, phase, 0};
    }
    // One entry per pair, and the last mark wins: parking a file sets `removed` to 1, and
    // restoring it sets the same entry back to 0.
    pair->removed = removed;
    session->changed = 1;
    return 1;
}

// Writes the archive in full or partial form from the session's volumes and changed pairs.
// `last_save_partial` is not set here; both callers set it after a success.
int write_archive(session_info* session, int full, wxWindow* progress)
{
    const char* path = session->project.path;
    return volume_zad__save_to_zip(session, path, path, full, &session->project,
                                   session->backup_time, session->local_volume_count,
                                   session->local_volumes, session->changed_meas_count,
                                   session->changed_meas, progress);
}

// Keeps the archive as A.editing: a second name for the same file, so that
// A stays whole until the partial save replaces it. Where the file system
// has no links (exFAT and the FAT family of USB sticks) a whole copy takes
// its place: renaming A would leave no A until the partial save is
// written, and a crash or a full disk in between would hide the project.
int keep_as_editing(const char* path, const std::string& editing)
{
    // link() fails when the new name already exists, so a leftover ".editing" has to go first.
    unlink(editing.c_str());
    if (link(path, editing.c_str()) == 0) {
        util_sync_folder_of(editing.c_str());
        return 1;
    }
    if (!util_copy_file(editing.c_str(), path))
        return 0;
    util_sync_folder_of(editing.c_str());
    return 1;
}

// An archive's lock lies beside it, a folder's inside it.
void delete_lock(const session_info* session)
{
    std::string lock;
    if (session->project.zipped)
        lock = volume_zad__side_path(session->project.path, ".lock");
    else
        lock = std::string(session->project.path) + "/project.lock";
    if (!lock.empty())
        util_unlink(lock.c_str());
}

// Run only on the final save, after the last write, which still needs the marks. With the count at
// 0, measurement paths are no longer taken from the working copies; the array itself stays
// allocated for reuse.
void clear_new_marks(session_info* session)
{
    for (int i = 0; i < session->local_volume_count; i++) {
        volume_record& volume = session->local_volumes[i];
        volume.new_file = 0;
        volume.old_file_name[0] = 0;
        for (int j = 0; volume.sheets && j < volume.sheet_count; j++) {
            volume.sheets[j].new_file = 0;
            volume.sheets[j].old_file_name[0] = 0;
        }
    }
    session->changed_meas_count = 0;
}

} // namespace

// Sets *time to now only when the backup is missing or older than today, and otherwise leaves it
// alone, so the caller must set it beforehand. With *time at 0, a backup from yesterday evening
// gives the current time, while one from this morning leaves 0: no new backup today. Returns 0 for
// a path that can have no backup.
int volume_aux__backup_time(const char* path, long long* time)
{
    std::string backup = backup_path(path);
    if (backup.empty() || !time)
        return 0;
    long long modified = util_file_mtime(backup.c_str());
    if (modified < 0 || modified < util_today_start())
        *time = util_clock_now();
    return 1;
}

// A path that is not a zad archive succeeds with *time 0, which volume_aux__backup_or_delete takes
// as "no backup".
int volume_aux__zad_backup_time(const char* path, long long* time)
{
    *time = 0;
    if (!path || !is_zad(path))
        return 1;
    return volume_aux__backup_time(path, time);
}

// `file` itself becomes the backup and is gone from its old place on success.
int volume_aux__make_backup(const char* project_path, const char* file, long long time)
{
    if (!file || !file[0])
        return 0;
    std::string backup = backup_path(project_path);
    // Held open across the rename, the old backup is not freed by it: the
    // file system frees a large archive's blocks when the handle closes, on
    // another thread, and closing the project does not wait for that.
    const int old_backup = backup.empty() ? -1 : open(backup.c_str(), O_RDONLY | O_CLOEXEC);
    // Renamed over the old backup: there is never a moment without one.
    const bool renamed = !backup.empty() && util_rename_replace(backup.c_str(), file);
    util_close_later(old_backup);
    if (!renamed)
        return 0;
    // This date is what volume_aux__backup_time later compares with the start of the day.
    util_set_file_mtime(backup.c_str(), time);
    return 1;
}

// Time 0 means that no backup is due, so `file` is deleted; any other time is given to the new
// backup.
int volume_aux__backup_or_delete(const char* archive, const char* file, long long time)
{
    if (!file || !file[0])
        return 0;
    if (time == 0)
        return util_unlink(file);
    return volume_aux__make_backup(archive, file, time);
}

int volume_aux__open_editing_copy(session_info* session)
{
    const char* path = session->project.path;
    report__log(session->log_path, "volume_aux", __LINE__, 7, "volume_aux__open_editing_copy", path);
    if (!path[0] || !volume_zad__exists(path))
        return 0;
    long long backup_time = 0;
    if (!volume_aux__zad_backup_time(path, &backup_time))
        return 0;
    // Worked out on every call, even with the copy already open: if the day changes during a
    // session, today's backup has become yesterday's and closing makes a new one.
    session->backup_time = backup_time;
    if (session->editing_copy)
        return 1;
    std::string editing = volume_zad__side_path(path, ".editing");
    if (editing.empty() || !keep_as_editing(path, editing))
        return 0;
    session->editing_copy = 1;
    if (!write_archive(session, 0, nullptr))
        return 0;
    // Set after every partial write: closing must then write the full form.
    session->last_save_partial = 1;
    return 1;
}

// Folder projects are edited in place and succeed at once; an archive needs a path and its
// ".editing" file.
int volume_aux__ensure_editing_copy(session_info* session)
{
    if (!session->project.zipped)
        return 1;
    return session->project.path[0] ? volume_aux__open_editing_copy(session) : 0;
}

int volume_aux__write_local_project(session_info* session, int final, wxWindow* progress)
{
    const char* path = session->project.path;
    report__log(session->log_path, "volume_aux", __LINE__, 7, "volume_aux__write_local_project",
                final ? "final" : "periodic");
    if (!path[0] || !volume_zad__exists(path))
        return 0;
    if (session->project.zipped) {
        // An archive opened under another extension, such as a ".backup", is not written.
        if (!is_zad(path))
            return 0;
        std::string editing = volume_zad__side_path(path, ".editing");
        int has_editing = volume_zad__exists(editing);
        // A periodic save leaves `changed` at 0 but `last_save_partial` at 1, so closing without
        // further edits still writes the full form. A periodic save looks at `changed` alone.
        bool write = final ? (session->changed || session->last_save_partial || has_editing)
                           : session->changed != 0;
        if (write) {
            // Without ".editing" there is no kept copy of the earlier archive, so the archive is
            // not overwritten.
            if (!has_editing)
                return 0;
            if (!write_archive(session, final, progress))
                return 0;
            // Cleared only after a successful write, so a failed save is tried again by the next
            // one.
            session->changed = 0;
            session->last_save_partial = final ? 0 : 1;
        }
    } else if (session->changed) {
        // File changes still recorded go first: the project.xml written now
        // names the files as they are once those changes are done.
        if (!volume_zad__finish_folder_changes(path, session->log_path))
            return 0;
        if (!volume_zad__write_project_xml(path, &session->project, session->local_volume_count,
                                           session->local_volumes))
            return 0;
        session->changed = 0;
    }
    // A periodic save ends here; the marks, the lock and ".editing" are needed until the project
    // closes.
    if (!final)
        return 1;
    clear_new_marks(session);
    delete_lock(session);
    if (session->project.zipped) {
        std::string editing = volume_zad__side_path(path, ".editing");
        if (volume_zad__exists(editing)) {
            // Done while ".editing" is still there, as the next step renames or deletes it.
            if (session->project.kind == 4 && session->file_server_updates)
                volume_zad__write_update_file(session);
            volume_aux__backup_or_delete(path, editing.c_str(), session->backup_time);
            std::string newfiles = volume_zad__side_path(path, ".newfiles");
            if (volume_zad__exists(newfiles))
                util_unlink(newfiles.c_str());
        }
    }
    // The next change to the archive then makes a new ".editing".
    session->editing_copy = 0;
    return 1;
}

int volume_aux__save_local_project(session_info* session, int final, wxWindow* progress)
{
    return session->project.path[0] ? volume_aux__write_local_project(session, final, progress) : 0;
}

int volume_aux__mark_meas_changed(session_info* session, int phase, int volume_id)
{
    if (!mark_pair(session, phase, volume_id, 0))
        return 0;
    // The written volume's flag is worked out again; the others keep theirs.
    for (int i = 0; i < session->local_volume_count; i++)
        if (session->local_volumes[i].volume_id == volume_id)
            session->local_volumes[i].has_meas[0] = 0;
    volume_aux__refresh_has_meas(session, 0);
    return 1;
}

// Leaves the volume's has-measurements flag as it was; a caller that takes the file away has to
// refresh it.
int volume_aux__mark_meas_removed(session_info* session, int phase, int volume_id)
{
    return mark_pair(session, phase, volume_id, 1);
}

// Finds the file for a volume and phase, as a new string that the caller frees, or null for an
// unknown volume id or a missing archive.
char* volume_aux__meas_path(session_info* session, int phase, int volume_id)
{
    const volume_record* volume = find_volume(session, volume_id);
    if (!volume)
        return nullptr;
    const char* path = session->project.path;
    if (!session->project.zipped)
        return volume_zad__get_meas_file(path, 0, session->server_cache_path, "zad", volume_id, phase,
                                         volume->file_base);
    if (!volume_zad__exists(path))
        return nullptr;
    // Checked before the archive is read, because ".editing" still holds the measurements from
    // before the change.
    if (pair_listed(session, volume_id, phase))
        return volume_aux__meas_copy_name(session->server_cache_path, "zad", phase, volume_id);
    std::string source = session->editing_copy ? volume_zad__side_path(path, ".editing") : path;
    return volume_zad__get_meas_file(source.c_str(), 1, session->server_cache_path, "zad",
                                     volume_id, phase, volume->file_base);
}

// The pair list is reset with its pointer, count and capacity together, so that mark_pair can grow
// a new one from nothing.
void volume_aux__free_local_volumes(session_info* session)
{
    volume_aux__free_volume_list(&session->local_volume_count, &session->local_volumes);
    session->local_volume_capacity = 0;
    free(session->changed_meas);
    session->changed_meas = nullptr;
    session->changed_meas_count = 0;
    session->changed_meas_capacity = 0;
}

// Takes one more than the highest id in the list or handed out before, and remembers it, so each
// call uses up an id. With volumes 3 and 7 and a `max_volume_id` of 9 the result is 10, so the id
// of a volume deleted since is not given out again.
int volume_aux__next_volume_id(session_info* session, int volume_count,
                               const volume_record* volumes)
{
    int highest = 0;
    for (int i = 0; i < volume_count; i++)
        if (volumes[i].volume_id > highest)
            highest = volumes[i].volume_id;
    if (session->max_volume_id > highest)
        highest = session->max_volume_id;
    session->max_volume_id = highest + 1;
    return session->max_volume_id;
}
