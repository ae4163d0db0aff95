// The HTTP client: every HTTP and HTTPS exchange of the program goes
// through curl_http on a long-lived libcurl easy handle made by
// curl_http_new_handle. It knows nothing of the server protocol.
//
// A handle carries one transfer at a time and belongs to one thread: the
// GUI thread uses the handle of session_info, each background thread that
// sends requests its own. libcurl's global set-up and clean-up belong to
// start-up and closing.
#pragma once

#include <curl/curl.h>

#include <cstdint>

// Asked from time to time during a download whether to stop it; returns
// non-zero to stop. `argument` is the caller's (a thread passes its slot).
typedef int (*http_abort_hook)(void* data, int argument);
// Told the received share of a download: the expected size in thousands
// of bytes and the percent received.
typedef void (*http_percent_hook)(void* data, int total_kb, int percent);

// The target of the write callback, one per request, zeroed before it.
struct http_reply_buffer {
    int32_t length;          // bytes received (in memory) or appended (to the file)
    int32_t capacity;        // room of `data`, in bytes, not counting its NUL
    int32_t check_cancel;    // let the GUI run and honour a cancel at every chunk
    char* data;              // the reply, always followed by a NUL; null until the first chunk
    const char* target_path; // when set, chunks are appended to this file instead
};

// The state of the transfer-progress callback, one per request.
struct http_progress_hooks {
    http_percent_hook percent_hook; // null = no percent reports
    void* percent_data;
    int32_t last_percent_a;         // last percent reported; both copies always equal
    int32_t last_percent_b;
    int32_t last_consulted;         // bytes received when the abort hook was last asked
    http_abort_hook abort_hook;     // null = never asked
    void* abort_data;
    int32_t abort_argument;
    int64_t last_asked_ms;          // steady clock of the last ask; 0 before the first call
};

// A new easy handle that verifies HTTPS peers (certificate and host name)
// against the CA bundle at `ca_bundle_path` and caches DNS answers for 600
// seconds, for its whole life. Null when libcurl cannot make one. The owner
// frees it with curl_easy_cleanup.
CURL* curl_http_new_handle(const char* ca_bundle_path);

// Sends one request on `handle`: a GET, or a POST of `body` (`body_size`
// bytes, labelled "Content-Type: text/xml") when a body is given.
//
// `url` is the full address; blanks and '#' in it are sent as %20 and %23,
// nothing else is escaped (callers encode their values). `timeout` limits
// the whole transfer, in seconds. *length_out and *status_out are set to 0
// at once, then to the reply length and HTTP status. `file_time_out`
// (optional) gets the remote file time in seconds since 1970, -1 when the
// server sent none. With `if_modified_since` above 0 the request carries an
// If-Modified-Since header for that time. With both `user_name` and
// `password`, HTTP basic authentication is sent, but only over https:// or
// to a loopback address; otherwise the request is refused unsent.
// `check_cancel` (GUI thread only) lets the GUI run at every chunk and stops
// on a cancel. `result_out` (optional) gets libcurl's result. The hooks
// report progress of a GET. With `target_file`, the reply is written to that
// file (created or emptied first) instead of memory. Failure lines go to
// the `error_log` file when given. `version` goes into the User-Agent.
//
// Reply data counts only with HTTP status 200, or 304 for a request with
// If-Modified-Since; any other status is a failed request: null, length 0,
// the status in *status_out, and a target file emptied. A transfer that
// fails (time-out, dropped connection, cancel) also leaves the target file
// empty: never the part that arrived.
//
// Returns the reply as a new heap buffer of *length_out bytes followed by a
// NUL, which the caller frees with free(); null on failure, when no byte
// arrived, or always when a target file was given (then *length_out is the
// number of bytes written).
char* curl_http(CURL* handle, const char* url, const char* body, int body_size, int timeout,
                int* length_out, int* status_out, int64_t* file_time_out,
                int64_t if_modified_since, const char* user_name, const char* password,
                int check_cancel, int* result_out, http_abort_hook abort_hook, void* abort_data,
                int abort_argument, http_percent_hook percent_hook, void* percent_data,
                const char* target_file, const char* error_log, const char* version);

// The bytes of body that answered the calling thread's last request
// through curl_http or curl_http_post_file, whatever its HTTP status: an
// error page counts, though the call gave it back as no data. 0 when that
// answer carried no body or no answer came (nothing sent, no connection, a
// time-out, a dropped transfer, a cancel). Tells a server that answered
// from one that sent a status line alone.
int curl_http_last_body_bytes();

// Sends the file at `path` as the body of a POST, as curl_http does with
// the file's bytes as `body` (no file time, condition, cancel check or
// hooks of its own; a hook registered on the handle is asked). The body is
// read from the file while it is sent, never held whole in memory, and
// read again from its start when libcurl sends the request once more.
// Null, nothing sent, when the file cannot be opened, is empty or is 2 GiB
// or larger; otherwise returns as curl_http.
char* curl_http_post_file(CURL* handle, const char* url, const char* path, int timeout,
                          int* length_out, int* status_out, const char* user_name,
                          const char* password, const char* error_log, const char* version);

// Gives every later request on `handle` that names no abort hook of its
// own `hook` (with `data` and argument 0), uploads included; null removes
// it. A background thread registers its stop check this way, so that even
// the requests of the verbs it calls end within about a second of a stop,
// and a transfer on such a handle fails once less than 1 byte a second
// has moved for 30 seconds.
void curl_http_set_handle_abort(CURL* handle, http_abort_hook hook, void* data);

// libcurl's write callback of curl_http: appends one chunk to the reply
// buffer `reply`. Returns the bytes taken; anything else stops the transfer.
size_t curl_http_write(char* chunk, size_t size, size_t count, void* reply);

// libcurl's transfer-information callback of curl_http, with the expected
// and received download totals. Asks the abort hook after each further
// 20,000 downloaded bytes and at least once a second; non-zero aborts the
// transfer.
int curl_http_progress(void* hooks, curl_off_t download_total, curl_off_t download_now,
                       curl_off_t upload_total, curl_off_t upload_now);

// True when `url` is an http:// or https:// address whose host is a
// loopback address (127.0.0.0/8, ::1 or "localhost").
bool curl_http_is_loopback(const char* url);

// True when `origin` may receive the program's requests: an https://
// origin, or an http:// one on this machine (tests). False when empty.
bool curl_http_origin_usable(const char* origin);
