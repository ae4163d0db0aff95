// Least stand-ins of the sheet-image thread's decode requests until the
// thread lands: nothing is decoded in the background, so the sheet view
// decodes on the GUI thread.
#include "imaging/speed_requests_pending.h"

void speed_thread__request_file(SpeedThread*, const char*, int, int, const char*)
{
}

wxImage* speed_thread__take_image(SpeedThread*, const char*)
{
    return nullptr;
}

rle_rgb_image* speed_thread__take_raster(SpeedThread*, const char*)
{
    return nullptr;
}

void speed_thread__clear_requests(SpeedThread*)
{
}

void speed_thread__request_save_jpeg(SpeedThread*, const wxImage*, int, const char*)
{
}
