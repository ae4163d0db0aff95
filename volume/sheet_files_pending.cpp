// Least stand-ins of the sheet files module (see sheet_files_pending.h).
#include "volume/sheet_files_pending.h"

// Two lookups that find nothing: both clear the outputs they are given, so the caller sees an
// empty result, and both report failure.
bool cache_id_check_cache(const char*, int, char* buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    return false;
}

int volume_sheet__load_spec_pages(session_info*, frame_info*, int, uint8_t* needed_download,
                                  char* path, wxWindow*, wxWindow*)
{
    if (needed_download)
        *needed_download = 0;
    if (path)
        path[0] = 0;
    return 0;
}
