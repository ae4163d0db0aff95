// Least stand-ins of the sheet files module that the volume table calls,
// until it lands.
#pragma once

#include <cstdint>

struct session_info;
struct frame_info;
class wxWindow;

// Looks file `file_id` up in the cache-id files of `cache_folder`: clears
// `buffer` and, when the entry is present, puts its address there and
// returns true. (None is ever present here.)
bool cache_id_check_cache(const char* cache_folder, int file_id, char* buffer, int size);

// Fetches the specification document of tmp_volumes[volume_index] and
// builds its page list. 1 with `path` (1024 bytes) and the page list; 0
// here: nothing can be fetched yet.
int volume_sheet__load_spec_pages(session_info* session, frame_info* frame, int volume_index,
                                  uint8_t* needed_download, char* path, wxWindow* status_window,
                                  wxWindow* parent);
