// Reading flat tag replies of the project server.
#include "core/util_reply_tags.h"

#include <cstring>

// Copies the bytes of `reply` from *p up to the `stop` byte into `out` (of
// `size` bytes, terminated) and leaves *p on the stop byte. Returns the
// length copied, or -1 when the reply ends first (at `length` or a zero
// byte) or the text needs more than size - 1 bytes; *p is then where the
// copy stopped.
static int copy_until(const char* reply, int length, int* p, char stop, char* out, int size)
{
    int copied = 0;
    while (*p < length && reply[*p] != stop && reply[*p] != 0) {
        if (copied >= size - 1) {
            out[copied] = 0;
            return -1;
        }
        out[copied++] = reply[(*p)++];
    }
    out[copied] = 0;
    return (*p < length && reply[*p] == stop) ? copied : -1;
}

int util_next_tag_value(const char* reply, int* position, int length, char* tag, int tag_size,
                        char* value, int value_size)
{
    if (!tag || !value || tag_size < 1 || value_size < 1)
        return 0;
    tag[0] = 0;
    value[0] = 0;
    if (!reply || !position || *position < 0 || length < 0)
        return 0;
    int p = *position;

    // White space before the element; other control characters refuse.
    for (;;) {
        if (p >= length || reply[p] == 0) {
            *position = p;
            return 0;
        }
        unsigned char c = (unsigned char)reply[p];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            p++;
            continue;
        }
        if (c >= 9 && c <= 32) {
            *position = p;
            return 0;
        }
        break;
    }
    if (reply[p] != '<') {
        *position = p;
        return 0;
    }
    p++;

    const int tag_length = copy_until(reply, length, &p, '>', tag, tag_size);
    if (tag_length < 0) {
        *position = p;
        return 0;
    }
    p++;

    if (copy_until(reply, length, &p, '<', value, value_size) < 0) {
        *position = p;
        return 0;
    }
    p++;

    // The closing tag must name exactly the opening one.
    if (p >= length || reply[p] != '/') {
        *position = p;
        return 0;
    }
    p++;
    if (p + tag_length > length || strncmp(reply + p, tag, (size_t)tag_length) != 0) {
        *position = p;
        return 0;
    }
    p += tag_length;
    if (p >= length || reply[p] != '>') {
        *position = p;
        return 0;
    }
    *position = p + 1;
    return 1;
}
