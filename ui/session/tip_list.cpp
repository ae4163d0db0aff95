// The tip list (tip_list.h).
#include "ui/session/tip_list.h"

#include "core/records/session_info.h"
#include "core/util_line_reader.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Fills the session's tip delays and addresses from a list file and returns how many there are. A
// bad line ends the reading with 0 even though earlier slots are already overwritten, so callers
// must go by the returned count.
int tip_list_read(session_info* s, const char* list_path, const char* list_url)
{
    for (int i = 0; i < TIP_LIST_MAX; i++)
        s->tip_path[i][0] = 0;
    FILE* file = list_path && list_path[0] ? fopen(list_path, "rb") : nullptr;
    if (!file)
        return 0;
    char first[60];
    int count = util_read_line(file, first, sizeof first) ? atoi(first) : 0;
    if (count < 1 || count > TIP_LIST_MAX) {
        fclose(file);
        return 0;
    }
    // The list's folder: the address up to its last separator, kept.
    std::string folder = list_url ? list_url : "";
    size_t cut = folder.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    for (int i = 0; i < count; i++) {
        char line[40];
        const char* blank = nullptr;
        if (!util_read_line(file, line, sizeof line) || !(blank = strchr(line, ' '))) {
            fclose(file);
            return 0;
        }
        s->tip_delay_ms[i] = atoi(line);
        // The folder keeps its own separator: list "a/b/list.txt" and line "1500 x.png" give a
        // delay of 1500 and the address "a/b//x.png".
        std::string url = folder + "/" + (blank + 1);
        util_strncpy(s->tip_url[i], url.c_str(), sizeof s->tip_url[i]);
    }
    fclose(file);
    return count;
}

