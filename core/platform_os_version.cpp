// The operating system's name and version (see platform_os_version.h).
#include "core/platform_os_version.h"

#include "core/util_string.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

namespace {

// The value of `key=` on one os-release line, quotes removed, into value.
bool read_key(const char* line, const char* key, char* value, int size)
{
    // The "=" must follow the key at once. This keeps VERSION from matching a VERSION_ID line,
    // where the character after the seven matched ones is "_".
    size_t key_length = strlen(key);
    if (strncmp(line, key, key_length) != 0 || line[key_length] != '=')
        return false;
    const char* start = line + key_length + 1;
    char text[256];
    util_strncpy(text, start, sizeof text);
    util_strip_line_end(text);
    char* begin = text;
    size_t length = strlen(begin);
    // Only a matching pair is removed, so "12" in quotes gives 12. The length test keeps a lone
    // quote from being taken as both ends. The line end must already be gone, or the last
    // character would not be the quote.
    if (length >= 2 && (begin[0] == '"' || begin[0] == '\'') && begin[length - 1] == begin[0]) {
        begin[length - 1] = 0;
        begin++;
    }
    // An empty value leaves the caller's buffer alone, so a value from an earlier line survives.
    if (!*begin)
        return false;
    util_strncpy(value, begin, size);
    return true;
}

} // namespace

int platform_os_version_from(const char* path, char* destination, int size)
{
    if (!destination || size < 1)
        return 0;
    char version_id[256] = "";
    char version[256] = "";
    FILE* file = path ? fopen(path, "r") : nullptr;
    if (file) {
        char line[512];
        while (fgets(line, sizeof line, file)) {
            // Both keys are tried on every line, because their order in the file is not fixed; a
            // later non-empty value replaces an earlier one.
            read_key(line, "VERSION_ID", version_id, sizeof version_id);
            read_key(line, "VERSION", version, sizeof version);
        }
        fclose(file);
    }
    const char* found = *version_id ? version_id : version;
    // A file that cannot be opened ends here too, as both buffers are still empty.
    if (!*found) {
        util_strncpy(destination, "unknown", size);
        return 0;
    }
    util_strncpy(destination, found, size);
    return 1;
}

void get_windows_version(char* destination, int size)
{
    // The second file is read only when the first gives no version, and its result then replaces
    // the "unknown" already written.
    if (!platform_os_version_from("/etc/os-release", destination, size))
        platform_os_version_from("/usr/lib/os-release", destination, size);
}

void platform_os_description(char* destination, int size)
{
    if (!destination || size < 1)
        return;
    struct utsname names;
    if (uname(&names) != 0) {
        util_strncpy(destination, "Linux", size);
        return;
    }
    char text[600];
    snprintf(text, sizeof text, "%s %s %s", names.sysname, names.release, names.machine);
    util_strncpy(destination, text, size);
}
