// The private temporary folder and the recorded copies of memory hits.
#include "imaging/file_cache_temp.h"

#include "imaging/file_cache_memory.h"

#include "core/records/session_info.h"
#include "core/util_array.h"
#include "core/util_string.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The private folder with a trailing "/", made when missing; false when it
// cannot be made or is not a folder of this user that only they can enter.
static bool private_folder(std::string* folder)
{
    const char* base = getenv("TMPDIR");
    if (!base || !*base)
        base = "/tmp";
    std::string path = std::string(base) + "/kendavor-" + std::to_string((unsigned long)geteuid());
    // An existing folder is the normal case after the first use, so EEXIST passes on to the checks
    // below.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    // lstat looks at the name itself, so a symbolic link fails the folder test even when it points
    // to a folder.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    // Any group or other permission bit leads to a chmod: 0755 & 077 is 055, so the mode is reset,
    // while 0700 gives 0 and is left alone.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    *folder = path + "/";
    return true;
}

int volume_cache__temp_file_name(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    std::string folder;
    if (!private_folder(&folder))
        return 0;
    std::string pattern = folder + "kd_XXXXXX";
    // mkstemp writes the unique name over the X's in place, so `pattern` holds the real path
    // afterwards.
    int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return 0;
    close(fd);
    // The terminator needs a byte too: a 40-character path needs a size of at least 41. Otherwise
    // the new file is deleted, as the caller would never learn its name.
    if ((long long)pattern.size() >= size) {
        unlink(pattern.c_str());
        return 0;
    }
    util_strncpy(buffer, pattern.c_str(), size);
    return 1;
}

int file_cache_temp__new_hit_path(session_info* session, char* path, int size)
{
    if (!path || size <= 0)
        return 0;
    path[0] = 0;
    std::string folder;
    if (!session || !private_folder(&folder))
        return 0;
    std::string pattern = folder + "hit_XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return 0;
    std::string copy = pattern + "/copy";
    // The record slot is reserved last and the count raised only after that, so a failure leaves
    // nothing recorded and an empty folder that rmdir can remove.
    if (copy.size() >= sizeof(cache_temp_file::path) || (long long)copy.size() >= size ||
        !util_array_reserve(session->mem_cache_temp_count + 1, &session->mem_cache_temps,
                            &session->mem_cache_temp_capacity)) {
        rmdir(pattern.c_str());
        return 0;
    }
    cache_temp_file* record = &session->mem_cache_temps[session->mem_cache_temp_count++];
    util_strncpy(record->path, copy.c_str(), sizeof record->path);
    util_strncpy(path, copy.c_str(), size);
    return 1;
}

void volume_cache__delete_temp_files(session_info* session)
{
    if (!session)
        return;
    for (int i = 0; i < session->mem_cache_temp_count; i++) {
        std::string copy = session->mem_cache_temps[i].path;
        unlink(copy.c_str());
        unlink((copy + ".50").c_str());
        unlink((copy + ".25").c_str());
        // rmdir removes only an empty folder, so the three files go first. Cutting at the last
        // slash turns ".../hit_XXXXXX/copy" into its folder.
        rmdir(copy.substr(0, copy.rfind('/')).c_str());
    }
    free(session->mem_cache_temps);
    session->mem_cache_temps = nullptr;
    session->mem_cache_temp_capacity = 0;
    session->mem_cache_temp_count = 0;
}

void volume_cache__release_project_files(session_info* session)
{
    volume_cache__mem_clear(session);
    volume_cache__delete_temp_files(session);
}
