// The one rule for names that become paths: a member name read from an
// archive or a "project.xml" is joined to a folder only when it is plain.
#pragma once

// Members are named with at most this many bytes.
const int MEMBER_NAME_MAX = 40;

// 1 when `name` is a plain file name: not empty, at most 40 bytes, no "/",
// "\" or control character, and neither "." nor "..". Else 0.
int volume_zad__member_name_ok(const char* name);

// 1 when `name` may be joined to a folder as a file name: the plain rule
// above with room for the longer measurement member names (at most 255
// bytes).
int volume_zad__member_path_safe(const char* name);

// 1 when `name` may be a member of a project archive packed from or
// unpacked into a folder: a plain name of at most 40 bytes, or a
// measurement file's name ("<file base>_NN_measurements.txt", 50 bytes
// for a 30-byte file base) under the 255-byte rule. Else 0.
int volume_zad__archive_member_ok(const char* name);
