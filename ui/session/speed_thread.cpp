// The sheet-image thread (speed_thread.h) and the bridge functions through
// which the sheet view and the prefetch reach it.
#include "ui/session/speed_thread.h"

#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_string.h"
#include "imaging/bridge_speed_thread.h"
#include "imaging/image_kind.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/wx/image_wx.h"
#include "ui/session/thread_end_flag.h"
#include "ui/session/toolkit_thread_info.h"
#include "volume/curl_http.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// m_take_image and m_take_raster sleep in steps of this length, at most TAKE_IMAGE_STEPS of them,
// so the GUI thread is held for about 100 x 100 ms = 10 seconds at worst. m_take_download uses the
// same step with its own count, download_wait_steps.
const int TAKE_STEP_MS = 100;
const int TAKE_IMAGE_STEPS = 100;
// Longest single sleep in Entry before it looks at stop_request again.
const int STOP_CHECK_MS = 50;
// Longer than the default wait of a take (600 steps of 100 ms, 60 seconds), so a take can give up
// while the transfer still runs; do_download then has to recognise the late answer and drop it.
const int DOWNLOAD_TIMEOUT_SECONDS = 300;

// Frees in two steps, first what the run image holds, then the structure itself, which must have
// come from malloc. Null is accepted, so callers pass results that were never made.
void free_raster(rle_rgb_image* image)
{
    if (image) {
        rle_rgb_image_free(image);
        free(image);
    }
}

// Writes a JPEG beside `path` and renames it over the target, optionally
// dated `mtime` (>= 0). 1 when written.
int write_jpeg_beside(const char* path, int width, int height, int dpi,
                      const unsigned char* pixels, int bits, long long mtime)
{
    util_replacement file;
    if (!util_replace_open(path, 0644, &file))
        return 0;
    // The JPEG writer opens the temporary file by name, so the descriptor is closed first and set
    // to -1, which keeps util_replace_finish from being handed a closed one.
    close(file.fd);
    file.fd = -1;
    int ok = c_jpeg_write_file(file.temp_path, width, height, dpi, pixels, bits);
    // The date is set before the rename, so the target never appears under its final name with the
    // wrong date. A negative mtime, as do_save passes, leaves the date of writing.
    if (ok && mtime >= 0)
        util_set_file_mtime(file.temp_path, mtime);
    return util_replace_finish(&file, path, ok);
}

} // namespace

// Keeps at most the first 11 characters of `version`: "1.2.3-beta-45" is stored as "1.2.3-beta-".
// A null version becomes an empty string.
SpeedThread::SpeedThread(wxFrame* owner, thread_end_flag* ended, const char* version)
    : wxThread(wxTHREAD_DETACHED), owner(owner), ended(ended),
      version(version ? std::string(version).substr(0, 11) : std::string())
{
    // Zeroed slots count as free, since an empty key marks a free slot. Their post number 0
    // belongs to no request, because next_post starts at 1.
    memset(slots, 0, sizeof slots);
    toolkit_thread_info_made_on_main();
}

void SpeedThread::m_set_data_path(SpeedThread* thread, const wxString& folder)
{
    if (!thread)
        return;
    // do_raster copies this folder under the same mutex, so a change takes effect from the next
    // raster job and never in the middle of one.
    wxMutexLocker lock(thread->mutex);
    thread->data_path = std::string(folder.utf8_str());
}

void SpeedThread::m_set_connection(SpeedThread* thread, CURL* handle, const char* log_path)
{
    if (!thread)
        return;
    // A download already running works on its own copy of the old handle, so the caller must keep
    // that handle alive until the download has ended. A null handle makes do_download pass over
    // the queue; a null log path keeps the earlier one.
    wxMutexLocker lock(thread->mutex);
    thread->handle = handle;
    if (log_path)
        thread->log_path = log_path;
}

// Work in progress is not interrupted. Zeroing the post numbers and the busy flags makes do_decode
// and do_raster find that their job is no longer current and free what they made. A save that
// do_save has already picked up still completes, and the download slots are not touched.
void SpeedThread::m_clear_requests()
{
    wxMutexLocker lock(mutex);
    decode_path.clear();
    reduced_path.clear();
    raster_path.clear();
    save_path.clear();
    decode_scale = 0;
    decode_busy = false;
    raster_busy = false;
    decode_post = raster_post = 0;
    delete decoded;
    decoded = nullptr;
    free_raster(raster_result);
    raster_result = nullptr;
    delete save_image;
    save_image = nullptr;
}

void SpeedThread::m_request_file(const char* path, int scale, int kind, const char* reduced)
{
    if (!path || !*path)
        return;
    wxMutexLocker lock(mutex);
    // There is one pending decode and one pending raster load, so a new post replaces the earlier
    // one of its kind and frees a result that nobody took.
    if (kind == SPEED_REQUEST_JPEG) {
        delete decoded;
        decoded = nullptr;
        decode_path = path;
        decode_scale = scale;
        reduced_path = reduced ? reduced : "";
        decode_post = next_post++;
        // Cleared even if the thread is still decoding the earlier file. The new request can then
        // be started next, and the old decode fails its post number check when it ends. Until the
        // new one starts, m_take_image returns null at once instead of waiting.
        decode_busy = false;
    } else if (kind == SPEED_REQUEST_RASTER) {
        free_raster(raster_result);
        raster_result = nullptr;
        raster_path = path;
        raster_post = next_post++;
        raster_busy = false;
    }
}

void SpeedThread::m_request_save_jpeg(const wxImage* image, int dpi, const char* path)
{
    if (!image || !image->IsOk() || !path || !*path)
        return;
    // A deep copy: the caller's image shares its pixels by reference and
    // may change them while the thread writes.
    wxImage* copy = new wxImage(image->Copy());
    // The copy is made before locking, so the thread is not held up while the pixels are
    // duplicated. A save still waiting is replaced by this one, and is dropped even when the new
    // copy turns out invalid.
    wxMutexLocker lock(mutex);
    delete save_image;
    save_image = nullptr;
    if (!copy->IsOk()) {
        delete copy;
        return;
    }
    save_image = copy;
    save_dpi = dpi;
    save_path = path;
}

wxImage* SpeedThread::m_take_image(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // The locker unlocks on leaving, so the loop below must hold the mutex again before each
    // return; that is why each sleep ends with Lock.
    wxMutexLocker lock(mutex);
    for (int step = 0;; step++) {
        // Checked anew after each sleep, because the mutex was free meanwhile and the request may
        // have been cleared, replaced, or dropped by do_decode for a file it could not read.
        if (decode_path != path)
            return nullptr;
        if (decoded) {
            wxImage* image = decoded;
            decoded = nullptr;
            decode_path.clear();
            reduced_path.clear();
            decode_scale = 0;
            decode_busy = false;
            return image;
        }
        // Waits only for a decode that has begun. A request still queued gives null at once and
        // stays posted, so a later take can still fetch its result.
        if (!decode_busy || step == TAKE_IMAGE_STEPS)
            return nullptr;
        mutex.Unlock();
        wxMilliSleep(TAKE_STEP_MS);
        mutex.Lock();
    }
}

// Works like m_take_image on the raster fields: the path is checked again after each sleep, a
// request not yet begun is not waited for, and taking the result removes the request.
rle_rgb_image* SpeedThread::m_take_raster(const char* path)
{
    if (!path || !*path)
        return nullptr;
    wxMutexLocker lock(mutex);
    for (int step = 0;; step++) {
        if (raster_path != path)
            return nullptr;
        if (raster_result) {
            rle_rgb_image* image = raster_result;
            raster_result = nullptr;
            raster_path.clear();
            raster_busy = false;
            return image;
        }
        if (!raster_busy || step == TAKE_IMAGE_STEPS)
            return nullptr;
        mutex.Unlock();
        wxMilliSleep(TAKE_STEP_MS);
        mutex.Lock();
    }
}

void SpeedThread::free_slot_results(slot& s)
{
    free(s.bytes);
    s.bytes = nullptr;
    delete s.image;
    s.image = nullptr;
    free_raster(s.raster);
    s.raster = nullptr;
}

// Leaves `cancel` and `post` as they are. do_download compares `post` with the number it started
// with, and clears `cancel` itself once the cancelled transfer has returned. Call it with the
// mutex held.
void SpeedThread::empty_slot(slot& s)
{
    free_slot_results(s);
    s.key[0] = s.url[0] = s.tag[0] = s.id[0] = 0;
    s.count = 0;
    s.mtime = 0;
    s.finished = false;
    s.decode = 0;
}

void SpeedThread::m_queue_download(const char* key, const char* url, const char* tag,
                                   const char* id, int decode)
{
    if (!key || !*key || !url || !*url)
        return;
    wxMutexLocker lock(mutex);
    for (slot& s : slots) {
        // A cancelled slot has an empty key but its transfer may still be running, so it is passed
        // over until do_download has released it.
        if (s.key[0] || s.cancel)
            continue;
        empty_slot(s);
        util_strncpy(s.key, key, sizeof s.key);
        util_strncpy(s.url, url, sizeof s.url);
        util_strncpy(s.tag, tag ? tag : "", sizeof s.tag);
        util_strncpy(s.id, id ? id : "", sizeof s.id);
        s.decode = decode;
        // The number from next_post, shared by all kinds of request, tells this request from an
        // earlier one in the same slot, even when key and address are equal.
        s.post = next_post++;
        return;
    }
}

// The caller holds the mutex. A slot that is not being downloaded is simply emptied. For the
// current one the empty key makes speed_download_progress stop the transfer, and `cancel` keeps
// the slot from being reused until do_download has come back to it.
void SpeedThread::cancel_locked(int index)
{
    slot& s = slots[index];
    if (index == current_slot) {
        free_slot_results(s);
        s.key[0] = s.url[0] = 0;
        s.cancel = true;
    } else {
        empty_slot(s);
    }
}

void SpeedThread::m_cancel_download(int index)
{
    if (index < 0 || index >= SLOTS)
        return;
    wxMutexLocker lock(mutex);
    cancel_locked(index);
}

void SpeedThread::m_cancel_all_downloads()
{
    // The mutex is taken separately for each slot, because m_cancel_download locks it itself and a
    // plain wxMutex cannot be locked twice by one thread.
    for (int i = 0; i < SLOTS; i++)
        m_cancel_download(i);
}

// Hands the slot's results to the caller and frees the slot, with the mutex held by the caller.
// The key, address, tag and id are copied out even when the download is unfinished and the return
// value is null.
unsigned char* SpeedThread::take_slot_locked(int index, char* out_key, int key_size,
                                             char* out_url, int url_size, char* out_tag,
                                             int tag_size, char* out_id, int* out_size,
                                             long long* out_mtime, wxImage** out_image,
                                             rle_rgb_image** out_raster)
{
    slot& s = slots[index];
    if (out_key && key_size > 0)
        util_strncpy(out_key, s.key, key_size);
    if (out_url && url_size > 0)
        util_strncpy(out_url, s.url, url_size);
    if (out_tag && tag_size > 0)
        util_strncpy(out_tag, s.tag, tag_size);
    if (out_id)
        util_strncpy(out_id, s.id, ID_SIZE);
    unsigned char* bytes = s.finished ? s.bytes : nullptr;
    if (bytes) {
        if (out_size)
            *out_size = s.count;
        if (out_mtime)
            *out_mtime = s.mtime;
        // Pointers given away are set to null so that empty_slot below does not free them. A
        // decoded image or run image the caller gave no place for stays in the slot and is freed
        // there.
        s.bytes = nullptr;
        if (out_image) {
            *out_image = s.image;
            s.image = nullptr;
        }
        if (out_raster) {
            *out_raster = s.raster;
            s.raster = nullptr;
        }
    }
    // Emptied while its download may still run: the download's answer is
    // then recognised as stale by the slot's post number and dropped.
    empty_slot(s);
    return bytes;
}

unsigned char* SpeedThread::m_take_download(int cancel_others, const char* key, const char* tag,
                                            char* out_key, int key_size, char* out_url,
                                            int url_size, char* out_tag, int tag_size,
                                            char* out_id, int* out_size, long long* out_mtime,
                                            wxImage** out_image, rle_rgb_image** out_raster,
                                            int* more)
{
    // The outputs are given their empty values first, so each early return below leaves them
    // defined: size 0, date -1, empty strings and null images.
    if (out_key && key_size > 0)
        out_key[0] = 0;
    if (out_url && url_size > 0)
        out_url[0] = 0;
    if (out_tag && tag_size > 0)
        out_tag[0] = 0;
    if (out_id)
        out_id[0] = 0;
    if (out_size)
        *out_size = 0;
    if (out_mtime)
        *out_mtime = -1;
    if (out_image)
        *out_image = nullptr;
    if (out_raster)
        *out_raster = nullptr;
    int more_flag = 0;
    const char* wanted_tag = tag ? tag : "";

    wxMutexLocker lock(mutex);
    int chosen = -1;
    for (int i = 0; i < SLOTS; i++) {
        slot& s = slots[i];
        if (!slot_in_use(s))
            continue;
        // A match on key and tag wins over a finished download chosen earlier. With another
        // finished one in slot 0 and the match in slot 1, slot 0 is chosen first, then slot 1
        // replaces it and `more` becomes 1. A null key matches nothing, so just finished downloads
        // are considered.
        if (key && strcmp(s.key, key) == 0 && strcmp(s.tag, wanted_tag) == 0) {
            if (chosen != -1)
                more_flag = 1;
            chosen = i;
        } else if (s.finished) {
            if (chosen == -1)
                chosen = i;
            else
                more_flag = 1;
        } else if (cancel_others) {
            // Drops other downloads that are queued or running, so the thread gets to the wanted
            // one sooner; finished ones are kept for later takes.
            cancel_locked(i);
        }
    }
    if (more)
        *more = more_flag;
    if (chosen == -1)
        return nullptr;

    // The mutex is released during the sleeps, so the slot may be emptied and filled again. The
    // number tells whether it still holds the request chosen above. A finished choice leaves the
    // loop without sleeping.
    uint64_t post = slots[chosen].post;
    for (int step = 0; step < download_wait_steps; step++) {
        const slot& s = slots[chosen];
        if (s.post != post || !s.key[0] || s.finished)
            break;
        mutex.Unlock();
        wxMilliSleep(TAKE_STEP_MS);
        mutex.Lock();
    }
    const slot& s = slots[chosen];
    if (s.post != post || !s.key[0])
        return nullptr;   // freed meanwhile (no reply, 404, cancelled)
    if (!s.finished && more_flag) {
        // Gave up on this one: hand back another finished download instead.
        int other = -1, in_use = 0;
        for (int i = 0; i < SLOTS; i++) {
            if (!slot_in_use(slots[i]))
                continue;
            in_use++;
            if (other == -1 && slots[i].finished)
                other = i;
        }
        // One slot is emptied by the take below, so something remains only if at least two were in
        // use. With the unfinished choice and one finished download, in_use is 2 and `more` is 1.
        if (more)
            *more = in_use >= 2;
        if (other != -1)
            chosen = other;
    }
    // If no other finished download was found, this empties the unfinished slot and returns null,
    // which also makes the progress hook stop its transfer.
    return take_slot_locked(chosen, out_key, key_size, out_url, url_size, out_tag, tag_size,
                            out_id, out_size, out_mtime, out_image, out_raster);
}

void SpeedThread::m_request_stop()
{
    // Atomic and set without the mutex, so asking never waits for the thread. Entry sees it
    // between short sleeps and the progress hook during a transfer; a decode, load or save in
    // progress runs to its end first.
    stop_request = true;
}

int SpeedThread::download_abort(void* data, int slot_index)
{
    return speed_download_progress(data, slot_index);
}

// Runs on the sheet-image thread from inside curl_http; a result of 1 ends the transfer. It locks
// the mutex, so do_download must not hold it during the call.
int speed_download_progress(void* data, int slot_index)
{
    SpeedThread* thread = (SpeedThread*)data;
    if (!thread)
        return 0;
    if (thread->stop_request)
        return 1;
    if (slot_index < 0 || slot_index >= SpeedThread::SLOTS)
        return 0;
    wxMutexLocker lock(thread->mutex);
    const SpeedThread::slot& s = thread->slots[slot_index];
    // Cancelled, emptied by a take that gave up, or holding a newer request.
    return s.cancel || !s.key[0] || s.post != thread->current_post ? 1 : 0;
}

// Like the other three jobs, it is entered and left with the mutex held and releases it for the
// slow part. True means a job was done, which ends the round in Entry.
bool SpeedThread::do_decode()
{
    if (decode_path.empty() || decoded || decode_busy)
        return false;
    // Copies are taken because the GUI thread may change the fields as soon as the mutex is
    // released.
    std::string path = decode_path, reduced = reduced_path;
    int scale = decode_scale;
    uint64_t post = decode_post;
    decode_busy = true;
    mutex.Unlock();

    int mono = 0, width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels =
        c_jpeg_read_file(path.c_str(), scale == 2 ? 2 : 1, &mono, &width, &height, &dpi, &bits);
    wxImage* image = nullptr;
    if (pixels) {
        // Half as many pixels over the same paper size means half the resolution: a 300 dpi sheet
        // read at scale 2 is 150 dpi.
        if (scale == 2)
            dpi /= 2;
        // The copy gets the source file's date. It is written before the check for a replaced
        // request, so it may appear on disk even when the decoded image is then dropped.
        if (!reduced.empty())
            write_jpeg_beside(reduced.c_str(), width, height, dpi, pixels, bits,
                              util_file_mtime(path.c_str()));
        image = image_raw_2_wx(pixels, false, width, height, dpi, bits);
        free(pixels);
    }

    mutex.Lock();
    // The result is kept only for the very post it was made for. If the same path was posted again
    // meanwhile, the path agrees but the number does not, and the image is deleted below.
    bool current = decode_busy && decode_post == post && decode_path == path;
    if (current) {
        decode_busy = false;
        if (image)
            decoded = image;
        else
            decode_path.clear();   // a file that cannot be decoded drops its request
        image = nullptr;
    }
    delete image;
    return true;
}

bool SpeedThread::do_raster()
{
    // A result not yet taken holds back further loading, so a finished sheet is not read again.
    if (raster_path.empty() || raster_result || raster_busy)
        return false;
    std::string path = raster_path, folder = data_path;
    uint64_t post = raster_post;
    raster_busy = true;
    mutex.Unlock();

    rle_rgb_image* image = nullptr;
    // KDI files go through their own reader, which uses the data folder; whatever else is named is
    // read as a JPEG.
    if (image_type_of_file(path.c_str()) == IMAGE_KIND_KDI) {
        if (kdi_read(KDI_READ_DISPLAY, path.c_str(), folder.c_str(), nullptr, &image) ==
            KDI_READ_FAILED)
            image = nullptr;
    } else {
        image = rle_rgb_image_from_jpeg(path.c_str(), nullptr, 0);
    }

    mutex.Lock();
    // Once stored, the run image belongs to raster_result and the local pointer is cleared, so the
    // free below affects just a result whose request was cleared or replaced.
    if (raster_busy && raster_post == post && raster_path == path) {
        raster_busy = false;
        raster_result = image;
        image = nullptr;
    }
    free_raster(image);
    return true;
}

bool SpeedThread::do_save()
{
    if (!save_image || save_path.empty())
        return false;
    // Image and path are moved out of the fields, so this thread alone owns them while it writes.
    // A new save can be posted meanwhile, and m_clear_requests can no longer recall this one. A
    // failed write is not tried again.
    wxImage* image = save_image;
    save_image = nullptr;
    std::string path = save_path;
    save_path.clear();
    int dpi = save_dpi;
    mutex.Unlock();
    if (image->IsOk() && image->GetData())
        write_jpeg_beside(path.c_str(), image->GetWidth(), image->GetHeight(), dpi,
                          image->GetData(), 24, -1);
    delete image;
    mutex.Lock();
    return true;
}

bool SpeedThread::do_download()
{
    if (!handle)
        return false;
    int index = -1;
    // The lowest waiting slot goes first, not the oldest request: with post 9 in slot 0 and post 4
    // in slot 1, post 9 is fetched first.
    for (int i = 0; i < SLOTS && index == -1; i++)
        if (slots[i].key[0] && !slots[i].finished && !slots[i].cancel)
            index = i;
    if (index == -1)
        return false;
    // Set under the mutex together with current_post, so that cancel_locked and the progress hook
    // know which slot and which request the transfer belongs to.
    current_slot = index;
    slot& chosen = slots[index];
    current_post = chosen.post;
    std::string url = chosen.url, log = log_path;
    int decode = chosen.decode;
    bool untagged = chosen.tag[0] == 0;
    uint64_t post = chosen.post;
    CURL* curl = handle;
    mutex.Unlock();

    int length = 0, status = 0;
    int64_t file_time = -1;
    char* reply = curl_http(curl, url.c_str(), nullptr, 0, DOWNLOAD_TIMEOUT_SECONDS, &length,
                            &status, &file_time, 0, nullptr, nullptr, 0, nullptr,
                            speed_download_progress, this, index, nullptr, nullptr, nullptr,
                            log.empty() ? nullptr : log.c_str(), version.c_str());
    wxImage* image = nullptr;
    rle_rgb_image* raster = nullptr;
    if (reply && decode &&
        image_type_by_magic((const unsigned char*)reply, (size_t)length) == IMAGE_KIND_JPEG) {
        // Decoding is done here, still without the mutex. The tag decides the form: an untagged
        // JPEG becomes a run image, a tagged one a toolkit image. Other replies are stored as
        // bytes alone.
        if (untagged) {
            raster = rle_rgb_image_from_jpeg(nullptr, (const unsigned char*)reply, (size_t)length);
        } else {
            int mono = 0, width = 0, height = 0, dpi = 0, bits = 0;
            unsigned char* pixels = c_jpeg_read_memory((const unsigned char*)reply,
                                                       (size_t)length, 1, &mono, &width, &height,
                                                       &dpi, &bits);
            if (pixels)
                image = image_raw_2_wx(pixels, false, width, height, dpi, bits);
            free(pixels);
        }
    }

    mutex.Lock();
    current_slot = -1;
    slot& s = slots[index];
    // Tested before anything else, because the slot may already hold a newer request, which must
    // be neither emptied nor given this reply.
    if (s.post != post) {
        // The slot was emptied and holds a newer request now.
    } else if (s.cancel || status == 404) {
        empty_slot(s);
        s.cancel = false;
    } else if (!s.key[0]) {
        // A take gave up waiting and emptied the slot.
    } else if (reply) {
        // The slot now owns the reply and the images, hence the return before the frees below.
        // `finished` is set under the same lock, so a take sees either all of the result or none.
        s.bytes = (unsigned char*)reply;
        s.count = length;
        s.mtime = file_time;
        s.image = image;
        s.raster = raster;
        s.finished = true;
        return true;
    } else {
        // A failed transfer is not repeated: the slot is freed, and a take waiting on it sees the
        // empty key and returns null.
        empty_slot(s);
    }
    free(reply);
    delete image;
    free_raster(raster);
    return true;
}

wxThread::ExitCode SpeedThread::Entry()
{
    mutex.Lock();
    while (!stop_request) {
        mutex.Unlock();
        // Sleeps poll_ms in pieces so that a stop is noticed early: 200 ms is four sleeps of 50,
        // and 120 ms would be 50, 50 and 20.
        for (int slept = 0; slept < poll_ms && !stop_request; slept += STOP_CHECK_MS)
            wxMilliSleep(std::min(STOP_CHECK_MS, poll_ms - slept));
        mutex.Lock();
        if (stop_request)
            break;
        // Does at most one job per round, and the first that finds work ends the chain. A download
        // therefore starts only when no decode, raster load or save is ready, and a newly posted
        // decode goes ahead of queued downloads.
        if (!do_decode() && !do_raster() && !do_save())
            do_download();
    }
    handle = nullptr;   // the caller's handle
    mutex.Unlock();
    return 0;
}

void SpeedThread::OnExit()
{
    thread_end_flag_set_at_thread_exit(ended);
}

// The bridges of imaging/bridge_speed_thread.h: no thread, no work.

void speed_thread__request_file(SpeedThread* thread, const char* path, int scale, int kind,
                                const char* copy_path)
{
    if (thread)
        thread->m_request_file(path, scale, kind, copy_path);
}

// Null can mean no thread, no such request, or an image not ready; the caller cannot tell these
// apart.
wxImage* speed_thread__take_image(SpeedThread* thread, const char* path)
{
    return thread ? thread->m_take_image(path) : nullptr;
}

rle_rgb_image* speed_thread__take_raster(SpeedThread* thread, const char* path)
{
    return thread ? thread->m_take_raster(path) : nullptr;
}

void speed_thread__clear_requests(SpeedThread* thread)
{
    if (thread)
        thread->m_clear_requests();
}

void speed_thread__request_save_jpeg(SpeedThread* thread, const wxImage* image, int dpi,
                                     const char* path)
{
    if (thread)
        thread->m_request_save_jpeg(image, dpi, path);
}

void speed_thread__queue_download(SpeedThread* thread, const char* key_url,
                                  const char* source_url, const char* tag,
                                  const char* expected_id, int decode)
{
    if (thread)
        thread->m_queue_download(key_url, source_url, tag, expected_id, decode);
}

unsigned char* speed_thread__take_download(SpeedThread* thread, int cancel_others,
                                           const char* key_url, const char* tag,
                                           char* out_key_url, int key_url_size,
                                           char* out_source_url, int source_url_size,
                                           char* out_tag, int tag_size, char* out_id,
                                           int* out_size, long long* out_mtime,
                                           wxImage** out_image, rle_rgb_image** out_raster,
                                           int* more)
{
    if (!thread) {
        if (more)
            *more = 0;
        if (out_size)
            *out_size = 0;
        if (out_mtime)
            *out_mtime = -1;
        if (out_key_url && key_url_size > 0)
            out_key_url[0] = 0;
        if (out_source_url && source_url_size > 0)
            out_source_url[0] = 0;
        if (out_tag && tag_size > 0)
            out_tag[0] = 0;
        if (out_id)
            out_id[0] = 0;
        return nullptr;
    }
    return thread->m_take_download(cancel_others, key_url, tag, out_key_url, key_url_size,
                                   out_source_url, source_url_size, out_tag, tag_size, out_id,
                                   out_size, out_mtime, out_image, out_raster, more);
}
