// Adding members to a project archive in the plain form (zip_directory.h)
// without rewriting the members it holds: the new members' bytes go after
// the last old member and a new central directory after them. Whatever
// moment the writer stops at, the archive reads whole with its old members
// or with the old and the new ones; after a power cut during a directory
// write, once zip_tail_repair has mended it.
#pragma once

// Appends every member of the archive `batch` (plain form, written by the
// toolkit's writer: its members' bytes are copied unchanged) to the archive
// `target` (plain form), in the batch's order after the target's members;
// the result is byte for byte the archive a writer would make of the
// target's members followed by the batch's. The batch's members are read
// back (size and CRC, each at most `max_bytes`) before any byte of the
// target changes. Flushed to disk before it returns.
// ZIP_PLAIN_OK; ZIP_PLAIN_DAMAGED when the batch does not read back or a
// write fails (the target then reads whole with its old members);
// ZIP_PLAIN_OTHER, with nothing written, when either archive is not in the
// plain form or the result would not fit it (4 GB).
int zip_append_archive(const char* target, const char* batch, long long max_bytes);
