// Working-copy names of measurement files.
#include "volume/meas_copy_name.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char* volume_aux__meas_copy_name(const char* folder, const char* word, int phase, int volume_id)
{
    if (!folder || !word)
        return nullptr;
    // The 40 extra bytes cover 11 fixed characters, two ints of up to 11 characters each and the
    // terminator, 34 in all.
    size_t size = strlen(folder) + strlen(word) + 40;
    char* path = (char*)malloc(size);
    if (path)
        snprintf(path, size, "%s%s_%d_%d_meas.txt", folder, word, volume_id, phase);
    return path;
}
