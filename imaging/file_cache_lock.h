// One lock per cache folder. The GUI thread and the upload thread both read
// and rewrite the index files of the same folder; every operation of the
// dated disk cache holds its folder's lock from its first read to its last
// write, so no thread works from an index that another is rewriting.
#pragma once

#include <mutex>

// The lock of the folder `folder` (the text as the caches are given it),
// created on first use and kept for the life of the process. Recursive, so
// an operation may call another under the same lock.
std::recursive_mutex& file_cache_lock__for_folder(const char* folder);
