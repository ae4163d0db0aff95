// What the plain code needs of the sheet-image thread `SpeedThread`: the
// one-place decode, raster and save requests of the sheet view, queuing a
// background download into one of its six slots and taking a finished one
// back. Declared here so the core never sees the thread class; the
// thread's own module implements both functions over its slots, under the
// thread object's mutex, and core tests link a double.
#pragma once

class SpeedThread;
class wxImage;
struct rle_rgb_image;

// Kinds of speed_thread__request_file.
enum {
    SPEED_REQUEST_RASTER = 1,  // the sheet raster file into a colour run image
    SPEED_REQUEST_JPEG = 2     // the JPEG decoded reduced into a toolkit image
};

// Posts a decode of `path` reduced by `scale` (1 or 2) for kind
// SPEED_REQUEST_JPEG, where `copy_path` (may be null) also receives the
// reduced image as a JPEG file; for SPEED_REQUEST_RASTER a load of `path`
// into a colour run image. Replaces the request of that kind.
void speed_thread__request_file(SpeedThread* thread, const char* path, int scale, int kind,
                                const char* copy_path);

// The toolkit image decoded for `path` (waiting up to 100 times 100 ms
// for a decode in progress), or null when the thread holds none for that
// path. The caller owns the image.
wxImage* speed_thread__take_image(SpeedThread* thread, const char* path);

// The colour run image loaded for `path` on the same terms, or null.
rle_rgb_image* speed_thread__take_raster(SpeedThread* thread, const char* path);

// Drops the pending decode, raster and save requests and their results.
void speed_thread__clear_requests(SpeedThread* thread);

// Posts writing a private copy of `image` as a JPEG at `path` with `dpi`.
void speed_thread__request_save_jpeg(SpeedThread* thread, const wxImage* image, int dpi,
                                     const char* path);

enum {
    SPEED_DOWNLOAD_SLOTS = 6,     // downloads the thread holds at once
    SPEED_URL_SIZE = 2048,        // key and source URLs are cut to 2047 characters
    SPEED_ID_SIZE = 41            // expected SHA-1: 40 hex digits and the zero byte
};

// Puts the request into the first slot whose key URL is empty and that is
// not being cancelled: key and source URL cut to 2047 characters, `tag`
// (null = "", else "", ".50" or ".25") to 4, `expected_id` (null = "") to 40,
// `decode` asks for a JPEG body to be decoded (a colour run image for a full
// file, a toolkit image for a tagged copy). When all six slots are busy the
// request is dropped.
void speed_thread__queue_download(SpeedThread* thread, const char* key_url,
                                  const char* source_url, const char* tag,
                                  const char* expected_id, int decode);

// Takes one download out of its slot and clears the slot. The wanted slot
// has `key_url` and `tag` (null = ""); without one, the first slot holding
// a finished body. Running downloads that are neither are cancelled when
// `cancel_others` is set. While the chosen slot is still downloading, waits
// for it up to 600 times 100 ms with the mutex released. The outputs are
// cleared first; then the slot's key URL, source URL and tag (cut to their
// sizes), its id (`out_id`, 41 bytes), body size and server time (-1 when
// none) are copied out, and the decoded images handed over (an image whose
// output is null is destroyed by the thread). `*more` is set when another
// slot could have been taken. Returns the body (C allocator, the caller
// frees it) or null when there is none (404, cancelled, nothing finished).
unsigned char* speed_thread__take_download(SpeedThread* thread, int cancel_others,
                                           const char* key_url, const char* tag,
                                           char* out_key_url, int key_url_size,
                                           char* out_source_url, int source_url_size,
                                           char* out_tag, int tag_size, char* out_id,
                                           int* out_size, long long* out_mtime,
                                           wxImage** out_image, rle_rgb_image** out_raster,
                                           int* more);
