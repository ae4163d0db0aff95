// The dated disk cache: lookups across the last 28 days' indexes, adding and
// confirming entries, storing copies and the clean-up of old files.
//
// A store writes its copy to a temporary file in the cache folder first,
// renames it over the target only when the whole copy is on disk, and writes
// the index after that; a failure removes what it wrote, so an index never
// names a short or missing file that it did not name before.
#include "imaging/file_cache_disk.h"

#include "core/records/session_info.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_string.h"
#include "imaging/file_cache_batch.h"
#include "imaging/file_cache_clock.h"
#include "imaging/file_cache_index.h"
#include "imaging/file_cache_lock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where an entry of a key lives.
struct located_entry {
    char day[FILE_CACHE_DAY_STAMP_SIZE];
    int number;
    long long mtime;
    long long mtime_checked;
    std::string data_path;
};

const char* log_path_of(session_info* session)
{
    return session ? session->log_path : nullptr;
}

std::string index_path(const char* folder, const char* day)
{
    return file_cache_index__path(folder, day);
}

// The index of `day` to look a key up in: the batch's held copy, else the
// file read into `scratch`; null when the file is missing or unreadable.
file_cache_index* day_index(const char* folder, const char* day, file_cache_index* scratch)
{
    if (file_cache_index* held = file_cache_batch__index(folder, day))
        return held;
    return file_cache_index__read(index_path(folder, day).c_str(), scratch) == 1 ? scratch
                                                                                : nullptr;
}

// A day's index to change: a copy of the batch's held one, else read from
// its file (empty when there is none).
void load_day(const char* folder, const char* day, file_cache_index* index)
{
    if (const file_cache_index* held = file_cache_batch__index(folder, day))
        *index = *held;
    else
        file_cache_index__read(index_path(folder, day).c_str(), index);
}

// Puts a changed index in place: in a batch it becomes the held one and is
// written at the flush, else it is written now. 1 on success.
int save_day(const char* folder, const char* day, file_cache_index* index)
{
    if (file_cache_index* held = file_cache_batch__index(folder, day)) {
        *held = std::move(*index);
        file_cache_batch__changed(folder, day);
        return 1;
    }
    return file_cache_index__write(index_path(folder, day).c_str(), index);
}

std::string data_path_of(const char* folder, const char* day, int number)
{
    return std::string(folder) + day + "_" + std::to_string(number) + ".data";
}

bool exists(const std::string& path)
{
    return util_file_size(path.c_str()) >= 0;
}

// Copies `path` into a caller's buffer; false (buffer emptied) when it does
// not fit whole, since a cut path would name another file.
bool give_path(const std::string& path, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    if ((long long)path.size() >= (long long)size) {
        buffer[0] = 0;
        return false;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

// The stamp of the day `days_back` days before the day of `now` ("" when
// it cannot be made). A lookup walks all the days kept and a run of lookups
// shares its second, so the stamps are worked out once per second and
// thread rather than for every day of every lookup.
const char* day_stamp_back(long long now, int days_back)
{
    thread_local long long memo_now = LLONG_MIN;
    thread_local char memo[FILE_CACHE_DAYS_KEPT][FILE_CACHE_DAY_STAMP_SIZE];
    if (memo_now != now) {
        for (int i = 0; i < FILE_CACHE_DAYS_KEPT; i++) {
            if (!file_cache_clock__day_stamp(now, i, memo[i], FILE_CACHE_DAY_STAMP_SIZE))
                memo[i][0] = 0;
        }
        memo_now = now;
    }
    return memo[days_back];
}

bool find_located(const char* folder, const char* key, long long now, located_entry* found)
{
    for (int days_back = 0; days_back < FILE_CACHE_DAYS_KEPT; days_back++) {
        const char* day = day_stamp_back(now, days_back);
        if (!day[0])
            continue;
        file_cache_index scratch;
        file_cache_index* index = day_index(folder, day, &scratch);
        if (!index)
            continue;
        file_cache_index_entry* entry = file_cache_index__find(index, key);
        if (!entry)
            continue;
        util_strncpy(found->day, day, sizeof found->day);
        found->number = entry->number;
        found->mtime = entry->mtime;
        found->mtime_checked = entry->mtime_checked;
        found->data_path = data_path_of(folder, day, entry->number);
        return true;
    }
    return false;
}

// Renames `from` over `to` when `from` exists. False only for a failed
// rename.
bool move_if_there(const std::string& from, const std::string& to)
{
    if (!exists(from))
        return true;
    return util_rename_replace(to.c_str(), from.c_str()) == 1;
}

const char* const moved_suffixes[] = {"", ".25", ".50"};

// Moves an entry's full file and its ".25" and ".50" copies from one data
// path to another. On a failure the files already moved go back.
bool move_data_files(const std::string& from, const std::string& to)
{
    for (int i = 0; i < 3; i++) {
        if (!move_if_there(from + moved_suffixes[i], to + moved_suffixes[i])) {
            for (int j = i - 1; j >= 0; j--)
                move_if_there(to + moved_suffixes[j], from + moved_suffixes[j]);
            return false;
        }
    }
    return true;
}

// Removes the group of an entry that moved away from its old day.
void remove_old_entry(const char* folder, const char* day, int number)
{
    file_cache_index scratch;
    file_cache_index* index = day_index(folder, day, &scratch);
    if (!index)
        return;
    file_cache_index changed = *index;
    if (file_cache_index__remove(&changed, number))
        save_day(folder, day, &changed);
}

// An entry about to move from an older day whose files a batch has not
// flushed yet: the batch is flushed first, so that the moved files are on
// disk before today's index names them.
void flush_before_move(const char* folder, const std::string& data_path)
{
    for (const char* suffix : moved_suffixes) {
        if (file_cache_batch__waiting(folder, data_path + suffix)) {
            file_cache_batch__flush(folder);
            return;
        }
    }
}

// Where a confirmed or stored entry goes in today's index: the same entry
// when it lives there already, else a new one. `today` is the index read
// from `today_path`, changed in memory only.
struct planned_entry {
    int number;
    std::string data_path;
    bool moves;  // the entry comes from an older day
};

bool plan_today_entry(const char* folder, const char* key, long long mtime, long long now,
                      const char* today_day, const located_entry* found, file_cache_index* today,
                      planned_entry* plan)
{
    if (found && strcmp(found->day, today_day) == 0) {
        file_cache_index_entry* entry = file_cache_index__entry(today, found->number);
        if (entry) {
            entry->mtime = mtime;
            entry->mtime_checked = now;
            plan->number = entry->number;
            plan->data_path = found->data_path;
            plan->moves = false;
            return true;
        }
    }
    file_cache_index_entry* entry = file_cache_index__add(today, key, mtime, now);
    if (!entry)
        return false;
    plan->number = entry->number;
    plan->data_path = data_path_of(folder, today_day, entry->number);
    plan->moves = found && strcmp(found->day, today_day) != 0;
    return plan->data_path.size() < 1024;
}

// Records or confirms the entry without content: files move with it.
bool record_entry(const char* folder, const char* key, long long mtime, long long now,
                  const located_entry* found, planned_entry* plan)
{
    char today_day[FILE_CACHE_DAY_STAMP_SIZE];
    if (!file_cache_clock__day_stamp(now, 0, today_day, sizeof today_day))
        return false;
    if (found && strcmp(found->day, today_day) != 0)
        flush_before_move(folder, found->data_path);
    file_cache_index today;
    load_day(folder, today_day, &today);
    if (!plan_today_entry(folder, key, mtime, now, today_day, found, &today, plan))
        return false;
    if (plan->moves && !move_data_files(found->data_path, plan->data_path))
        return false;
    if (!save_day(folder, today_day, &today)) {
        if (plan->moves)
            move_data_files(plan->data_path, found->data_path);
        return false;
    }
    if (plan->moves)
        remove_old_entry(folder, found->day, found->number);
    return true;
}

// Deletes the folder's files that `doomed` picks (by their lstat record, or
// null when it cannot be read).
template <typename Pick>
void delete_files(const char* folder, Pick doomed)
{
    if (!folder || !*folder)
        return;
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    while (struct dirent* item = readdir(dir)) {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        std::string path = std::string(folder) + item->d_name;
        struct stat info;
        bool known = lstat(path.c_str(), &info) == 0;
        if (known && S_ISDIR(info.st_mode))
            continue;
        if (doomed(known ? &info : nullptr))
            unlink(path.c_str());
    }
    closedir(dir);
}

// A new temporary file in the cache folder, open for writing; -1 on failure
// (errno set).
int open_temporary(const char* folder, std::string* path)
{
    std::string pattern = std::string(folder) + ".kd_cache_XXXXXX";
    // Not inherited by the converters the program starts.
    int fd = mkostemp(&pattern[0], O_CLOEXEC);
    if (fd >= 0)
        *path = pattern;
    return fd;
}

void show_store_error(wxWindow* parent, const std::string& message)
{
    if (parent)
        MessageBox_replace(message.c_str(), "Cache Store File", MB_OK | MB_ICON_INFORMATION, parent);
}

// Writes `size` bytes of `data` to `fd`. The count written: short only at
// an error, whose errno goes to *error.
long long write_fully(int fd, const unsigned char* data, int size, int* error)
{
    long long written = 0;
    *error = 0;
    while (written < size) {
        ssize_t n = write(fd, data + written, (size_t)(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    return written;
}

// Writes `size` bytes of `data` to a new temporary file of the folder.
// True with its path in `temp`; on failure the message is shown (with a
// parent) and no temporary file remains.
bool write_temporary(const char* folder, const unsigned char* data, int size,
                     const std::string& target, bool sync, wxWindow* parent, std::string* temp)
{
    int fd = open_temporary(folder, temp);
    if (fd < 0) {
        show_store_error(parent, "Error: Can not open file to write in cache (errno = " +
                                     std::to_string(errno) + "): " + target);
        return false;
    }
    int write_errno = 0;
    long long written = write_fully(fd, data, size, &write_errno);
    if (written < size) {
        char counts[80];
        snprintf(counts, sizeof counts, "%d of %d (errno = %d)", (int)written, size, write_errno);
        close(fd);
        unlink(temp->c_str());
        show_store_error(parent, std::string("Error: Could not write to cache file, wrote ") +
                                     counts + ": " + target);
        return false;
    }
    int close_errno = 0;
    if (!sync)
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // on its way to disk by the flush
    else if (fsync(fd) != 0)
        close_errno = errno;
    if (close(fd) != 0 && !close_errno)
        close_errno = errno;
    if (close_errno) {
        unlink(temp->c_str());
        show_store_error(parent, "Error: Could not close cache file (errno = " +
                                     std::to_string(close_errno) + "): " + target);
        return false;
    }
    return true;
}

// Copies the source file to a new temporary file of the folder. Silent.
// Always flushed to disk (util_copy_file).
bool copy_temporary(const char* folder, const char* source, std::string* temp)
{
    int fd = open_temporary(folder, temp);
    if (fd < 0)
        return false;
    close(fd);
    if (util_copy_file(temp->c_str(), source) != 1) {
        unlink(temp->c_str());
        return false;
    }
    return true;
}

}  // namespace

int volume_cache__find_entry(const char* folder, const char* key, char* day_stamp, int* number,
                             long long* mtime, long long* mtime_checked, char* data_path,
                             int size)
{
    if (!folder || !key || !day_stamp || !number || !mtime || !mtime_checked || !data_path ||
        size <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    located_entry found;
    if (!find_located(folder, key, file_cache_clock__now(), &found))
        return 0;
    util_strncpy(day_stamp, found.day, FILE_CACHE_DAY_STAMP_SIZE);
    *number = found.number;
    *mtime = found.mtime;
    *mtime_checked = found.mtime_checked;
    util_strncpy(data_path, found.data_path.c_str(), size);
    return 1;
}

int volume_cache__add_entry(const char* folder, const char* key, long long mtime, int* number,
                            char* data_path)
{
    if (!folder || !key || !number || !data_path)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    planned_entry plan;
    if (!record_entry(folder, key, mtime, file_cache_clock__now(), nullptr, &plan))
        return 0;
    *number = plan.number;
    return give_path(plan.data_path, data_path, 1024) ? 1 : 0;
}

int volume_cache__redate_entry(const char* folder, const char* key, long long mtime,
                               char* day_stamp, int* number, char* data_path, int size)
{
    if (!folder || !key || !day_stamp || !number || !data_path || size <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    long long now = file_cache_clock__now();
    located_entry found;
    util_strncpy(found.day, day_stamp, sizeof found.day);
    found.number = *number;
    found.mtime = mtime;
    found.mtime_checked = -1;
    found.data_path = data_path;
    planned_entry plan;
    if (!record_entry(folder, key, mtime, now, &found, &plan))
        return 0;
    file_cache_clock__day_stamp(now, 0, day_stamp, FILE_CACHE_DAY_STAMP_SIZE);
    *number = plan.number;
    util_strncpy(data_path, plan.data_path.c_str(), size);
    return 1;
}

void volume_cache__mark_checked_on_disk(const char* folder, const char* key, char* data_path,
                                        int size)
{
    if (!data_path || size <= 0)
        return;
    if (!folder || !key) {
        data_path[0] = 0;
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    long long now = file_cache_clock__now();
    located_entry found;
    if (!find_located(folder, key, now, &found) ||
        (!exists(found.data_path) && !exists(found.data_path + ".50") &&
         !exists(found.data_path + ".25"))) {
        data_path[0] = 0;
        return;
    }
    planned_entry plan;
    if (!record_entry(folder, key, found.mtime, now, &found, &plan)) {
        give_path(found.data_path, data_path, size);  // confirmation lost; the copy stays
        return;
    }
    give_path(plan.data_path, data_path, size);
}

int volume_cache__store_in_file_cache(session_info* session, const char* folder, int clean_first,
                                      const char* key, const char* suffix, unsigned char* data,
                                      const char* source_path, int size, long long mtime,
                                      wxWindow* parent)
{
    const char* log = log_path_of(session);
    report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache", "top");
    if (!folder || !*folder || !key || (data && size < 0)) {
        free(data);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    long long now = file_cache_clock__now();
    if (clean_first) {
        volume_cache__clean_up(folder);
        report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache",
                    "cleaned");
    }
    located_entry found;
    bool is_found = find_located(folder, key, now, &found);
    planned_entry plan;

    if (!data && !source_path) {
        int recorded = record_entry(folder, key, mtime, now, is_found ? &found : nullptr, &plan);
        report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache",
                    recorded ? "recorded, no content" : "index not written");
        file_cache_batch__flush_if_full(folder);
        return recorded ? 1 : 0;
    }

    char today_day[FILE_CACHE_DAY_STAMP_SIZE];
    file_cache_index today;
    bool planned = file_cache_clock__day_stamp(now, 0, today_day, sizeof today_day);
    if (planned) {
        if (is_found && strcmp(found.day, today_day) != 0)
            flush_before_move(folder, found.data_path);
        load_day(folder, today_day, &today);
        planned = plan_today_entry(folder, key, mtime, now, today_day, is_found ? &found : nullptr,
                                   &today, &plan);
    }
    if (!planned) {
        free(data);
        return 0;
    }
    report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache",
                "index planned");

    report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache",
                "content");
    bool full_file = !suffix || !*suffix;
    std::string target = plan.data_path + (full_file ? "" : suffix);
    // A new entry of a batch is named by no index on disk until the batch's
    // flush, which brings its file to disk first; any other copy is
    // flushed before the index may lead to it.
    bool sync_now = file_cache_batch__on_disk(folder, today_day, plan.number);
    std::string temp;
    report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache",
                data ? "writing data" : "copying file");
    // A copied file is flushed by the copy itself; only written data may
    // wait for the batch's flush.
    const bool deferred = data && !sync_now;
    bool written = data ? write_temporary(folder, data, size, target, sync_now, parent, &temp)
                        : copy_temporary(folder, source_path, &temp);
    free(data);
    if (!written)
        return 0;

    if (plan.moves && !move_data_files(found.data_path, plan.data_path)) {
        unlink(temp.c_str());
        return 0;
    }
    bool replaced = exists(target);
    if (util_rename_replace(target.c_str(), temp.c_str()) != 1) {
        unlink(temp.c_str());
        if (plan.moves)
            move_data_files(plan.data_path, found.data_path);
        return 0;
    }
    if (deferred)
        file_cache_batch__defer_sync(folder, target);
    if (replaced && full_file) {
        // The reduced copies were made from the file just replaced.
        util_unlink((plan.data_path + ".25").c_str());
        util_unlink((plan.data_path + ".50").c_str());
    }
    if (!save_day(folder, today_day, &today)) {
        // Without its index entry the new copy must not stay under a name
        // that an older entry may still lead to.
        util_unlink(target.c_str());
        if (plan.moves)
            move_data_files(plan.data_path, found.data_path);
        return 0;
    }
    if (plan.moves)
        remove_old_entry(folder, found.day, found.number);
    if (source_path)
        util_unlink(source_path);
    file_cache_batch__flush_if_full(folder);
    report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_file_cache",
                "bottom, 1");
    return 1;
}

void volume_cache__clean_up(const char* folder)
{
    if (!folder || !*folder)
        return;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    // What a batch holds is written first: the held indexes may name files
    // about to go, and are read again afterwards.
    file_cache_batch__flush(folder);
    long long cutoff = file_cache_clock__day_start(file_cache_clock__now(), FILE_CACHE_CLEAN_DAYS);
    delete_files(folder, [cutoff](const struct stat* info) {
        return !info || (long long)info->st_mtime < cutoff;
    });
}

void volume_cache__delete_all(const char* folder)
{
    if (!folder || !*folder)
        return;
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    file_cache_batch__flush(folder);
    delete_files(folder, [](const struct stat*) { return true; });
}

void volume_cache__begin_batch(const char* folder)
{
    file_cache_batch__begin(folder);
}

int volume_cache__end_batch(const char* folder)
{
    return file_cache_batch__end(folder);
}

int volume_cache__write_folder_file(const char* folder, const char* path, int length,
                                    const void* data)
{
    if (!folder || !*folder)
        return util_write_file(path, length, data);
    std::lock_guard<std::recursive_mutex> guard(file_cache_lock__for_folder(folder));
    if (!file_cache_batch__open(folder))
        return util_write_file(path, length, data);
    // No index names such a file, and its reader asks again for what a
    // power cut took, so a batch spares it the wait for the disk, and the
    // search for stale temporaries the batch's first store has just made.
    if (!path || !data || length <= 0)
        return 0;
    util_replacement file;
    if (!util_replace_open_swept(path, 0666, &file))
        return 0;
    int error = 0;
    bool ok = write_fully(file.fd, (const unsigned char*)data, length, &error) == length;
    return util_replace_finish_unsynced(&file, path, ok) ? length : 0;
}
