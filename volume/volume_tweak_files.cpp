// "recent_volumes.txt" and "separate_def_vol_names.txt" (see volume_tweak.h).
#include "volume/volume_tweak.h"

#include "core/records/session_info.h"
#include "core/util_dates.h"
#include "core/util_file.h"
#include "core/util_line_reader.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Keeps two small text files, each a count line followed by lines that hold a key, a space and a
// volume name. Recording a recent name reads the list into an array, filters it in memory and
// writes the file anew. The default name is saved as a single entry and looked up later by its
// key.
const char* const RECENT_FILE = "recent_volumes.txt";
const char* const DEF_VOL_FILE = "separate_def_vol_names.txt";
// Bounds the allocation, since the count comes from the file and may be damaged.
const int RECENT_MAX = 10000;
// In seconds: 30 * 24 * 3600.
const long long THIRTY_DAYS = 2592000;

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Writes `text` over `path` whole or not at all.
void write_whole(const std::string& path, const std::string& text)
{
    util_write_file(path.c_str(), (int)text.size(), text.data());
}

} // namespace

int volume_tweak__read_recent_file(const char* path, recent_volume_entry** entries)
{
    *entries = nullptr;
    FILE* file = path ? fopen(path, "r") : nullptr;
    if (!file)
        return 0;
    char line[500];
    int count = 0;
    if (util_read_line(file, line, sizeof line) > 0 && strncmp(line, "recent_count=", 13) == 0)
        count = atoi(line + 13);
    // A missing header or a count that is not a number also ends here, as count is then 0;
    // *entries stays null.
    if (count <= 0) {
        fclose(file);
        return 0;
    }
    if (count > RECENT_MAX)
        count = RECENT_MAX;
    *entries = (recent_volume_entry*)calloc((size_t)count + 1, sizeof(recent_volume_entry));
    int read = 0;
    // Ten date characters, a separator and one more character make 12. A shorter line ends the
    // list instead of being skipped, so the result can be below the file's count.
    while (*entries && read < count && util_read_line(file, line, sizeof line) > 0 &&
           strlen(line) >= 12) {
        recent_volume_entry& entry = (*entries)[read++];
        memcpy(entry.date, line, 10);
        entry.date[10] = 0;
        util_strncpy(entry.name, line + 11, sizeof entry.name);
    }
    fclose(file);
    return read;
}

int volume_tweak__read_recent_volumes(const char* path, recent_volume_entry** entries)
{
    *entries = nullptr;
    if (!path || !exists(path))
        return 0;
    return volume_tweak__read_recent_file(path, entries);
}

void volume_tweak__add_recent_volume(const char* folder, const char* name)
{
    char today[16];
    util_wx_today_text(today, sizeof today);
    std::string path = std::string(folder ? folder : "") + RECENT_FILE;
    recent_volume_entry* entries = nullptr;
    int count = volume_tweak__read_recent_volumes(path.c_str(), &entries);
    long long now = util_wx_time_millis() / 1000;
    bool found = false;
    std::string kept;
    int kept_count = 0;
    for (int i = 0; i < count; i++) {
        recent_volume_entry& entry = entries[i];
        // Refreshing the date before the age test keeps a reused name however old its entry was,
        // and at its old place in the list.
        if (strcmp(entry.name, name) == 0) {
            util_strncpy(entry.date, today, sizeof entry.date);
            found = true;
        }
        long long date = util_wx_parse_date(entry.date);
        // An entry exactly 30 days old stays, because 2592000 is not greater than the limit.
        entry.dropped = date <= 0 || now - date > THIRTY_DAYS;
        if (!entry.dropped) {
            kept += std::string(entry.date) + " " + entry.name + "\n";
            kept_count++;
        }
    }
    free(entries);
    if (!found) {
        char cut[404];
        util_strncpy(cut, name, sizeof cut);
        kept += std::string(today) + " " + cut + "\n";
        kept_count++;
    }
    // The count line is built last, from the entries kept, because the reader stops after that
    // many lines.
    write_whole(path, "recent_count=" + std::to_string(kept_count) + "\n" + kept);
}

void volume_tweak__save_def_vol_name(session_info* session, const char* name)
{
    char key[12], cut[404];
    util_strncpy(key, session->separate_key, sizeof key);
    util_strncpy(cut, name ? name : "", sizeof cut);
    // The whole file is replaced, so a name stored earlier under another key is lost.
    write_whole(std::string(session->local_projects_path) + DEF_VOL_FILE,
                std::string("def_vols_count=1\n") + key + " " + cut + "\n");
}

int volume_tweak__load_def_vol_name(session_info* session, const char* key, char* name, int size)
{
    if (name && size > 0)
        name[0] = 0;
    std::string path = std::string(session->local_projects_path) + DEF_VOL_FILE;
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return -1;
    char line[500];
    // The trailing space makes the whole key match: "12 " does not fit a line starting "123 ".
    std::string prefix = std::string(key ? key : "") + " ";
    int found = 0;
    if (util_read_line(file, line, sizeof line) > 0 && strncmp(line, "def_vols_count=", 15) == 0) {
        // The count's value is not used; the first line with the key wins.
        while (!found && util_read_line(file, line, sizeof line) > 0) {
            if (strncmp(line, prefix.c_str(), prefix.size()) == 0 && name && size > 0) {
                util_strncpy(name, line + prefix.size(), size);
                found = 1;
            }
        }
    }
    fclose(file);
    return found;
}
