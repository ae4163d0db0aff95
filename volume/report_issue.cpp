// Problem reports and crash reports to the project server's "/trouble/"
// address (see core/report_issue.h), and the process-wide memory of the
// last problem reported in this run.
#include "core/report_issue.h"

#include "core/report_log.h"
#include "core/util_local_time.h"
#include "core/util_string.h"
#include "core/url_encode.h"
#include "volume/curl_http.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/types.h>

namespace {

// A problem report runs in a fixed order: the message is traced, remembered under the log lock,
// then sent under issue_send_lock, and with `crash` set the log follows as an upload. An upload
// needs a crash id first: report__crash_open asks for one, report__crash_id_of_reply reads it from
// the reply, and report__crash_upload names it in its address. trouble_address builds the start of
// every address, and nothing is sent to an origin that curl_http_origin_usable rejects. Only
// report__issue_sent tells its caller whether sending worked; report__issue and the upload drop
// the outcome.
const int REPORT_TIMEOUT = 15;
const int UPLOAD_TIMEOUT = 10000;
const int LARGEST_WHOLE_UPLOAD = 50000;
const long HEAD_BYTES = 15000;
const long TAIL_BYTES = 40000;
const char MIDDLE_MARKER[] = "\n\nMiddle Removed\n\n";
// sizeof counts the terminating zero; minus 1 leaves the 18 bytes of text that go into the upload.
const int MIDDLE_MARKER_SIZE = sizeof MIDDLE_MARKER - 1;
// Limits the whole address, so a long origin or version leaves less room for the message.
const size_t LONGEST_ISSUE_ADDRESS = 2999;

// Written under the log lock (report__lock).
bool issue_reported = false;
// Holds the latest message only, and has a meaning only while issue_reported is true.
std::string issue_message;

// Problem reports are sent one after the other; the log lock stays free
// meanwhile, so no thread's trace line waits for the network.
std::mutex issue_send_lock;

void trace(const char* log_path, const char* message, const char* extra = nullptr)
{
    report__log(log_path, nullptr, 0, REPORT_TRACE, message, extra);
}

// "%" escapes of the version, so that no value can add a parameter.
std::string encoded(const char* text)
{
    // Null is encoded as an empty text. The encoder's buffer is ours to free; if it gives none,
    // the parameter is still sent, with an empty value.
    char* value = url_encode(text ? text : "");
    if (!value)
        return std::string();
    std::string result(value);
    free(value);
    return result;
}

// Only `version` is escaped here. `what` goes in as it stands, so callers must pass finished
// parameter text. With "issue=1" and version "7" the origin is followed by
// "/trouble/?issue=1&kd_version=7&kendavor-platform=linux", to which a caller may append further
// "&name=value" pairs.
std::string trouble_address(const char* origin, const char* what, const char* version)
{
    std::string address(origin);
    address += "/trouble/?";
    address += what;
    address += "&kd_version=";
    address += encoded(version);
    address += "&kendavor-platform=linux";
    return address;
}

// The file (or its head and tail around the marker) in a new buffer. Only
// a file sent whole must fit one request (under 2 GiB); the cut form of a
// larger file is always 55,018 bytes.
char* read_upload(const char* path, int whole_file, int* size)
{
    *size = 0;
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    char* buffer = nullptr;
    if (fseeko(file, 0, SEEK_END) == 0) {
        off_t length = ftello(file);
        if (length >= 0 && fseeko(file, 0, SEEK_SET) == 0) {
            if (length <= LARGEST_WHOLE_UPLOAD || whole_file) {
                // The extra byte keeps the request above zero for an empty file, which therefore
                // gives a buffer with size 0 and not the null that means failure. The limit is
                // tested before the length is narrowed to int.
                buffer = length < INT_MAX - 1 ? (char*)malloc((size_t)length + 1) : nullptr;
                if (buffer && fread(buffer, 1, (size_t)length, file) == (size_t)length) {
                    *size = (int)length;
                } else {
                    free(buffer);
                    buffer = nullptr;
                }
            } else {
                int total = (int)(HEAD_BYTES + MIDDLE_MARKER_SIZE + TAIL_BYTES);
                buffer = (char*)malloc((size_t)total);
                // The head is read from the start, the tail straight to its final place behind a
                // gap, and the marker fills the gap last. For a file of 100,000 bytes the tail
                // begins at file offset 60,000 and lands at buffer offset 15,018. A short read at
                // either end drops the whole buffer, so no half-filled upload is sent.
                if (buffer && fread(buffer, 1, HEAD_BYTES, file) == (size_t)HEAD_BYTES &&
                    fseeko(file, length - TAIL_BYTES, SEEK_SET) == 0 &&
                    fread(buffer + HEAD_BYTES + MIDDLE_MARKER_SIZE, 1, TAIL_BYTES, file) ==
                        (size_t)TAIL_BYTES) {
                    memcpy(buffer + HEAD_BYTES, MIDDLE_MARKER, MIDDLE_MARKER_SIZE);
                    *size = total;
                } else {
                    free(buffer);
                    buffer = nullptr;
                }
            }
        }
    }
    fclose(file);
    return buffer;
}


} // namespace

int report__crash_open(CURL* handle, const char* origin, const char* version)
{
    if (!curl_http_origin_usable(origin))
        return 0;
    std::string address = trouble_address(origin, "crash=1", version);
    int length = 0, status = 0;
    char* reply = curl_http(handle, address.c_str(), nullptr, 0, REPORT_TIMEOUT, &length, &status,
                            nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                            nullptr, nullptr, nullptr, version);
    // A reply without content can still be a buffer, so it is freed here too; free accepts null.
    if (!reply || length <= 0) {
        free(reply);
        return 0;
    }
    int crash_id = report__crash_id_of_reply(reply);
    free(reply);
    return crash_id;
}

int report__crash_id_of_reply(const char* reply)
{
    if (!reply)
        return 0;
    const char* line_feed = strchr(reply, '\n');
    // The first line must be exactly "reported": a carriage return before the line feed makes it 9
    // characters and the reply is refused.
    if (!line_feed || line_feed - reply != 8 || memcmp(reply, "reported", 8) != 0)
        return 0;
    char* end = nullptr;
    // "reported\n123" gives 123, and text after the digits is ignored. A number too large even for
    // strtoll comes back at the 64-bit limit, so the int range test catches it as well. A negative
    // id passes through; report__issue_sent treats it like 0.
    long long value = strtoll(line_feed + 1, &end, 10);
    if (end == line_feed + 1 || value < INT_MIN || value > INT_MAX)
        return 0;
    return (int)value;
}

void report__crash_upload(CURL* handle, const char* origin, const char* path,
                          const char* upload_kind, int whole_file, int crash_id,
                          const char* version)
{
    if (!path || !upload_kind || !curl_http_origin_usable(origin))
        return;
    int size = 0;
    char* body = read_upload(path, whole_file, &size);
    if (!body)
        return;
    char what[200];
    // `upload_kind` is inserted unescaped and must be fit for an address. Up to 151 characters
    // leave room for any crash id in the 200 bytes.
    snprintf(what, sizeof what, "crash_upload=1&upload_what=%s&crash_id=%d", upload_kind,
             crash_id);
    std::string address = trouble_address(origin, what, version);
    int length = 0, status = 0;
    char* reply = curl_http(handle, address.c_str(), body, size, UPLOAD_TIMEOUT, &length, &status,
                            nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                            nullptr, nullptr, nullptr, version);
    free(reply);
    free(body);
}

void report__issue(const request_context* context, const char* message, int crash,
                   int whole_log)
{
    report__issue_sent(context, message, crash, whole_log);
}

// Gives 1 only when the issue request was answered with status 200 and, with `crash`, a crash id
// was obtained too. The upload itself does not change the result.
int report__issue_sent(const request_context* context, const char* message, int crash,
                       int whole_log)
{
    if (!context || !message)
        return 0;
    int sent = 0;
    // The level is raised so that this report's own trace lines reach the log, which may be
    // uploaded below. Any return added after this point must restore the saved level first.
    int saved_level = report__get_level();
    report__set_level_quiet(REPORT_LEVEL_ALL);

    char when[40], stamp[48];
    util_local_time_text(when, sizeof when);
    snprintf(stamp, sizeof stamp, "(%s)", when);
    trace(context->log_path, "report__issue:", stamp);
    trace(context->log_path, message);

    // Remembered before anything is sent, so report__issue_reported knows of the problem even
    // while the request is running or after it has failed.
    report__lock();
    issue_reported = true;
    issue_message = message;
    report__unlock();

    {
        std::lock_guard<std::mutex> sending(issue_send_lock);
        if (curl_http_origin_usable(context->server_origin)) {
            std::string address =
                trouble_address(context->server_origin, "issue=1", context->version);
            // The message comes last, so cutting the address shortens the message and not another
            // parameter.
            address += "&message=";
            address += encoded(message);
            // A long message is cut, never inside one of its escapes.
            if (address.size() > LONGEST_ISSUE_ADDRESS) {
                size_t cut = LONGEST_ISSUE_ADDRESS;
                // An escape takes three characters. With the cut at 2999, a "%" at index 2996 ends
                // just inside and stays, while one at 2997 would lose its last digit, so the cut
                // moves back to 2997.
                size_t percent = address.rfind('%', cut - 1);
                if (percent != std::string::npos && percent + 3 > cut)
                    cut = percent;
                address.resize(cut);
            }
            int length = 0, status = 0;
            char* reply = curl_http(context->curl, address.c_str(), nullptr, 0, REPORT_TIMEOUT,
                                    &length, &status, nullptr, 0, nullptr, nullptr, 0, nullptr,
                                    nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                    context->version);
            sent = reply && status == 200;
            free(reply);
        }
        trace(context->log_path, sent ? "report__issue sent" : "report__issue not sent");

        // Tried even when the issue request failed. It runs under the same send lock, so the
        // uploads of two reports do not overlap.
        if (crash) {
            int crash_id =
                report__crash_open(context->curl, context->server_origin, context->version);
            if (crash_id <= 0)
                sent = 0;
            if (crash_id > 0) {
                trace(context->log_path, "not actual crash, log with issue_report");
                report__crash_upload(context->curl, context->server_origin, context->log_path,
                                     "progress_log", whole_log, crash_id, context->version);
            }
        }
    }
    report__set_level_quiet(saved_level);
    return sent;
}

// `message` may be null and is left unchanged when nothing was reported. Flag and text are read
// under one lock, so they belong together.
bool report__issue_reported(std::string* message)
{
    report__lock();
    bool reported = issue_reported;
    if (reported && message)
        *message = issue_message;
    report__unlock();
    return reported;
}
