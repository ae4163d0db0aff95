// Reading and writing a byte range of an open file whole: the system may
// move fewer bytes than asked or be interrupted by a signal, and both are
// carried on until the range is done or a real error stops it.
#pragma once

#include <cstddef>

// Reads exactly `size` bytes at `offset` of `fd` into `buffer` (the file
// position does not move). 1 when every byte was read; 0 when the file
// ends first (errno is then 0); -1 at a read error, errno telling which.
int util_read_at(int fd, void* buffer, size_t size, long long offset);

// Writes all `size` bytes of `buffer` at `offset` of `fd` (the file
// position does not move). 1 when every byte was written; -1 at a write
// error, errno telling which (ENOSPC when the system took no byte and
// gave no reason).
int util_write_at(int fd, const void* buffer, size_t size, long long offset);
