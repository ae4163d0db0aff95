// The sheet file prefetch bridge: how the plain volume layer asks the
// sheet-image thread to download sheet files in advance and takes the
// finished downloads back on the GUI thread. Every body taken is checked
// against its expected SHA-1 and stored in the file cache (file_cache_front.h);
// a body that fails the check is never stored. The decoded image of the
// sheet being loaded may be handed to the caller.
//
// GUI thread only. The thread's slots are touched only inside
// bridge_speed_thread.h's two functions; the bridge holds no lock.
#pragma once

struct rle_rgb_image;
struct session_info;
class wxImage;
class wxWindow;

enum {
    PREFETCH_TAKES_PER_CALL = 3  // finished downloads stored per take call at most
};

// Queues the download of `source_url` to be cached under `key_url` with
// `tag` ("" or null for the full file, ".50", ".25"), `expected_id` (40 hex
// digits of its SHA-1, or null/empty when unknown) and the decode flag. Does
// nothing while `prefetch_paused` is set or when there is no `speed_thread`.
void volume_wx__prefetch(session_info* session, const char* key_url, const char* source_url,
                         const char* tag, const char* expected_id, int decode);

// Takes up to three finished downloads and stores each whose SHA-1 matches
// its 40-digit id (or that has no such id) in the file cache. The first take
// asks for `key_url` with `tag` (null: any finished download) and may wait
// for it; it decides the result: true when that very download was taken,
// passed its check and was stored. The decoded toolkit image of the ".50"
// copy of `key_url` goes to `*out_image`, the colour run image of its full
// file to `*out_raster` (record and contents the caller's: free with
// rle_rgb_image_free and free()); outputs may be null, and every other
// decoded result is released. `parent`: window for cache messages, or null.
bool volume_wx__take_prefetched(session_info* session, bool cancel_others, const char* key_url,
                                const char* tag, wxImage** out_image, rle_rgb_image** out_raster,
                                wxWindow* parent);

// volume_wx__take_prefetched with cancel others set and no image outputs.
bool volume_wx__store_prefetched(session_info* session, const char* key_url, const char* tag,
                                 wxWindow* parent);
