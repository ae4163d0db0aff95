// The decode requests of the sheet-image thread that the sheet view makes,
// declared with their interfaces until the thread's module lands.
#pragma once

class SpeedThread;
class wxImage;
struct rle_rgb_image;

// Kinds of speed_thread__request_file.
enum {
    SPEED_REQUEST_RASTER = 1,  // the sheet raster file into a colour run image
    SPEED_REQUEST_JPEG = 2     // the JPEG decoded reduced into a toolkit image
};

// Queues a decode of `path` reduced by `scale` (1 or 2); for a JPEG decode
// `copy_path` (may be null) also receives the reduced image as a file.
void speed_thread__request_file(SpeedThread* thread, const char* path, int scale, int kind,
                                const char* copy_path);

// The toolkit image decoded for `path` (waiting for a decode in progress),
// or null when the thread holds none.
wxImage* speed_thread__take_image(SpeedThread* thread, const char* path);

// The colour run image loaded for `path`, or null.
rle_rgb_image* speed_thread__take_raster(SpeedThread* thread, const char* path);

// Drops the pending decode, raster and save requests and their results.
void speed_thread__clear_requests(SpeedThread* thread);

// Queues writing a copy of `image` as a JPEG at `path` with `dpi`.
void speed_thread__request_save_jpeg(SpeedThread* thread, const wxImage* image, int dpi,
                                     const char* path);
