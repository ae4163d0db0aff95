// The sheet-image thread: does slow image work ahead of time so that the
// sheet viewer stays responsive. The GUI thread posts requests into the
// thread object and later takes the results, waiting a bounded time when a
// result is still being made. Four kinds of work, in this priority: a JPEG
// decode into a toolkit image (full or half size, optionally writing the
// half-size copy), a sheet file into a colour run image, saving a private
// copy of an image as a JPEG, and up to six downloads by address
// (optionally decoded at once).
//
// One mutex guards every field; the thread holds it only to choose a job,
// copy what it needs and store results. Each post carries a number, and a
// result is stored only when the post it was made for is still there, so
// a request cleared or replaced meanwhile never receives an old answer.
// Files are written beside their target and renamed over it. The thread
// touches no window and no record of the GUI thread.
#pragma once

#include <wx/image.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <string>

class wxFrame;
struct rle_rgb_image;
struct thread_end_flag;

class SpeedThread : public wxThread {
public:
    enum { SLOTS = 6, URL_SIZE = 2048, TAG_SIZE = 5, ID_SIZE = 41 };

    // A detached thread that sets `ended` (which it holds until then) as
    // its last act and sends `version` in its downloads' User-Agent.
    SpeedThread(wxFrame* owner, thread_end_flag* ended, const char* version);

    // The folder of the KDI reader's scratch files.
    static void m_set_data_path(SpeedThread* thread, const wxString& folder);
    // The easy handle (still owned by the caller, used by this thread only)
    // and the trace-log path (copied), which also takes failed downloads.
    static void m_set_connection(SpeedThread* thread, CURL* handle, const char* log_path);

    // Drops the decode, raster and save requests and their results.
    void m_clear_requests();
    // Posts a request of kind 2 (decode `path` at `scale` 1 or 2, writing
    // the half-size copy to `reduced_path` when given) or 1 (load `path`
    // as a colour run image). Other kinds and an empty path do nothing.
    void m_request_file(const char* path, int scale, int kind, const char* reduced_path);
    // Posts saving a deep copy of `image` (when valid) at `path` with `dpi`.
    void m_request_save_jpeg(const wxImage* image, int dpi, const char* path);
    // The decoded image or run image for `path`; waits up to 100 x 100 ms
    // while the thread works on it. Null otherwise. The caller owns it.
    wxImage* m_take_image(const char* path);
    rle_rgb_image* m_take_raster(const char* path);

    // Queues a download in the lowest free slot; dropped when all six are
    // in use. `tag` and `id` may be null.
    void m_queue_download(const char* key, const char* url, const char* tag, const char* id,
                          int decode);
    // Takes a finished download (see imaging/bridge_speed_thread.h for the
    // contract); returns its bytes (malloc'd, caller frees) or null.
    unsigned char* m_take_download(int cancel_others, const char* key, const char* tag,
                                   char* out_key, int key_size, char* out_url, int url_size,
                                   char* out_tag, int tag_size, char* out_id, int* out_size,
                                   long long* out_mtime, wxImage** out_image,
                                   rle_rgb_image** out_raster, int* more);
    // Frees slot `index`; a running download of it stops at its next check.
    void m_cancel_download(int index);
    void m_cancel_all_downloads();

    // Asks the thread to end: a running download stops within about a
    // second. The caller must not touch the object afterwards.
    void m_request_stop();

    // How long the thread sleeps between looks, in milliseconds, and how
    // many 100 ms steps a take of a download waits (tests shorten them).
    int poll_ms = 200;
    int download_wait_steps = 600;

protected:
    ExitCode Entry() override;
    // Has the ended flag set once the thread is gone. The toolkit calls it
    // after Entry, once it counts the thread as being deleted, and then
    // deletes the object and its own mutexes on this thread: the flag comes
    // after that (at the thread's exit), so a program that sees it neither
    // ends nor makes the next thread while this one still locks or frees
    // the toolkit's mutexes.
    void OnExit() override;

private:
    struct slot {
        char key[URL_SIZE];
        char url[URL_SIZE];
        char tag[TAG_SIZE];
        char id[ID_SIZE];
        unsigned char* bytes;      // malloc'd finished reply, or null
        int32_t count;
        int64_t mtime;
        wxImage* image;
        rle_rgb_image* raster;
        bool finished;
        bool cancel;
        int decode;
        uint64_t post;             // number of the post that filled the slot
    };

    void free_slot_results(slot& s);
    void empty_slot(slot& s);
    bool slot_in_use(const slot& s) const { return s.key[0] && !s.cancel; }
    void cancel_locked(int index);
    unsigned char* take_slot_locked(int index, char* out_key, int key_size, char* out_url,
                                    int url_size, char* out_tag, int tag_size, char* out_id,
                                    int* out_size, long long* out_mtime, wxImage** out_image,
                                    rle_rgb_image** out_raster);
    bool do_decode();
    bool do_raster();
    bool do_save();
    bool do_download();
    static int download_abort(void* data, int slot_index);
    friend int speed_download_progress(void* data, int slot_index);

    wxMutex mutex;
    wxFrame* owner;
    thread_end_flag* ended;
    std::string version;
    std::atomic<bool> stop_request{false};
    uint64_t next_post = 1;

    // under mutex
    std::string data_path;
    CURL* handle = nullptr;
    std::string log_path;
    std::string decode_path, reduced_path;
    int decode_scale = 0;
    uint64_t decode_post = 0;
    wxImage* decoded = nullptr;
    bool decode_busy = false;
    std::string raster_path;
    uint64_t raster_post = 0;
    rle_rgb_image* raster_result = nullptr;
    bool raster_busy = false;
    wxImage* save_image = nullptr;
    std::string save_path;
    int save_dpi = 0;
    slot slots[SLOTS];
    int current_slot = -1;
    uint64_t current_post = 0;    // post number of the download in progress
};

// The abort hook of a download: the slot's cancel flag or the stop request.
int speed_download_progress(void* data, int slot_index);
