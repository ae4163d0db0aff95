// Cache id files: the last download address the server gave for a file id.
#include "volume/sheet_files.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/file_cache_disk.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// "<cache folder>kendavor_file_id_<id>.data", cut at 1,024 bytes.
void cache_id_path(const char* cache_folder, int file_id, char* path, int size)
{
    snprintf(path, (size_t)size, "%skendavor_file_id_%ld.data", cache_folder ? cache_folder : "",
             (long)file_id);
}

} // namespace

bool cache_id_store(const char* cache_folder, int file_id, const char* url)
{
    if (!cache_folder || !url)
        return false;
    char path[1024];
    cache_id_path(cache_folder, file_id, path, sizeof path);
    // A file that holds this address already is only touched: every fetch
    // of a sheet, from the cache too, stores its address, and rewriting
    // and flushing the same bytes cost more than the fetch from the cache.
    // The touch keeps it as fresh as a rewrite for the cache's clean-up.
    const size_t length = strlen(url);
    // Room for one byte more than the address, so that a longer content
    // is never cut down to it.
    std::vector<char> held(length + 2);
    if (length > 0 && cache_id_check_cache(cache_folder, file_id, held.data(), (int)held.size()) &&
        strcmp(held.data(), url) == 0 && util_touch(path))
        return true;
    return volume_cache__write_folder_file(cache_folder, path, (int)length, url) > 0;
}

bool cache_id_check_cache(const char* cache_folder, int file_id, char* buffer, int size)
{
    if (!buffer || size < 1)
        return false;
    buffer[0] = 0;
    if (!cache_folder)
        return false;
    char path[1024];
    cache_id_path(cache_folder, file_id, path, sizeof path);
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    // One byte more than the buffer tells a content that is too long.
    char* content = new char[(size_t)size + 1];
    size_t got = fread(content, 1, (size_t)size + 1, file);
    bool failed = ferror(file) != 0;
    fclose(file);
    bool present = !failed && got > 0 && got <= (size_t)size && !memchr(content, 0, got);
    if (present) {
        content[got] = 0;
        util_strncpy(buffer, content, size);
    }
    delete[] content;
    return present;
}
