// Reading texts piece by piece.
#include "core/util_line_reader.h"

#include "core/util_string.h"

#include <cstring>

// Bytes of the UTF-8 sequence that `lead` starts (1 for ASCII and for bytes
// that start no sequence).
static int sequence_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

int util_line_end(const char* text, int p, int length)
{
    // Searched a block at a time, which is far quicker than a byte at a
    // time even for short lines.
    const char* start = text + p;
    const size_t rest = (size_t)(length - p);
    const char* feed = static_cast<const char*>(memchr(start, '\n', rest));
    const size_t upto = feed ? (size_t)(feed - start) : rest;
    const char* carriage = static_cast<const char*>(memchr(start, '\r', upto));
    return p + (int)(carriage ? (size_t)(carriage - start) : upto);
}

int util_read_line(FILE* file, char* buffer, int size)
{
    if (!file || !buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    if (size < 2)
        return 0;
    int length = 0;
    bool got_any = false;
    for (;;) {
        int c = getc(file);
        if (c == EOF)
            break;
        got_any = true;
        // Checked before the room, so that a line filling the buffer
        // exactly takes its line feed along instead of leaving an empty
        // line behind.
        if (c == '\n')
            break;
        // Stop before a character that would not fit whole; it starts the
        // next piece. A piece always takes at least one byte.
        if (length == size - 1 ||
            (length > 0 && length + sequence_length((unsigned char)c) > size - 1)) {
            ungetc(c, file);
            break;
        }
        buffer[length++] = (char)c;
    }
    if (!got_any)
        return 0;
    buffer[length] = 0;
    length = util_strip_line_end(buffer);
    return length > 0 ? length : 1;
}

int util_buffer_line(const char* text, int length, int* position, char* destination, int size)
{
    if (!destination || !position || size <= 0)
        return 0;
    destination[0] = 0;
    if (!text || length <= 0 || *position < 0 || *position >= length)
        return 0;
    int p = *position;
    // Where the line ends: a line that fits is copied whole at once, which
    // gives what the character-wise cut below gives for it.
    int end = util_line_end(text, p, length);
    int copied = 0;
    if (end - p <= size - 1) {
        copied = end - p;
        memcpy(destination, text + p, (size_t)copied);
        p = end;
    } else {
        while (p < end) {
            // One whole character, unless it could never fit a piece.
            int want = sequence_length((unsigned char)text[p]);
            int piece = 1;
            while (piece < want && p + piece < length &&
                   ((unsigned char)text[p + piece] & 0xC0) == 0x80)
                piece++;
            if (copied + piece > size - 1) {
                if (copied > 0)
                    break;
                piece = size - 1;
            }
            if (piece == 0)
                break;
            memcpy(destination + copied, text + p, (size_t)piece);
            copied += piece;
            p += piece;
        }
    }
    destination[copied] = 0;
    if (p < length && (text[p] == '\r' || text[p] == '\n')) {
        char end_char = text[p++];
        char other = end_char == '\r' ? '\n' : '\r';
        if (p < length && text[p] == other)
            p++;
    }
    *position = p;
    return copied;
}

int util_next_field(const char* text, int* position, char* destination, int size)
{
    if (!text || !position || !destination || size < 2 || *position < 0)
        return 0;
    destination[0] = 0;
    int p = *position;
    int copied = 0;
    while (text[p] && text[p] != '\t') {
        if (copied == size - 1) {
            destination[copied] = 0;
            *position = p;
            return 0;
        }
        destination[copied++] = text[p++];
    }
    destination[copied] = 0;
    if (text[p] == '\t')
        p++;
    *position = p;
    return 1;
}
