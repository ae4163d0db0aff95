// Doubles of the calls the volume layer makes into the upload queue and the
// project store, which this suite does not link: no queued copy, no
// archive member.
struct session_info;

bool upload__find_pending_path(session_info*, int, char* destination, int size)
{
    if (destination && size > 0)
        destination[0] = 0;
    return false;
}

int volume_zad__get_file(session_info*, int, const char*, const char*, char* path, int size)
{
    if (path && size > 0)
        path[0] = 0;
    return 0;
}

// No sheet-image thread runs in this suite: downloads are never queued.
class SpeedThread;
class wxImage;
struct rle_rgb_image;

void speed_thread__queue_download(SpeedThread*, const char*, const char*, const char*, const char*,
                                  int)
{
}

unsigned char* speed_thread__take_download(SpeedThread*, int, const char*, const char*,
                                           char* out_key_url, int key_url_size, char*, int, char*,
                                           int, char*, int* out_size, long long*, wxImage**,
                                           rle_rgb_image**, int* more)
{
    if (out_key_url && key_url_size > 0)
        out_key_url[0] = 0;
    if (out_size)
        *out_size = 0;
    if (more)
        *more = 0;
    return nullptr;
}
