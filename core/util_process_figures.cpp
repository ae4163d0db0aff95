// Memory load and open descriptor count, from /proc.
#include "core/util_process_figures.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>

// Each call reads /proc afresh and keeps nothing between calls: one function scans the memory
// table line by line, the other lists the process's own descriptor folder.
double util_memory_load()
{
    FILE* file = fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    long long total = -1, available = -1;
    char line[256];
    while (fgets(line, sizeof line, file) && (total < 0 || available < 0)) {
        long long value;
        if (sscanf(line, "MemTotal: %lld", &value) == 1)
            total = value;
        else if (sscanf(line, "MemAvailable: %lld", &value) == 1)
            available = value;
    }
    fclose(file);
    // The last test keeps the result within 0 to 100; a total of 16000 with 4000 available gives
    // 75.
    if (total <= 0 || available < 0 || available > total)
        return 0;
    return 100.0 * (double)(total - available) / (double)total;
}

int util_handle_count()
{
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = 0;
    while (struct dirent* entry = readdir(folder)) {
        // Skips the "." and ".." entries, which are no descriptors.
        if (entry->d_name[0] != '.')
            count++;
    }
    closedir(folder);
    // The listing itself held one descriptor.
    return count > 0 ? count - 1 : 0;
}
