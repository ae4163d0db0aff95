// Least stand-in of the file cache's cache-id look-up until the sheet files
// module lands.
#pragma once

// Looks file `file_id` up in the cache-id files of `cache_folder`: clears
// `buffer` and, when the entry is present, puts its cache key there and
// returns true. (None is ever present here.)
bool cache_id_check_cache(const char* cache_folder, int file_id, char* buffer, int size);
