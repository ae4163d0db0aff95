// Private scratch folders: made unique and locked, removed with what they
// hold, and the leftovers of killed processes cleared.
#include "imaging/scratch_folder.h"

#include "core/util_file_stale.h"
#include "core/util_string.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
const char FOLDER_PREFIX[] = "kendavor-";
// A leftover folder must be older than this: a live writer touches its
// folder with every scratch file it makes, and holds its lock besides.
const int STALE_FOLDER_AGE = 10 * 60;

// The folders this process made and still holds locked, with the
// descriptor that holds each lock.
std::mutex held_mutex;
std::vector<std::pair<std::string, int>>& held_folders()
{
    static std::vector<std::pair<std::string, int>> folders;
    return folders;
}

std::string temp_base(const char* tmp)
{
    if (!tmp)
        tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp");
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// Names made by mkdtemp from the pattern: the prefix and six letters or
// digits, not all digits (the per-user cache folder is "kendavor-<uid>").
bool is_scratch_name(const char* name)
{
    size_t prefix_length = sizeof FOLDER_PREFIX - 1;
    if (std::strncmp(name, FOLDER_PREFIX, prefix_length) != 0 ||
        std::strlen(name) != prefix_length + 6)
        return false;
    bool letter = false;
    for (const char* c = name + prefix_length; *c; ++c) {
        if (!std::isalnum((unsigned char)*c))
            return false;
        letter = letter || std::isalpha((unsigned char)*c);
    }
    return letter;
}

// Deletes the files of `folder` and the folder.
int remove_folder(const char* folder)
{
    if (DIR* dir = opendir(folder)) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            std::string path = std::string(folder) + "/" + entry->d_name;
            unlink(path.c_str());
        }
        closedir(dir);
    }
    return rmdir(folder) == 0 ? 1 : 0;
}
}  // namespace

int scratch_folder_remove_stale(const char* tmp, int min_age)
{
    std::string base = temp_base(tmp);
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        if (!is_scratch_name(entry->d_name))
            continue;
        std::string path = base + "/" + entry->d_name;
        int fd = util_stale_claim(path.c_str(), min_age);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
            removed += remove_folder(path.c_str());
        close(fd);
    }
    closedir(dir);
    return removed;
}

int scratch_folder_make(char* folder, int size)
{
    if (!folder || size < 1)
        return 0;
    folder[0] = '\0';
    std::string base = temp_base(nullptr);
    scratch_folder_remove_stale(base.c_str(), STALE_FOLDER_AGE);
    std::string pattern = base + "/" + FOLDER_PREFIX + "XXXXXX";
    if ((long long)pattern.size() >= size || !mkdtemp(&pattern[0]))
        return 0;
    int fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && util_stale_lock(fd)) {
        std::lock_guard<std::mutex> hold(held_mutex);
        held_folders().emplace_back(pattern, fd);
    } else if (fd >= 0) {
        close(fd);
    }
    util_strncpy(folder, pattern.c_str(), size);
    return 1;
}

int scratch_folder_remove(const char* folder)
{
    if (!folder || !*folder)
        return 0;
    int result = remove_folder(folder);
    std::lock_guard<std::mutex> hold(held_mutex);
    std::vector<std::pair<std::string, int>>& folders = held_folders();
    for (size_t i = 0; i < folders.size(); ++i)
        if (folders[i].first == folder) {
            close(folders[i].second);
            folders.erase(folders.begin() + (long)i);
            break;
        }
    return result;
}
