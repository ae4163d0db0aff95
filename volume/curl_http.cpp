// The HTTP client on libcurl: one request per call on the caller's easy
// handle, the reply in memory or appended to a file, with the write and
// progress callbacks. Every request sets each option it relies on, because
// a handle keeps the options of the request before.
#include "volume/curl_http.h"

#include "core/bridge_yield_check_cancel.h"
#include "core/util_string.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int LOG_LINE_SIZE = 1000;
const int LONGEST_LOGGED_URL = 949;
const int ABORT_HOOK_STEP = 20000;
const int ABORT_HOOK_INTERVAL_MS = 1000;
// A transfer of a handle with a registered abort hook fails below this
// many bytes a second sustained for this many seconds.
const long LOW_SPEED_BYTES = 1;
const long LOW_SPEED_SECONDS = 30;

struct registered_abort {
    http_abort_hook hook;
    void* data;
};
std::mutex abort_lock;
std::unordered_map<CURL*, registered_abort> handle_aborts;

bool registered_abort_of(CURL* handle, registered_abort* found)
{
    std::lock_guard<std::mutex> guard(abort_lock);
    auto it = handle_aborts.find(handle);
    if (it == handle_aborts.end())
        return false;
    *found = it->second;
    return true;
}

int64_t steady_ms()
{
    return (int64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The body bytes of the calling thread's last answer (curl_http_last_body_bytes).
thread_local int32_t last_body_bytes = 0;

// A handle must never carry two transfers at once: that is a handle shared
// between threads, which corrupts both transfers.
std::mutex busy_lock;
std::unordered_set<CURL*> busy_handles;

struct handle_in_use {
    CURL* handle;
    explicit handle_in_use(CURL* h) : handle(h)
    {
        std::lock_guard<std::mutex> guard(busy_lock);
        bool inserted = busy_handles.insert(handle).second;
        assert(inserted && "an easy handle is used by two threads");
        (void)inserted;
    }
    ~handle_in_use()
    {
        std::lock_guard<std::mutex> guard(busy_lock);
        busy_handles.erase(handle);
    }
};

// Blanks and '#' become %20 and %23; every other byte is copied.
char* escape_address(const char* url)
{
    size_t length = strlen(url);
    char* escaped = (char*)malloc(3 * length + 1);
    if (!escaped)
        return nullptr;
    char* out = escaped;
    for (const char* p = url; *p; p++) {
        if (*p == ' ') {
            memcpy(out, "%20", 3);
            out += 3;
        } else if (*p == '#') {
            memcpy(out, "%23", 3);
            out += 3;
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
    return escaped;
}

// Appends "<format with url>" and a line feed to the error log, when there
// is one and the address is short enough to be worth logging.
void log_failure(const char* error_log, const char* format, const char* url)
{
    if (!error_log || !*error_log || strlen(url) > (size_t)LONGEST_LOGGED_URL)
        return;
    char line[LOG_LINE_SIZE];
    snprintf(line, sizeof line, format, url);
    FILE* file = fopen(error_log, "ab");
    if (!file)
        return;
    fputs(line, file);
    fputc('\n', file);
    fclose(file);
}

// "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT" in English whatever the
// locale. 0 when the time has no calendar form.
int format_if_modified_since(int64_t when, char* header, int size)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = (time_t)when;
    struct tm utc;
    if (!gmtime_r(&t, &utc) || utc.tm_wday < 0 || utc.tm_wday > 6 || utc.tm_mon < 0 ||
        utc.tm_mon > 11)
        return 0;
    snprintf(header, size, "If-Modified-Since: %s, %02d %s %04d %02d:%02d:%02d GMT",
             days[utc.tm_wday], utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour,
             utc.tm_min, utc.tm_sec);
    return 1;
}

bool starts_with_nocase(const char* text, const char* prefix)
{
    for (; *prefix; text++, prefix++) {
        char c = *text;
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != *prefix)
            return false;
    }
    return true;
}

// Credentials may travel only encrypted, or to this machine.
bool credentials_allowed(const char* url)
{
    return starts_with_nocase(url, "https://") || curl_http_is_loopback(url);
}

// Creates the target file empty, or empties it. 1, or 0 when it cannot.
int empty_file(const char* path)
{
    FILE* file = fopen(path, "wb");
    if (!file)
        return 0;
    return fclose(file) == 0;
}

} // namespace

bool curl_http_is_loopback(const char* url)
{
    if (!url)
        return false;
    const char* host;
    if (starts_with_nocase(url, "http://"))
        host = url + 7;
    else if (starts_with_nocase(url, "https://"))
        host = url + 8;
    else
        return false;
    // The authority ends at the path, query or fragment; user information
    // before '@' is not the host.
    size_t authority_length = strcspn(host, "/?#");
    const char* at = (const char*)memchr(host, '@', authority_length);
    if (at) {
        authority_length -= (size_t)(at + 1 - host);
        host = at + 1;
    }
    char name[256];
    if (authority_length >= sizeof name)
        return false;
    memcpy(name, host, authority_length);
    name[authority_length] = 0;
    if (name[0] == '[') {
        char* close = strchr(name, ']');
        if (!close)
            return false;
        *close = 0;
        return strcmp(name + 1, "::1") == 0;
    }
    char* colon = strchr(name, ':');
    if (colon)
        *colon = 0;
    util_to_lower(name);
    if (strcmp(name, "localhost") == 0)
        return true;
    // 127.0.0.0/8 written as four decimal parts.
    if (strncmp(name, "127.", 4) != 0)
        return false;
    int parts = 0;
    for (const char* p = name; *p;) {
        int digits = 0, value = 0;
        while (*p >= '0' && *p <= '9' && digits < 4) {
            value = value * 10 + (*p - '0');
            p++;
            digits++;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        parts++;
        if (*p == '.')
            p++;
        else if (*p)
            return false;
    }
    return parts == 4;
}

bool curl_http_origin_usable(const char* origin)
{
    if (!origin || !*origin)
        return false;
    return starts_with_nocase(origin, "https://") || curl_http_is_loopback(origin);
}

CURL* curl_http_new_handle(const char* ca_bundle_path)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return nullptr;
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, 600L);
    curl_easy_setopt(handle, CURLOPT_CAINFO, ca_bundle_path);
    // Peers are always verified; these are libcurl's defaults, stated so
    // that no later change can switch them off unnoticed.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Time-outs without signals, so that threads may each send requests.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    return handle;
}

void curl_http_set_handle_abort(CURL* handle, http_abort_hook hook, void* data)
{
    if (!handle)
        return;
    std::lock_guard<std::mutex> guard(abort_lock);
    if (hook)
        handle_aborts[handle] = registered_abort{hook, data};
    else
        handle_aborts.erase(handle);
}

size_t curl_http_write(char* chunk, size_t size, size_t count, void* reply_pointer)
{
    http_reply_buffer* reply = (http_reply_buffer*)reply_pointer;
    if (!reply)
        return 0;
    if (reply->check_cancel && yield_check_cancel())
        return 0;
    size_t chunk_size = size * count;
    if (chunk_size == 0)
        return 0;
    // Lengths are 32-bit: a reply that would outgrow them stops here.
    if (chunk_size > (size_t)(INT32_MAX / 2) - 1 ||
        (size_t)reply->length + chunk_size > (size_t)(INT32_MAX / 2) - 1)
        return 0;
    int n = (int)chunk_size;

    if (reply->target_path) {
        FILE* file = fopen(reply->target_path, "ab");
        if (!file)
            return 0;
        reply->length += n;
        size_t written = fwrite(chunk, 1, chunk_size, file);
        fclose(file);
        return written;
    }

    if (!reply->data) {
        int capacity = 2 * n > 16384 ? 2 * n : 16384;
        reply->data = (char*)malloc((size_t)capacity + 1);
        if (!reply->data) {
            reply->length = 0;
            reply->capacity = 0;
            return 0;
        }
        reply->capacity = capacity;
        memcpy(reply->data, chunk, chunk_size);
        reply->length = n;
        reply->data[n] = 0;
        return chunk_size;
    }

    if (reply->capacity < reply->length + n + 1) {
        int capacity = 2 * (reply->length + n);
        char* grown = (char*)malloc((size_t)capacity);
        if (!grown)
            return 0;
        memcpy(grown, reply->data, (size_t)reply->length);
        free(reply->data);
        reply->data = grown;
        reply->capacity = capacity;
    }
    memcpy(reply->data + reply->length, chunk, chunk_size);
    reply->length += n;
    reply->data[reply->length] = 0;
    return chunk_size;
}

int curl_http_progress(void* hooks_pointer, curl_off_t download_total, curl_off_t download_now,
                       curl_off_t upload_total, curl_off_t upload_now)
{
    http_progress_hooks* hooks = (http_progress_hooks*)hooks_pointer;
    if (!hooks)
        return 0;
    if (hooks->abort_hook) {
        bool ask = false;
        if (download_now - hooks->last_consulted > ABORT_HOOK_STEP) {
            hooks->last_consulted = (int32_t)download_now;
            ask = true;
        }
        int64_t now = steady_ms();
        if (hooks->last_asked_ms == 0)
            hooks->last_asked_ms = now;
        else if (now - hooks->last_asked_ms >= ABORT_HOOK_INTERVAL_MS)
            ask = true;
        if (ask) {
            hooks->last_asked_ms = now;
            if (hooks->abort_hook(hooks->abort_data, hooks->abort_argument))
                return 1;
        }
    }
    if (hooks->percent_hook && download_total != 0 && download_now != 0) {
        int percent = (int)((double)download_now / (double)download_total * 100.0);
        if (percent != hooks->last_percent_a && percent != hooks->last_percent_b) {
            hooks->last_percent_a = percent;
            hooks->last_percent_b = percent;
            hooks->percent_hook(hooks->percent_data, (int)(download_total / 1000), percent);
        }
    }
    return 0;
}

namespace {

// A request body read from an open file while it is sent.
struct file_body {
    int fd;
    long long size;
    long long at; // the next byte to send
};

// libcurl's read callback for a file body: the next bytes of the file,
// 0 at its end, or an abort when the file cannot be read or ends early.
size_t read_file_body(char* buffer, size_t size, size_t count, void* data)
{
    file_body* body = (file_body*)data;
    long long want = (long long)(size * count);
    if (want > body->size - body->at)
        want = body->size - body->at;
    if (want <= 0)
        return 0;
    for (;;) {
        ssize_t got = pread(body->fd, buffer, (size_t)want, (off_t)body->at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return CURL_READFUNC_ABORT;
        body->at += got;
        return (size_t)got;
    }
}

// libcurl's seek callback for a file body: a request sent again (on a
// fresh connection) starts from the beginning.
int seek_file_body(void* data, curl_off_t offset, int origin)
{
    file_body* body = (file_body*)data;
    if (origin != SEEK_SET || offset < 0 || offset > body->size)
        return CURL_SEEKFUNC_CANTSEEK;
    body->at = offset;
    return CURL_SEEKFUNC_OK;
}

// curl_http with, when `file` is given, the POST body read from it.
char* http_request(CURL* handle, const char* url, const char* body, int body_size, file_body* file,
                   int timeout, int* length_out, int* status_out, int64_t* file_time_out,
                   int64_t if_modified_since, const char* user_name, const char* password,
                   int check_cancel, int* result_out, http_abort_hook abort_hook, void* abort_data,
                   int abort_argument, http_percent_hook percent_hook, void* percent_data,
                   const char* target_file, const char* error_log, const char* version)
{
    last_body_bytes = 0;
    if (!handle || !length_out || !status_out)
        return nullptr;
    const bool posting = body || file;
    *length_out = 0;
    *status_out = 0;
    if (!url)
        return nullptr;
    handle_in_use in_use(handle);

    registered_abort registered;
    bool handle_hooked = registered_abort_of(handle, &registered);
    if (!abort_hook && handle_hooked) {
        abort_hook = registered.hook;
        abort_data = registered.data;
        abort_argument = 0;
    }
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, handle_hooked ? LOW_SPEED_BYTES : 0L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, handle_hooked ? LOW_SPEED_SECONDS : 0L);

    // Percentages are reported for downloads only; the abort hook is asked
    // during uploads too.
    http_progress_hooks hooks;
    memset(&hooks, 0, sizeof hooks);
    if (abort_hook || (!posting && percent_hook)) {
        hooks.percent_hook = posting ? nullptr : percent_hook;
        hooks.percent_data = hooks.percent_hook ? percent_data : nullptr;
        hooks.abort_hook = abort_hook;
        hooks.abort_data = abort_hook ? abort_data : nullptr;
        hooks.abort_argument = abort_hook ? abort_argument : 0;
        // The first call asks at once: a stop that came before the transfer
        // started must not wait a second.
        hooks.last_asked_ms = steady_ms() - ABORT_HOOK_INTERVAL_MS;
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, curl_http_progress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &hooks);
    } else {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, nullptr);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
    }

    char* escaped = escape_address(url);
    if (!escaped)
        return nullptr;

    if (user_name && password) {
        if (!credentials_allowed(escaped)) {
            log_failure(error_log, "Refused to send a password over plain http: %s", url);
            free(escaped);
            return nullptr;
        }
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, (long)CURLAUTH_BASIC);
        curl_easy_setopt(handle, CURLOPT_USERNAME, user_name);
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password);
    } else {
        curl_easy_setopt(handle, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(handle, CURLOPT_PASSWORD, nullptr);
    }

    curl_easy_setopt(handle, CURLOPT_TIMEOUT, (long)timeout);

    char user_agent[50];
    snprintf(user_agent, sizeof user_agent, "User-Agent: Kendavor/%s", version ? version : "");
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, user_agent);
    headers = curl_slist_append(headers, "Accept: */*");
    char modified_since[80];
    if (if_modified_since > 0 &&
        format_if_modified_since(if_modified_since, modified_since, sizeof modified_since))
        headers = curl_slist_append(headers, modified_since);
    if (posting) {
        headers = curl_slist_append(headers, "Expect:");
        headers = curl_slist_append(headers, "Content-Type: text/xml");
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        if (file) {
            // No fields: the read callback gives the body, its length
            // stated up front as for a body in memory.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)file->size);
        } else {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, (long)body_size);
        }
    } else {
        headers = curl_slist_append(headers, "Content-Type:");
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(handle, CURLOPT_POST, 0L);
        // No-body then GET leaves a plain GET whatever the request before.
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    if (!headers) {
        free(escaped);
        return nullptr;
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_FILETIME, 1L);

    http_reply_buffer reply;
    memset(&reply, 0, sizeof reply);
    reply.check_cancel = check_cancel ? 1 : 0;
    reply.target_path = target_file;
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, curl_http_write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);

    if (target_file && !empty_file(target_file)) {
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        free(escaped);
        return nullptr;
    }

    if (file) {
        // Set only now, past every early return: the handle must never be
        // left pointing at this call's file.
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, read_file_body);
        curl_easy_setopt(handle, CURLOPT_READDATA, file);
        curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, seek_file_body);
        curl_easy_setopt(handle, CURLOPT_SEEKDATA, file);
    }
    curl_easy_setopt(handle, CURLOPT_URL, escaped);
    CURLcode result = curl_easy_perform(handle);
    if (result_out)
        *result_out = (int)result;
    // The handle must not keep pointers into this call's memory.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
    if (body)
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
    if (file) {
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, nullptr);
        curl_easy_setopt(handle, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, nullptr);
        curl_easy_setopt(handle, CURLOPT_SEEKDATA, nullptr);
    }
    curl_slist_free_all(headers);

    if (result != CURLE_OK) {
        // A time-out or a dropped transfer: the bytes that came are no reply.
        free(escaped);
        free(reply.data);
        if (target_file)
            empty_file(target_file);
        *length_out = 0;
        return nullptr;
    }

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    *status_out = (int)status;
    // Set after the transfer: a request sent from inside it (the GUI runs
    // while a cancellable one waits) must not leave its own count.
    last_body_bytes = reply.length;
    if (file_time_out) {
        curl_off_t file_time = -1;
        if (curl_easy_getinfo(handle, CURLINFO_FILETIME_T, &file_time) != CURLE_OK)
            file_time = -1;
        *file_time_out = (int64_t)file_time;
    }

    if (status == 0)
        log_failure(error_log, "Connection failed: %s", url);
    else if (reply.length == 0)
        log_failure(error_log, "Zero bytes receievd: %s", url);
    free(escaped);

    // Only a 200 (or a 304 to a conditional request) carries the reply the
    // caller asked for; an error page, a redirect or a refusal is no data.
    bool accepted = status == 200 || (status == 304 && if_modified_since > 0);
    if (!accepted) {
        if (status != 0 && status != 404) {
            char format[64];
            snprintf(format, sizeof format, "HTTP status %ld, reply refused: %%s", status);
            log_failure(error_log, format, url);
        }
        free(reply.data);
        if (target_file)
            empty_file(target_file);
        *length_out = 0;
        return nullptr;
    }
    *length_out = reply.length;
    return reply.data;
}

} // namespace

char* curl_http(CURL* handle, const char* url, const char* body, int body_size, int timeout,
                int* length_out, int* status_out, int64_t* file_time_out,
                int64_t if_modified_since, const char* user_name, const char* password,
                int check_cancel, int* result_out, http_abort_hook abort_hook, void* abort_data,
                int abort_argument, http_percent_hook percent_hook, void* percent_data,
                const char* target_file, const char* error_log, const char* version)
{
    return http_request(handle, url, body, body_size, nullptr, timeout, length_out, status_out,
                        file_time_out, if_modified_since, user_name, password, check_cancel,
                        result_out, abort_hook, abort_data, abort_argument, percent_hook,
                        percent_data, target_file, error_log, version);
}

int curl_http_last_body_bytes()
{
    return last_body_bytes;
}

char* curl_http_post_file(CURL* handle, const char* url, const char* path, int timeout,
                          int* length_out, int* status_out, const char* user_name,
                          const char* password, const char* error_log, const char* version)
{
    last_body_bytes = 0;
    if (length_out)
        *length_out = 0;
    if (status_out)
        *status_out = 0;
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return nullptr;
    struct stat facts;
    char* reply = nullptr;
    if (fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0 &&
        facts.st_size < INT32_MAX) {
        file_body file = {fd, (long long)facts.st_size, 0};
        reply = http_request(handle, url, nullptr, 0, &file, timeout, length_out, status_out,
                             nullptr, 0, user_name, password, 0, nullptr, nullptr, nullptr, 0,
                             nullptr, nullptr, nullptr, error_log, version);
    }
    close(fd);
    return reply;
}
