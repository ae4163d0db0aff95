// Private scratch files made with mkstemp.
#include "imaging/image_scratch.h"

#include "core/util_string.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool image_scratch_prefix(const char* folder, const char* name, char* prefix, int size)
{
    if (!prefix || size < 2 || !name)
        return false;
    prefix[0] = 0;
    if (folder && *folder) {
        // A length equal to `size` is refused too, because the terminating zero needs a byte.
        if ((int)std::strlen(folder) >= size)
            return false;
        util_strncpy(prefix, folder, size);
    } else {
        const char* tmp = std::getenv("TMPDIR");
        if (!tmp || !*tmp)
            tmp = "/tmp";
        // The extra 1 counts the separator added below, which a given `folder` must already end
        // with.
        if ((int)std::strlen(tmp) + 1 >= size)
            return false;
        util_strncpy(prefix, tmp, size);
        util_strncat(prefix, "/", size);
    }
    if ((int)(std::strlen(prefix) + std::strlen(name)) >= size)
        return false;
    util_strncat(prefix, name, size);
    return true;
}

FILE* image_scratch_open(const char* prefix, char* path, int path_size)
{
    if (!prefix)
        return nullptr;
    const size_t length = std::strlen(prefix);
    // Room for the seven characters of "_XXXXXX" and the terminating zero. mkstemp needs those six
    // X at the end and replaces them in place, so the name must be a writable copy.
    char* name = (char*)std::malloc(length + 8);
    if (!name)
        return nullptr;
    std::memcpy(name, prefix, length);
    std::memcpy(name + length, "_XXXXXX", 8);
    // Checked before the file is created, so no file is ever made whose name cannot be handed
    // back.
    if (path && (path_size < 1 || length + 8 > (size_t)path_size)) {
        std::free(name);
        return nullptr;
    }
    int fd = mkstemp(name);
    FILE* file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    // When fdopen fails the descriptor is still open, so it is closed and the new file removed
    // here.
    if (fd >= 0 && !file) {
        close(fd);
        unlink(name);
    } else if (file) {
        if (path)
            util_strncpy(path, name, path_size);
        else
            unlink(name);
    }
    std::free(name);
    return file;
}

bool image_scratch_write(const char* prefix, const unsigned char* data, long long length,
                         char* path, int path_size)
{
    if (!data || length < 0 || !path)
        return false;
    FILE* file = image_scratch_open(prefix, path, path_size);
    if (!file)
        return false;
    bool ok = std::fwrite(data, 1, (size_t)length, file) == (size_t)length;
    // fclose stands first so that it runs even after a failed write. It flushes buffered data, so
    // a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        unlink(path);
    return ok;
}
