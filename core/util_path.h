// Taking paths apart and putting them together: extensions, the file name,
// the folder part and the trailing separator. Paths are UTF-8 texts in
// buffers of a given size. Both "/" and "\" count as separators when a path
// is taken apart (old files carry "\"); "/" is the one added.
//
// An extension is three or four characters after a point that stands fourth
// or fifth from the end of the path (".pdf", ".jpeg"); longer or shorter
// endings are not extensions, and neither is an ending that holds a
// separator (the point then belongs to a folder name).
#pragma once

// Pointer to the characters after the extension's point inside `path`, or
// null when the path (or the pointer) has none.
char* util_extension(char* path);
const char* util_extension(const char* path);

// Removes the extension and its point. 1 when one was removed, else 0.
int util_cut_extension(char* path);

// Gives `path` (buffer of `size` bytes) the extension `extension`, written
// with its point (".lock"). 0 when the path already ends with it (compared
// without regard to case) and is left unchanged; otherwise 1 when the whole
// new extension fitted, 0 when it was cut at the buffer size.
int util_set_extension(char* path, int size, const char* extension);

// Pointer to the part after the last "/" or "\" (the whole path when there
// is none); null for a null path. util_base_name is the same.
const char* util_file_name(const char* path);
const char* util_base_name(const char* path);

// Cuts `path` right after its last separator, so that it names its folder
// with the trailing separator (an empty text when there is no separator).
// Returns the path.
char* util_cut_to_folder(char* path);

// Appends "/" unless the path already ends with "/" or "\" or the
// separator does not fit (an empty path gets it). Nothing for a null path
// or a size <= 0.
void util_add_separator(char* path, int size);
