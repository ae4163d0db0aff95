// The file cache front: chooses the memory store or the dated disk cache for
// each call and applies the freshness rules to what they hold.
//
// In the memory store a key's ".50" and ".25" copies are entries of their
// own, named by the key followed by the suffix, so that a reduced copy never
// takes the place of the full file. A hit writes each copy the store holds
// beside the others in a new private folder ("…/copy", "…/copy.50",
// "…/copy.25"), the same layout the disk cache gives its data files.
#include "imaging/file_cache_front.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/file_cache_clock.h"
#include "imaging/file_cache_disk.h"
#include "imaging/file_cache_memory.h"
#include "imaging/file_cache_temp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The full file and its reduced copies, in the order a hit writes them.
const char* const copy_suffixes[] = {"", ".50", ".25"};

// The memory store's entry for `key` + `suffix`, or -1. A name that is too
// long was stored cut and is never found.
int find_copy(const session_info* session, const char* key, const char* suffix)
{
    std::string name = std::string(key) + suffix;
    if (name.size() >= FILE_CACHE_NAME_SIZE)
        return -1;
    return volume_cache__mem_find(session, name.c_str());
}

// Writes the bytes to a new file at `path`. False (no file left) on failure.
bool write_new_file(const std::string& path, const unsigned char* data, int size)
{
    if (size == 0)
        return util_touch(path.c_str()) == 1;
    return util_write_file(path.c_str(), size, data) == size;
}

// A memory-store lookup; the result and path as volume_cache__check_cache
// gives them, with *checked_at the primary copy's confirmation time.
long long check_memory(session_info* session, const char* key, char* path, int size,
                       int must_exist, long long* checked_at)
{
    int found[3];
    int primary = -1;
    for (int i = 0; i < 3; i++) {
        found[i] = find_copy(session, key, copy_suffixes[i]);
        if (primary < 0 && found[i] >= 0)
            primary = found[i];
    }
    if (primary < 0 || (must_exist && found[0] < 0))
        return 0;
    long long result = session->mem_cache[primary].mtime;
    *checked_at = session->mem_cache[primary].checked_at;

    char copy[1024];
    if (!file_cache_temp__new_hit_path(session, copy, sizeof copy))
        return 0;
    for (int i = 0; i < 3; i++) {
        if (found[i] < 0)
            continue;
        const cache_entry* entry = &session->mem_cache[found[i]];
        if (!write_new_file(std::string(copy) + copy_suffixes[i], entry->data, entry->size)) {
            // A short copy must not be handed out as the file.
            for (int j = 0; j < i; j++)
                util_unlink((std::string(copy) + copy_suffixes[j]).c_str());
            return 0;
        }
    }
    // Most recently used: the reduced copies, then the full file.
    for (int i = 2; i >= 0; i--) {
        int index = find_copy(session, key, copy_suffixes[i]);
        if (index >= 0)
            volume_cache__mem_touch(session, index);
    }
    if ((long long)strlen(copy) >= size)
        return 0;
    util_strncpy(path, copy, size);
    return result;
}

// Stores a copy in the memory store. A new full file drops the reduced
// copies that were made from the one it replaces.
int store_in_memory(session_info* session, const char* key, const char* suffix,
                    unsigned char* data, int size, long long mtime)
{
    bool full_file = !suffix || !*suffix;
    if (full_file && find_copy(session, key, "") >= 0) {
        for (int i = 1; i < 3; i++) {
            int index = find_copy(session, key, copy_suffixes[i]);
            if (index >= 0)
                volume_cache__mem_remove(session, index);
        }
    }
    std::string name = std::string(key) + (full_file ? "" : suffix);
    return volume_cache__mem_add(session, name.c_str(), data, size, mtime);
}

// Stores a copy in the disk cache of the session's folder; the first disk
// store of each day cleans the folder first.
int store_on_disk(session_info* session, const char* key, const char* suffix, unsigned char* data,
                  const char* source_path, int size, long long mtime, wxWindow* parent)
{
    int clean_first =
        session->config ? util_wx_first_time_today(session->config, "Clean_File_Cache") : 0;
    return volume_cache__store_in_file_cache(session, session->cache_path, clean_first, key,
                                             suffix, data, source_path, size, mtime, parent);
}

}  // namespace

long long volume_cache__check_cache(session_info* session, const char* key, char* path, int size,
                                    unsigned char* needs_check, int must_exist)
{
    const char* log = session ? session->log_path : nullptr;
    report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__check_cache", key);
    if (needs_check)
        *needs_check = 0;
    if (!session || !path || size <= 0 || !key || !needs_check) {
        if (path && size > 0)
            path[0] = 0;
        report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__check_cache",
                    "missing arguments");
        return 0;
    }
    path[0] = 0;
    long long now = file_cache_clock__now();
    long long result;
    long long checked_at;
    if (session->kdv_limited) {
        result = check_memory(session, key, path, size, must_exist, &checked_at);
        if (result == 0) {
            report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                        path[0] ? "memory, time 0" : "memory, miss");
            return 0;
        }
    } else {
        report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__check_cache", "disk");
        char day[FILE_CACHE_DAY_STAMP_SIZE];
        int number;
        if (!volume_cache__find_entry(session->cache_path, key, day, &number, &result, &checked_at,
                                      path, size)) {
            report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                        "disk, miss");
            return 0;
        }
        std::string data_path = path;
        bool full_missing = util_file_size(path) == -1;
        if ((full_missing && util_file_size((data_path + ".50").c_str()) == -1 &&
             util_file_size((data_path + ".25").c_str()) == -1) ||
            (full_missing && must_exist)) {
            path[0] = 0;
            report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                        "disk, files missing");
            return 0;
        }
        if (result == 0) {
            report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                        "disk, time 0");
            return 0;
        }
        if (checked_at == -1) {
            path[0] = 0;
            report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                        "disk, never confirmed");
            return 0;
        }
        if (result == -1) {
            if (now - checked_at <= FILE_CACHE_UNKNOWN_TIME_SECONDS) {
                report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                            "disk, unknown time, served");
                return -1;
            }
            path[0] = 0;
            report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                        "disk, unknown time, expired");
            return 0;
        }
    }
    if (now - checked_at >= FILE_CACHE_FRESH_SECONDS) {
        *needs_check = 1;
        report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__check_cache",
                    "hit, needs check");
    } else {
        report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__check_cache",
                    "hit, fresh");
    }
    return result;
}

int volume_cache__store_in_cache(session_info* session, const char* key, const char* suffix,
                                 unsigned char* data, int size, long long mtime,
                                 wxWindow* parent)
{
    const char* log = session ? session->log_path : nullptr;
    report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__store_in_cache", key);
    if (!session || !key) {
        free(data);
        return 0;
    }
    int result;
    if (session->kdv_limited) {
        report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_cache",
                    "memory");
        result = store_in_memory(session, key, suffix, data, size, mtime);
    } else {
        report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_cache",
                    "disk");
        result = store_on_disk(session, key, suffix, data, nullptr, size, mtime, parent);
    }
    report__log(log, __FILE__, __LINE__, REPORT_DETAIL, "volume_cache__store_in_cache",
                result ? "bottom, 1" : "bottom, 0");
    return result;
}

int volume_cache__store_file_in_cache(session_info* session, const char* key, const char* suffix,
                                      const char* source_path, int size, long long mtime,
                                      wxWindow* parent)
{
    const char* log = session ? session->log_path : nullptr;
    report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__store_file_in_cache", key);
    if (!session || !key || !source_path || size < 0)
        return 0;
    int result = 0;
    if (session->kdv_limited) {
        report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__store_file_in_cache",
                    "memory");
        FILE* file = fopen(source_path, "rb");
        unsigned char* data = file ? (unsigned char*)malloc(size > 0 ? (size_t)size : 1) : nullptr;
        if (data && fread(data, 1, (size_t)size, file) == (size_t)size) {
            result = store_in_memory(session, key, suffix, data, size, mtime);
        } else {
            free(data);
        }
        if (file)
            fclose(file);
    } else {
        report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__store_file_in_cache",
                    "disk");
        result = store_on_disk(session, key, suffix, nullptr, source_path, size, mtime, parent);
    }
    report__log(log, __FILE__, __LINE__, REPORT_TRACE, "volume_cache__store_file_in_cache",
                result ? "bottom, 1" : "bottom, 0");
    return result;
}

void volume_cache__mark_checked(session_info* session, const char* key, char* path, int size)
{
    if (!session || !key)
        return;
    if (session->kdv_limited) {
        long long now = file_cache_clock__now();
        for (const char* suffix : copy_suffixes) {
            int index = find_copy(session, key, suffix);
            if (index >= 0)
                session->mem_cache[index].checked_at = now;
        }
        return;
    }
    volume_cache__mark_checked_on_disk(session->cache_path, key, path, size);
}

void volume_cache__clear_disk(session_info* session)
{
    if (!session || !session->cache_path[0])
        return;
    volume_cache__delete_all(session->cache_path);
    volume_cache__mem_clear(session);
    session->cache_cleared = file_cache_clock__now();
    util_wx_config_write_int64(session->config, "/UserPreferences/Cache_Cleared",
                               session->cache_cleared);
}
