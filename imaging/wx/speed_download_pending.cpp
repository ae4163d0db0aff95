// Least stand-ins of the sheet-image thread's download slots until the
// thread lands: nothing is downloaded in the background.
#include "imaging/bridge_speed_thread.h"

// Drops every download request and answers every pick-up with null and emptied outputs, so a
// caller finds nothing ready.
void speed_thread__queue_download(SpeedThread*, const char*, const char*, const char*, const char*,
                                  int)
{
}

unsigned char* speed_thread__take_download(SpeedThread*, int, const char*, const char*,
                                           char* out_key_url, int key_url_size,
                                           char* out_source_url, int source_url_size,
                                           char* out_tag, int tag_size, char* out_id,
                                           int* out_size, long long* out_mtime, wxImage**,
                                           rle_rgb_image**, int* more)
{
    // Each text is cleared only when its buffer is given and has room for the end mark, so a
    // caller may pass null for what it does not want.
    if (out_key_url && key_url_size > 0)
        out_key_url[0] = 0;
    if (out_source_url && source_url_size > 0)
        out_source_url[0] = 0;
    if (out_tag && tag_size > 0)
        out_tag[0] = 0;
    if (out_id)
        out_id[0] = 0;
    if (out_size)
        *out_size = 0;
    // Uses -1 because 0 could be a real file time.
    if (out_mtime)
        *out_mtime = -1;
    if (more)
        *more = 0;
    return nullptr;
}
