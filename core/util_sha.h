// SHA-1 and SHA-256 digests, as lower-case hexadecimal text of a buffer or
// a whole file. SHA-1 checks every file exchanged with the project server
// and names cached files; SHA-256 makes the compare checksums of symbols,
// groups and library entries.
#pragma once

#include <cstdint>

// SHA-1 context: reset, input, result. Feeding data after the result was
// taken, or beyond 2^64 - 1 bits, marks the context corrupted.
struct sha1_context {
    uint32_t intermediate[5]; // the chaining words, the digest once computed
    uint32_t length_low;      // message length in bits, low half
    uint32_t length_high;     // message length in bits, high half
    int block_index;          // fill of block
    uint8_t block[64];
    int computed;
    int corrupted;
};

// Prepares the context for a new message.
void sha1_reset(sha1_context* context);
// Adds `count` bytes; a count of 0 does nothing.
void sha1_input(sha1_context* context, const void* bytes, uint32_t count);
// Completes the digest (in intermediate[]): 1, or 0 when corrupted. A second
// call on a completed context returns 1 again without change.
int sha1_result(sha1_context* context);

// SHA-1 of the bytes as 40 hex digits into `destination` (at least 41
// bytes). 1, or 0 with an empty destination when no digest could be made.
int util_sha1_hex(const void* bytes, uint32_t count, char* destination);

// SHA-1 of the whole file into `destination` (at least 41 bytes). Returns
// the file's size, or 0 when the file is missing, empty or unreadable.
long long util_sha1_file_hex(const char* path, char* destination);

struct sha256_context;

// A new heap context ready for data; null when memory ran out. Freed with
// sha256_destroy.
sha256_context* sha256_create();
// Resets a context for a new message.
void sha256_init(sha256_context* context);
// Adds `count` bytes (a count <= 0 does nothing).
void sha256_update(sha256_context* context, const void* bytes, int count);
// Completes the digest and returns its 64 hex digits in a buffer of the
// calling thread that its next completion overwrites. The context must be
// initialised again before reuse.
const char* sha256_final_hex(sha256_context* context);
// Frees the context; null is ignored.
void sha256_destroy(sha256_context* context);

// SHA-256 of the bytes, copied into `destination` with the bounded copy.
// Returns 1 (0 only when memory ran out).
int sha256_text_hex(const void* bytes, int count, char* destination, int size);

// SHA-256 of the whole file into `destination`. Returns the file's size, or
// 0 with an empty destination when an argument is null, the size is 0, or
// the file is missing, empty or unreadable.
long long sha256_file_hex(const char* path, char* destination, int size);
