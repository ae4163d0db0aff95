// The default program of a MIME type from the desktop's association files
// and launcher entries.
#include "core/platform_xdg.h"

#include "core/util_string.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Finds the command line that the desktop uses for a MIME type. platform_xdg_default_command
// chains two steps: platform_xdg_default_entry searches the association files for a launcher entry
// that exists, and platform_xdg_entry_exec reads that entry's Exec value. Both steps read their
// files through read_key. Folder lists are rebuilt from the environment on each search, and their
// order decides which association wins.
std::string env_or(const char* name, const std::string& fallback)
{
    const char* value = getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string home_folder()
{
    return env_or("HOME", "/");
}

// Cuts a colon-separated list and keeps only absolute folders, in order: "/a::b:/c" gives "/a" and
// "/c", dropping the empty part and the relative "b".
std::vector<std::string> split_folders(const std::string& list)
{
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        // The length test comes first because start may equal the list's size, after a trailing
        // colon or with an empty list.
        if (end > start && list[start] == '/')
            folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The applications folders, the user's first.
std::vector<std::string> application_folders()
{
    std::vector<std::string> folders;
    folders.push_back(env_or("XDG_DATA_HOME", home_folder() + "/.local/share") + "/applications");
    for (const std::string& data : split_folders(env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        folders.push_back(data + "/applications");
    return folders;
}

bool is_file(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts, while a folder of that name
    // does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path of launcher entry `id` in the applications folders, or "".
// Ids never hold a separator, so an association cannot name a file
// elsewhere.
std::string find_entry(const std::string& id)
{
    // The suffix has 8 characters, so at least 9 are needed for a name before it; the size test
    // also keeps size() - 8 from wrapping below zero.
    if (id.empty() || id.find('/') != std::string::npos || id.size() < 9 ||
        id.compare(id.size() - 8, 8, ".desktop") != 0)
        return "";
    // The first folder holding the id wins, so a user's own entry hides a system entry of the same
    // name.
    for (const std::string& folder : application_folders()) {
        std::string path = folder + "/" + id;
        if (is_file(path))
            return path;
    }
    return "";
}

std::string trim(const std::string& text)
{
    // Carriage returns are trimmed as well, so files with CRLF line ends read the same.
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// The value of `key` in group `group` of a key file, or false.
bool read_key(const std::string& path, const std::string& group, const std::string& key,
              std::string* value)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    bool in_group = false;
    while (std::getline(file, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Every header line sets the flag anew, so keys before the first group or in another
            // group are passed over.
            in_group = line == "[" + group + "]";
            continue;
        }
        size_t equals = line.find('=');
        // The line is split at its first "=", so an Exec value that contains "=" itself stays
        // whole. The first match in the group ends the search.
        if (in_group && equals != std::string::npos && trim(line.substr(0, equals)) == key) {
            *value = trim(line.substr(equals + 1));
            return true;
        }
    }
    return false;
}

// The first entry of a ";"-separated id list that exists, or "".
std::string first_existing_entry(const std::string& ids)
{
    size_t start = 0;
    while (start < ids.size()) {
        size_t end = ids.find(';', start);
        if (end == std::string::npos)
            end = ids.size();
        // Ids whose entry is not installed are skipped: "a.desktop;b.desktop;" gives the path of
        // b.desktop when only that one exists.
        std::string path = find_entry(trim(ids.substr(start, end - start)));
        if (!path.empty())
            return path;
        start = end + 1;
    }
    return "";
}

} // namespace

int platform_xdg_default_entry(const char* mime_type, char* desktop_path, int size)
{
    if (!desktop_path || size < 1)
        return 0;
    desktop_path[0] = 0;
    if (!mime_type || !*mime_type)
        return 0;
    std::string config_home = env_or("XDG_CONFIG_HOME", home_folder() + "/.config");
    std::vector<std::string> lists;
    // The order of pushes is the order of precedence: configuration folders, then the
    // mimeapps.list of each applications folder, then every defaults.list.
    lists.push_back(config_home + "/mimeapps.list");
    for (const std::string& folder : split_folders(env_or("XDG_CONFIG_DIRS", "/etc/xdg")))
        lists.push_back(folder + "/mimeapps.list");
    std::vector<std::string> applications = application_folders();
    for (const std::string& folder : applications)
        lists.push_back(folder + "/mimeapps.list");
    for (const std::string& folder : applications)
        lists.push_back(folder + "/defaults.list");

    // Once found is set, the remaining files are not read. A list that names only missing entries
    // leaves it empty, so the search goes on to the next file.
    std::string found;
    std::string ids;
    for (const std::string& list : lists)
        if (found.empty() && read_key(list, "Default Applications", mime_type, &ids))
            found = first_existing_entry(ids);
    // The cache records which entries declare support for a type, not a chosen default, so it is
    // consulted last.
    for (const std::string& folder : applications)
        if (found.empty() && read_key(folder + "/mimeinfo.cache", "MIME Cache", mime_type, &ids))
            found = first_existing_entry(ids);
    // A path of exactly size characters is refused too, since the terminator needs a byte; a cut
    // path would name another file.
    if (found.empty() || (int)found.size() >= size)
        return 0;
    util_strncpy(desktop_path, found.c_str(), size);
    return 1;
}

int platform_xdg_entry_exec(const char* desktop_path, char* command, int size)
{
    if (!command || size < 1)
        return 0;
    command[0] = 0;
    std::string exec;
    if (!desktop_path || !read_key(desktop_path, "Desktop Entry", "Exec", &exec) || exec.empty() ||
        (int)exec.size() >= size)
        return 0;
    // The Exec value is copied as written, so field codes such as %f are still in it.
    util_strncpy(command, exec.c_str(), size);
    return 1;
}

int platform_xdg_default_command(const char* mime_type, char* command, int size)
{
    char entry[4096];
    if (!command || size < 1)
        return 0;
    command[0] = 0;
    if (!platform_xdg_default_entry(mime_type, entry, sizeof entry))
        return 0;
    return platform_xdg_entry_exec(entry, command, size);
}
