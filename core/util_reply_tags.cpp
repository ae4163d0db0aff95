// Reading flat tag replies of the project server.
#include "core/util_reply_tags.h"

#include <cstring>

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

    int tag_length = 0;
    while (p < length && reply[p] != '>' && reply[p] != 0) {
        if (tag_length >= tag_size - 1) {
            tag[tag_length] = 0;
            *position = p;
            return 0;
        }
        tag[tag_length++] = reply[p++];
    }
    tag[tag_length] = 0;
    if (p >= length || reply[p] != '>') {
        *position = p;
        return 0;
    }
    p++;

    int value_length = 0;
    while (p < length && reply[p] != '<' && reply[p] != 0) {
        if (value_length >= value_size - 1) {
            value[value_length] = 0;
            *position = p;
            return 0;
        }
        value[value_length++] = reply[p++];
    }
    value[value_length] = 0;
    if (p >= length || reply[p] != '<') {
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
