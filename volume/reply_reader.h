// Reading the flat tag replies of the list verbs element by element, with
// the checks every list reader shares: the next element must carry the
// expected tag, numbers are read leniently, and a list count is believed
// only as far as the rest of the reply can hold that many entries.
#pragma once

#include <cstdint>

struct reply_reader {
    const char* reply;
    int length;
    int position;
    char tag[31];          // tag names up to 30 characters
    char value[2049];      // values up to 2048 bytes
};

// Starts reading `reply` of `length` bytes.
void reply_reader_begin(reply_reader* reader, const char* reply, int length);

// Reads the next element. 1 when one was read and its tag is `tag`;
// 0 when reading failed or the tag differs (the element is consumed).
// *read_failed (may be null) tells the two apart: 1 when reading failed.
int reply_reader_expect(reply_reader* reader, const char* tag, int* read_failed = nullptr);

// The leading decimal number of `text`: blanks skipped, an optional sign,
// then digits; 0 without digits; held at the 32-bit limits.
int32_t reply_lead_int(const char* text);

// The leading unsigned decimal number of `text` (blanks skipped, digits);
// 0 without digits or with a sign; held at the 64-bit limit.
uint64_t reply_lead_uint64(const char* text);

// 1 when `count` entries, each of the `tag_count` elements `tags` with an
// empty value, could still follow in the unread part of the reply; 0 when
// the reply is too short for them (a count that must not size a list).
int reply_reader_can_hold(const reply_reader* reader, long long count, const char* const* tags,
                          int tag_count);

// Copies `value` into `out` cut to `max_chars` bytes at a character
// boundary (out must hold max_chars + 1 bytes).
void reply_copy(char* out, const char* value, int max_chars);

// As reply_copy, after decoding the XML entities of the value.
void reply_copy_decoded(char* out, const char* value, int max_chars);
