// The plain-name rule for archive members.
#include "projects/member_name.h"

#include <cstring>

namespace {

// Accepts a name only as a single path component. Two of the entry points differ just in the
// length limit they pass here; the third tries the 40-byte rule first and then lets a longer
// measurement name through.
int plain_within(const char* name, size_t limit)
{
    if (!name || !name[0])
        return 0;
    size_t length = strlen(name);
    if (length > limit)
        return 0;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    for (size_t i = 0; i < length; i++) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would compare below 0x20
        // and be refused.
        unsigned char c = (unsigned char)name[i];
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return 0;
    }
    return 1;
}

} // namespace

int volume_zad__member_name_ok(const char* name)
{
    return plain_within(name, (size_t)MEMBER_NAME_MAX);
}

int volume_zad__member_path_safe(const char* name)
{
    return plain_within(name, 255);
}

int volume_zad__archive_member_ok(const char* name)
{
    static const char MEASUREMENTS[] = "_measurements.txt";
    // 17 bytes: the array's 18 less its terminating zero.
    const size_t ending = sizeof MEASUREMENTS - 1;
    if (volume_zad__member_name_ok(name))
        return 1;
    size_t length = name ? strlen(name) : 0;
    // A null name has length 0, so the pointer arithmetic and strcmp are not reached.
    return length > ending && strcmp(name + length - ending, MEASUREMENTS) == 0 &&
                   volume_zad__member_path_safe(name)
               ? 1
               : 0;
}
