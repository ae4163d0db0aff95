// Copies of byte ranges between open files, retried across short
// transfers and interruptions.
#pragma once

#include <cstddef>

// Copies `size` bytes from `from_offset` of `from` to `to_offset` of `to`
// inside the kernel where it can (copy_file_range), else through a buffer.
// When `crc` is given, the CRC-32 of the bytes copied is carried on in it
// (zlib's running form: start from crc32(0, NULL, 0)), read from the
// source on a pool thread while the bytes are copied. False at a read or
// write error or the end of `from`.
bool file_copy_range(int from, long long from_offset, int to, long long to_offset, long long size,
                     unsigned long* crc = nullptr);
