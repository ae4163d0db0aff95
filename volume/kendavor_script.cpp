// The request function of the project server's protocol: builds the
// address, sends it with curl_http, and reads the three reply forms (flat
// tag replies, SHA-1-checked file replies and "304 Not Modified").
#include "volume/kendavor_script.h"

#include "core/bridge_message_box.h"
#include "core/platform_os_version.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_reply_tags.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/url_encode.h"
#include "volume/curl_http.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const char* const SOURCE = "kendavor_script";
const int LONG_TIMEOUT = 10000;
const int SHORT_TIMEOUT = 12;
const int FILE_HEADER_SIZE = 41;
const char NOT_MODIFIED[] = "304 Not Modified\n";
const int NOT_MODIFIED_SIZE = sizeof NOT_MODIFIED - 1;

char success_marker;

long long now_seconds()
{
    return (long long)time(nullptr);
}

bool has_account(const request_context* context)
{
    return context->user_name && *context->user_name && context->password &&
           *context->password;
}

// Appends `text` percent-encoded. 0 when memory ran out.
int append_encoded(std::string* address, const char* text)
{
    char* encoded = url_encode(text);
    if (!encoded)
        return 0;
    address->append(encoded);
    free(encoded);
    return 1;
}

// The whole address of a request (without existing_sha1). It is built
// without a length limit, so a long query is never sent cut. 0 when memory
// ran out.
int build_address(const request_context* context, const char* query, std::string* address)
{
    address->assign(context->server_origin);
    address->append(has_account(context) ? "/account/kendavor.php?" : "/kds/kendavor.php?");
    address->append(query);
    address->append("&kd_version=");
    if (!append_encoded(address, context->version))
        return 0;
    address->append("&protocol_ver=1&kendavor-platform=linux");
    address->append("&os_ver=");
    char os_version[11];
    get_windows_version(os_version, sizeof os_version);
    if (!append_encoded(address, os_version))
        return 0;
    char time_diff[32];
    snprintf(time_diff, sizeof time_diff, "&time_diff=%d", context->time_diff);
    address->append(time_diff);
    return 1;
}

void show_info(wxWindow* parent, const char* message, const char* caption)
{
    if (parent)
        MessageBox_replace(message, caption, MB_OK | MB_ICON_INFORMATION, parent);
}

void trace(const request_context* context, int line, int level, const char* message,
           const char* extra = nullptr)
{
    report__log(context->log_path, SOURCE, line, level, message, extra);
}

// True when the reply has the form of a file reply: 40 hexadecimal digits
// (the contents' SHA-1; their case is checked with the digest) and the
// header's 41st byte, then the contents, which may be none. An error or any
// other reply does not start so, whatever its length.
bool is_file_reply(const char* reply, int reply_length)
{
    if (reply_length < FILE_HEADER_SIZE)
        return false;
    for (int i = 0; i < 40; i++)
        if (!isxdigit((unsigned char)reply[i]))
            return false;
    return true;
}

// Puts `length` bytes of `contents` in place of the file at `path`, whole
// or not at all; no bytes make it an empty file (an emptied list).
bool replace_contents(const char* path, const char* contents, int length)
{
    if (length > 0)
        return util_write_file(path, length, contents) == length;
    util_replacement file;
    return util_replace_open(path, 0666, &file) && util_replace_finish(&file, path, 1);
}

// Reads a file reply: checks its SHA-1 header and only then puts the
// contents in place of the file at `result_path`. `previous` holds the
// present contents read for keep (taken over here).
char* read_file_reply(const request_context* context, const char* query, char* reply,
                      int reply_length, int* length_out, const char* result_path, int keep,
                      char* previous, int previous_length, int verbose)
{
    if (verbose)
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script");
    if (!is_file_reply(reply, reply_length)) {
        if (reply_length == NOT_MODIFIED_SIZE && memcmp(reply, NOT_MODIFIED, NOT_MODIFIED_SIZE) == 0) {
            *length_out = 0;
            free(reply);
            trace(context, __LINE__, REPORT_DETAIL, "kendavor_script, using previous, got 304");
            if (!keep)
                return kendavor_script_success;
            if (!previous)
                return nullptr;
            *length_out = previous_length;
            return previous;
        }
        *length_out = 0;
        free(reply);
        free(previous);
        if (!strstr(query, "%20"))
            trace(context, __LINE__, REPORT_DETAIL, "error retreiving file:", query);
        printf("error retreiving file\n");
        return nullptr;
    }

    free(previous);
    if (verbose)
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script");
    char expected[FILE_HEADER_SIZE];
    memcpy(expected, reply, 40);
    expected[40] = 0;
    const char* contents = reply + FILE_HEADER_SIZE;
    int contents_length = reply_length - FILE_HEADER_SIZE;

    // The contents are checked before they go anywhere near the file: a
    // damaged reply must never replace good local work.
    char received[41];
    util_sha1_hex(contents, (uint32_t)contents_length, received);
    if (strcmp(received, expected) != 0) {
        trace(context, __LINE__, REPORT_TRACE, "error: sha1_new =", received);
        trace(context, __LINE__, REPORT_TRACE, "  sha1_passed = ", expected);
        trace(context, __LINE__, REPORT_TRACE, "  result_path = ", result_path);
        char count[40];
        snprintf(count, sizeof count, "%d", contents_length);
        trace(context, __LINE__, REPORT_TRACE, "  bytes_read = ", count);
        report__issue(context, "error. kendavor_script:298", 0, 0);
        free(reply);
        *length_out = 0;
        return nullptr;
    }

    if (verbose)
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script");
    // Written beside the target and renamed over it, so the file is either
    // the old one or the whole new one.
    if (!replace_contents(result_path, contents, contents_length)) {
        *length_out = 0;
        free(reply);
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script, error creating file");
        return nullptr;
    }

    char* result = kendavor_script_success;
    if (keep) {
        result = (char*)malloc((size_t)contents_length + 1);
        if (result) {
            memcpy(result, contents, (size_t)contents_length);
            result[contents_length] = 0;
            *length_out = contents_length;
        }
    }
    free(reply);
    trace(context, __LINE__, REPORT_DETAIL, "got server file");
    return result;
}

char* read_tag_reply(const request_context* context, char* reply, int reply_length,
                     int* length_out, int return_errors, wxWindow* parent, int verbose)
{
    if (verbose)
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script");
    char tag[31];
    char value[1001];
    int position = 0;
    if (!util_next_tag_value(reply, &position, reply_length, tag, sizeof tag, value,
                             sizeof value)) {
        show_info(parent, "Error parsing server reply", "Kendavor New Document");
        *length_out = 0;
        free(reply);
        return nullptr;
    }
    if (verbose)
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script");
    if (strcmp(tag, "error") == 0) {
        if (return_errors) {
            *length_out = reply_length;
            return reply;
        }
        show_info(parent, value, "Server Message");
        *length_out = 0;
        free(reply);
        return nullptr;
    }
    trace(context, __LINE__, REPORT_DETAIL, "kendavor_script, normal return");
    *length_out = reply_length;
    return reply;
}

// The request of kendavor_script. With `absent` (file requests only), a
// server that answers it holds no such file (HTTP 404, or a reply without a
// byte) sets it to 1 and returns null without a message: for such a file
// that is an answer, not a failure to reach the server.
char* send_request(const request_context* context, const char* query, const char* body,
                   int body_size, int* length_out, const char* result_path, int keep,
                   int return_errors, int short_timeout, wxWindow* parent, int verbose,
                   int* absent)
{
    if (!length_out)
        return nullptr;
    *length_out = 0;
    if (absent)
        *absent = 0;
    if (!context || !query)
        return nullptr;
    trace(context, __LINE__, REPORT_DETAIL, "server comm:", query);

    std::string address;
    if (!build_address(context, query, &address))
        return nullptr;

    char* previous = nullptr;
    int previous_length = 0;
    if (result_path) {
        trace(context, __LINE__, REPORT_DETAIL, "result_path:", result_path);
        char present_sha1[41] = "";
        if (keep) {
            previous = util_read_file(result_path, &previous_length);
            if (previous)
                util_sha1_hex(previous, (uint32_t)previous_length, present_sha1);
        } else if (util_sha1_file_hex(result_path, present_sha1) <= 0) {
            present_sha1[0] = 0;
        }
        if (present_sha1[0]) {
            address.append("&existing_sha1=");
            address.append(present_sha1);
        }
    }

    if (verbose)
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script, calling curl_http");
    char line[120];
    snprintf(line, sizeof line, "using curl, handle = %p, time = %lld", (void*)context->curl,
             now_seconds());
    trace(context, __LINE__, REPORT_DETAIL, line);

    int reply_length = 0;
    int status = 0;
    int result = 0;
    char* reply = nullptr;
    // Requests go only to an origin that is encrypted or on this machine.
    if (curl_http_origin_usable(context->server_origin)) {
        reply = curl_http(context->curl, address.c_str(), body, body ? body_size : 0,
                          short_timeout ? SHORT_TIMEOUT : LONG_TIMEOUT, &reply_length, &status,
                          nullptr, 0, context->user_name, context->password, 0, &result, nullptr,
                          nullptr, 0, nullptr, nullptr, nullptr, context->log_path,
                          context->version);
    } else {
        result = CURLE_URL_MALFORMAT;
    }

    if (verbose) {
        snprintf(line, sizeof line, "kendavor_script, back from curl_http, rc = %d", result);
        trace(context, __LINE__, REPORT_TRACE, line);
    }
    snprintf(line, sizeof line, "time = %lld", now_seconds());
    trace(context, __LINE__, REPORT_DETAIL, line);
    if (result != CURLE_OK) {
        snprintf(line, sizeof line, "back from curl_http, rc = %d", result);
        trace(context, __LINE__, REPORT_DETAIL, line);
    }

    if (!reply || reply_length <= 0) {
        if (absent && result_path &&
            (status == 404 || (status == 200 && result == CURLE_OK))) {
            trace(context, __LINE__, REPORT_TRACE, "kendavor_script, the server holds no such file:",
                  query);
            free(reply);
            free(previous);
            *absent = 1;
            return nullptr;
        }
        if (!strstr(query, "%20")) {
            char counts[80];
            snprintf(counts, sizeof counts, " bytes_read = %d, time = %lld", reply_length,
                     now_seconds());
            std::string extra = address + counts;
            trace(context, __LINE__, REPORT_TRACE,
                  "error communicating with server (kds), url =", extra.c_str());
        }
        show_info(parent, "Unable to connect to Kendavor Server", "Kendavor");
        *length_out = 0;
        free(reply);
        free(previous);
        trace(context, __LINE__, REPORT_TRACE, "kendavor_script, buffer null, return null");
        return nullptr;
    }

    if (result_path)
        return read_file_reply(context, query, reply, reply_length, length_out, result_path,
                               keep, previous, previous_length, verbose);
    return read_tag_reply(context, reply, reply_length, length_out, return_errors, parent,
                          verbose);
}

} // namespace

char* const kendavor_script_success = &success_marker;

char* kendavor_script(const request_context* context, const char* query, const char* body,
                      int body_size, int* length_out, const char* result_path, int keep,
                      int return_errors, int short_timeout, wxWindow* parent, int verbose)
{
    return send_request(context, query, body, body_size, length_out, result_path, keep,
                        return_errors, short_timeout, parent, verbose, nullptr);
}

int kendavor_script_file_if_held(const request_context* context, const char* query,
                                 const char* result_path, wxWindow* parent)
{
    if (!result_path || !*result_path)
        return 0;
    int length = 0;
    int absent = 0;
    char* reply = send_request(context, query, nullptr, 0, &length, result_path, 0, 0, 0, parent,
                               0, &absent);
    if (absent)
        return -1;
    if (!reply)
        return 0;
    if (reply != kendavor_script_success)
        free(reply);
    return 1;
}
