// Element-by-element reading of list replies (see reply_reader.h).
#include "volume/reply_reader.h"

#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"

#include <cstdint>
#include <cstring>
#include <string>

// Walks a reply one tag and value at a time, keeping position and latest element in the reader.
// Begin must come first; each expect then advances, and the helpers turn the value into numbers or
// bounded texts. The reply is not copied, so it must outlive the reading.
void reply_reader_begin(reply_reader* reader, const char* reply, int length)
{
    reader->reply = reply;
    reader->length = reply ? length : 0;
    reader->position = 0;
    reader->tag[0] = 0;
    reader->value[0] = 0;
}

int reply_reader_expect(reply_reader* reader, const char* tag, int* read_failed)
{
    // The position moves on even when the tag is the wrong one, so a mismatched element cannot be
    // tried again under another name.
    int ok = reader->reply &&
             util_next_tag_value(reader->reply, &reader->position, reader->length, reader->tag,
                                 sizeof reader->tag, reader->value, sizeof reader->value);
    if (read_failed)
        *read_failed = !ok;
    return ok && strcmp(reader->tag, tag) == 0;
}

namespace {
const char* skip_blanks(const char* text)
{
    while (text && (*text == ' ' || *text == '\t'))
        text++;
    return text;
}
} // namespace

int32_t reply_lead_int(const char* text)
{
    const char* p = skip_blanks(text);
    if (!p)
        return 0;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        // Capping at 2147483648 prevents overflow yet still lets -2147483648 through exactly;
        // positive values end at 2147483647.
        if (value > (long long)INT32_MAX + 1)
            value = (long long)INT32_MAX + 1;
    }
    if (negative)
        return (int32_t)-value;
    return value > INT32_MAX ? INT32_MAX : (int32_t)value;
}

uint64_t reply_lead_uint64(const char* text)
{
    const char* p = skip_blanks(text);
    uint64_t value = 0;
    for (; p && *p >= '0' && *p <= '9'; p++) {
        uint64_t digit = (uint64_t)(*p - '0');
        // Tested before multiplying, as the product could wrap around.
        if (value > (UINT64_MAX - digit) / 10)
            return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

int reply_reader_can_hold(const reply_reader* reader, long long count, const char* const* tags,
                          int tag_count)
{
    long long entry = 0;
    for (int i = 0; i < tag_count; i++)
        entry += 2 * (long long)strlen(tags[i]) + 5;  // "<tag></tag>"
    long long left = reader->length - reader->position;
    // Dividing avoids overflow from a huge count: 950 bytes left and 100-byte entries allow 9.
    return count <= 0 || (entry > 0 && count <= left / entry);
}

void reply_copy(char* out, const char* value, int max_chars)
{
    util_strncpy(out, value, max_chars + 1);
}

void reply_copy_decoded(char* out, const char* value, int max_chars)
{
    std::string decoded(value);
    // The extra zero byte keeps a terminator within the size passed on.
    decoded.resize(decoded.size() + 1);
    util_wx_xml_unescape_c(&decoded[0], (int)decoded.size());
    // Cutting after decoding never splits an escape.
    util_strncpy(out, decoded.c_str(), max_chars + 1);
}
