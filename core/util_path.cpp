// Taking paths apart and putting them together.
#include "core/util_path.h"

#include "core/util_string.h"

#include <cstring>
#include <strings.h>

static bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// Whether the characters after the point at `point` hold a separator: the
// point then belongs to a folder name ("/jobs/v1.2/ab"), not to an
// extension of the file name.
static bool separator_after(const char* path, int point)
{
    for (const char* p = path + point + 1; *p; p++)
        if (is_separator(*p))
            return true;
    return false;
}

// Index of the extension's point: the fourth character from the end first,
// then the fifth; -1 when neither is a point inside the file name.
static int extension_point(const char* path)
{
    if (!path)
        return -1;
    int length = (int)strlen(path);
    int point = -1;
    if (length >= 4 && path[length - 4] == '.')
        point = length - 4;
    else if (length >= 5 && path[length - 5] == '.')
        point = length - 5;
    if (point >= 0 && separator_after(path, point))
        return -1;
    return point;
}

char* util_extension(char* path)
{
    int point = extension_point(path);
    return point < 0 ? nullptr : path + point + 1;
}

const char* util_extension(const char* path)
{
    int point = extension_point(path);
    return point < 0 ? nullptr : path + point + 1;
}

int util_cut_extension(char* path)
{
    int point = extension_point(path);
    if (point < 0)
        return 0;
    path[point] = 0;
    return 1;
}

int util_set_extension(char* path, int size, const char* extension)
{
    if (!path || !extension || size <= 0)
        return 0;
    int length = (int)strlen(path);
    int extension_length = (int)strlen(extension);
    if (length >= extension_length && strcasecmp(path + length - extension_length, extension) == 0)
        return 0;
    util_cut_extension(path);
    int cut_length = (int)strlen(path);
    if (cut_length >= size)
        return 0;
    int new_length = util_strncat(path, extension, size);
    return new_length == cut_length + extension_length ? 1 : 0;
}

const char* util_file_name(const char* path)
{
    if (!path)
        return nullptr;
    const char* name = path;
    for (const char* p = path; *p; p++)
        if (is_separator(*p))
            name = p + 1;
    return name;
}

const char* util_base_name(const char* path)
{
    return util_file_name(path);
}

char* util_cut_to_folder(char* path)
{
    if (!path)
        return path;
    // util_file_name points just past the later of the two separators.
    char* name = path + (util_file_name(path) - path);
    *name = 0;
    return path;
}

void util_add_separator(char* path, int size)
{
    if (!path || size <= 0)
        return;
    int length = (int)strlen(path);
    if (length > 0 && is_separator(path[length - 1]))
        return;
    if (length + 1 >= size)
        return;
    path[length] = '/';
    path[length + 1] = 0;
}
