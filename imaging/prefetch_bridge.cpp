// The sheet file prefetch bridge: queue downloads on the sheet-image thread,
// take finished ones back, check their SHA-1 and store them in the cache.
#include "imaging/prefetch_bridge.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_sha.h"
#include "imaging/bridge_speed_thread.h"
#include "imaging/bridge_toolkit_image.h"
#include "imaging/file_cache_front.h"
#include "imaging/rle_rgb_image.h"

#include <cstdlib>
#include <cstring>

namespace {

// One finished download as taken from the thread.
struct taken_download {
    char key_url[SPEED_URL_SIZE];
    char source_url[SPEED_URL_SIZE];
    char tag[4];  // at most three characters come back
    char id[SPEED_ID_SIZE];
    unsigned char* body;  // owned until stored or freed
    int size;
    long long mtime;
    wxImage* image;
    rle_rgb_image* raster;
    int more;
};

void take(session_info* session, bool cancel_others, const char* key_url, const char* tag,
          taken_download* out)
{
    memset(out, 0, sizeof *out);
    out->body = speed_thread__take_download(
        session->speed_thread, cancel_others ? 1 : 0, key_url, tag, out->key_url,
        sizeof out->key_url, out->source_url, sizeof out->source_url, out->tag, sizeof out->tag,
        out->id, &out->size, &out->mtime, &out->image, &out->raster, &out->more);
}

// Hands the decoded images to the caller when they belong to the sheet
// asked for (the ".50" copy's toolkit image, the full file's run image) and
// that output is still free; releases them otherwise.
void hand_over_images(taken_download* taken, const char* key_url, wxImage** out_image,
                      rle_rgb_image** out_raster, bool* image_given, bool* raster_given)
{
    bool same_key = key_url && strcmp(taken->key_url, key_url) == 0;
    if (taken->image) {
        if (out_image && !*image_given && same_key && strcmp(taken->tag, ".50") == 0) {
            *out_image = taken->image;
            *image_given = true;
        } else {
            toolkit_image_destroy(taken->image);
        }
        taken->image = nullptr;
    }
    if (taken->raster) {
        if (out_raster && !*raster_given && same_key && taken->tag[0] == 0) {
            *out_raster = taken->raster;
            *raster_given = true;
        } else {
            rle_rgb_image_free(taken->raster);
            free(taken->raster);
        }
        taken->raster = nullptr;
    }
}

// Checks the body against its id and stores it in the cache: 1 stored, 0
// passed but not stored, -1 no body or refused. The body is the cache's or
// freed either way.
int check_and_store(session_info* session, taken_download* taken, wxWindow* parent)
{
    unsigned char* body = taken->body;
    taken->body = nullptr;
    if (!body)
        return -1;
    if (taken->size <= 0) {
        free(body);
        return -1;
    }
    if (strlen(taken->id) == 40) {
        char digest[41];
        if (!util_sha1_hex(body, (uint32_t)taken->size, digest) || strcmp(digest, taken->id) != 0) {
            report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                        "volume_wx__take_prefetched, SHA-1 mismatch", taken->key_url);
            free(body);
            return -1;
        }
    }
    return volume_cache__store_in_cache(session, taken->key_url, taken->tag, body, taken->size,
                                        taken->mtime, parent) == 1 ? 1 : 0;
}

}  // namespace

void volume_wx__prefetch(session_info* session, const char* key_url, const char* source_url,
                         const char* tag, const char* expected_id, int decode)
{
    if (!session || !session->speed_thread || session->prefetch_paused || !key_url || !source_url)
        return;
    report__log(session->log_path, __FILE__, __LINE__, REPORT_DETAIL, "volume_wx__prefetch",
                key_url);
    speed_thread__queue_download(session->speed_thread, key_url, source_url, tag, expected_id,
                                 decode);
}

bool volume_wx__take_prefetched(session_info* session, bool cancel_others, const char* key_url,
                                const char* tag, wxImage** out_image, rle_rgb_image** out_raster,
                                wxWindow* parent)
{
    if (!session || !session->speed_thread)
        return false;
    report__log(session->log_path, __FILE__, __LINE__, REPORT_DETAIL, "volume_wx__take_prefetched",
                key_url);
    taken_download* taken = (taken_download*)malloc(sizeof(taken_download));
    if (!taken)
        return false;
    bool image_given = false, raster_given = false;
    take(session, cancel_others, key_url, tag, taken);
    hand_over_images(taken, key_url, out_image, out_raster, &image_given, &raster_given);
    bool wanted = key_url && strcmp(taken->key_url, key_url) == 0 &&
                  strcmp(taken->tag, tag ? tag : "") == 0;
    // Nothing came, or what came failed its check: the rest wait for the
    // next call.
    int stored = check_and_store(session, taken, parent);
    bool result = stored == 1 && wanted;
    for (int round = 1; stored >= 0 && round < PREFETCH_TAKES_PER_CALL && taken->more; round++) {
        take(session, cancel_others, nullptr, nullptr, taken);
        hand_over_images(taken, key_url, out_image, out_raster, &image_given, &raster_given);
        check_and_store(session, taken, parent);
    }
    free(taken);
    return result;
}

bool volume_wx__store_prefetched(session_info* session, const char* key_url, const char* tag,
                                 wxWindow* parent)
{
    return volume_wx__take_prefetched(session, true, key_url, tag, nullptr, nullptr, parent);
}
