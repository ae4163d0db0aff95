// A growable text in memory.
#include "core/text_buffer.h"

#include "core/util_huge_pages.h"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>

text_buffer* textbuf_create(int capacity)
{
    if (capacity < 1)
        return nullptr;
    text_buffer* buffer = (text_buffer*)malloc(sizeof(text_buffer));
    if (!buffer)
        return nullptr;
    buffer->data = (char*)malloc((size_t)capacity);
    if (!buffer->data) {
        free(buffer);
        return nullptr;
    }
    util_advise_huge_pages(buffer->data, (size_t)capacity);
    buffer->data[0] = 0;
    buffer->length = 0;
    buffer->capacity = capacity;
    return buffer;
}

// Appends `count` bytes of `text` and then `extra` (0 or 1) bytes of
// `tail`. Grows by a third of the capacity plus the text whenever
// length + count + 1 is not below the capacity: a plain append always
// leaves a byte to spare, a line feed may take that byte.
static int append(text_buffer* buffer, const char* text, size_t count, const char* tail,
                  size_t extra)
{
    assert(buffer->length + 1 <= buffer->capacity && buffer->data[buffer->length] == 0);
    assert(extra <= 1);
    if (count > (size_t)INT_MAX)
        return 0;
    long long n = (long long)count;
    if (buffer->length + n + 1 >= buffer->capacity) {
        long long grown = (long long)buffer->capacity + buffer->capacity / 3 + n + 2;
        if (grown > INT_MAX)
            return 0;
        // Grown in place where the allocator can: a large text is moved by
        // remapping its pages rather than copied.
        char* data = (char*)realloc(buffer->data, (size_t)grown);
        if (!data)
            return 0;
        util_advise_huge_pages(data, (size_t)grown);
        buffer->data = data;
        buffer->capacity = (int)grown;
    }
    memcpy(buffer->data + buffer->length, text, count);
    memcpy(buffer->data + buffer->length + count, tail, extra);
    buffer->length += (int)(n + (long long)extra);
    buffer->data[buffer->length] = 0;
    return 1;
}

int textbuf_add(const char* text, text_buffer* buffer)
{
    if (!buffer)
        return 0;
    if (!text)
        return 1;
    return append(buffer, text, strlen(text), "", 0);
}

int textbuf_add_line(const char* text, text_buffer* buffer)
{
    if (!buffer)
        return 0;
    if (!text)
        text = "";
    return append(buffer, text, strlen(text), "\n", 1);
}

int textbuf_add_line_n(const char* text, int count, text_buffer* buffer)
{
    if (!buffer || count < 0 || (!text && count > 0))
        return 0;
    return append(buffer, text ? text : "", (size_t)count, "\n", 1);
}

char* textbuf_release(text_buffer* buffer, int* length)
{
    if (!buffer || !length)
        return nullptr;
    char* data = buffer->data;
    *length = buffer->length;
    free(buffer);
    return data;
}
