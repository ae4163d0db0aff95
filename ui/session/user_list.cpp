// The account's user list: request, reply and the selectable rule (see
// user_list.h).
#include "ui/session/user_list.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "core/url_encode.h"
#include "volume/curl_http.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Builds the address of the user-list request, sends it, and turns the tagged reply into a
// session's list of users. user_list_read parses into a separate user_list_reply, and
// user_list_take then moves that result into the session, so a caller can look at a reply before
// committing to it. parse_user_list does both in one call, dropping the old list first. The users
// array has one owner at a time: the reply until it is taken, the session afterwards.
const char SOURCE[] = "session";

// Buffers of one element: tag names of up to 30 characters, values of up
// to 1,000.
const int TAG_SIZE = 31;
const int VALUE_SIZE = 1001;

// The fewest bytes one user group can take: "<user_id></user_id>",
// "<status></status>", "<expires></expires>" and "<name></name>".
const int SMALLEST_GROUP = 19 + 17 + 19 + 13;

// A cursor over a borrowed reply. Each read overwrites `tag` and `value`, so a value must be
// copied or converted before the next element is read.
struct reader {
    const char* reply;
    int length;
    int position;
    char tag[TAG_SIZE];
    char value[VALUE_SIZE];
};

// Reads the next element and requires its tag to be `name`.
bool read_named(reader* r, const char* name)
{
    return util_next_tag_value(r->reply, &r->position, r->length, r->tag, TAG_SIZE, r->value,
                               VALUE_SIZE) == 1 &&
           strcmp(r->tag, name) == 0;
}

// The C library's decimal reading: text that is no number reads as 0.
long long decimal(const char* text)
{
    return strtoll(text, nullptr, 10);
}

// Out-of-range numbers stop at the nearest limit instead of wrapping: "3000000000" gives
// 2147483647.
int32_t decimal32(const char* text)
{
    long long value = decimal(text);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return (int32_t)value;
}

// Characters (not bytes) of a UTF-8 text.
int utf8_characters(const char* text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) is two bytes
    // but counts once.
    int count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++)
        if ((*p & 0xC0) != 0x80)
            count++;
    return count;
}

} // namespace

void user_list_url(const char* origin, const char* version, long long now, char* buffer, int size)
{
    if (!buffer || size < 1)
        return;
    char when[40] = "";
    time_t moment = (time_t)now;
    struct tm local;
    // If the conversion fails, `when` stays empty and the address ends in "&local_now=" with no
    // time.
    if (localtime_r(&moment, &local))
        strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    char* encoded_version = url_encode(version ? version : "");
    util_strncpy(buffer, origin ? origin : "", size);
    util_strncat(buffer, "/account/kendavor.php?read=user_list&kd_version=", size);
    util_strncat(buffer, encoded_version ? encoded_version : "", size);
    util_strncat(buffer, "&protocol_ver=1&kendavor-platform=linux", size);
    util_strncat(buffer, "&local_now=", size);
    // The blank of the time goes out as %20 (curl_http escapes it).
    util_strncat(buffer, when, size);
    free(encoded_version);
}

char* user_list_request(const request_context* connection, const char* url,
                        const char* user_name, const char* password, int* length, int* status,
                        int* body_bytes)
{
    *length = 0;
    *status = 0;
    *body_bytes = 0;
    char line[80];
    snprintf(line, sizeof line, "using curl, handle = %p", (void*)connection->curl);
    report__log(connection->log_path, SOURCE, __LINE__, REPORT_TRACE, line, nullptr);
    // The outputs are already zeroed here, so a missing handle looks to the caller like no answer
    // at all.
    if (!connection->curl)
        return nullptr;
    char* reply = curl_http(connection->curl, url, nullptr, 0, USER_LIST_TIMEOUT, length, status,
                            nullptr, 0, user_name ? user_name : "", password ? password : "", 0,
                            nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                            connection->log_path, connection->version);
    *body_bytes = curl_http_last_body_bytes();
    return reply;
}

int user_list_read(const char* reply, int length, user_list_reply* out)
{
    *out = user_list_reply();
    if (!reply || length <= 0)
        return 0;
    reader r = {};
    r.reply = reply;
    r.length = length;

    if (!read_named(&r, "count"))
        return 0;
    // Kept in 64 bits until the range check, so a huge count is refused rather than clamped. A
    // reply of 680 bytes may announce at most 680 / 68 = 10 users.
    long long count = decimal(r.value);
    // A count the reply's bytes cannot hold is no count: nothing is
    // allocated for it.
    if (count < 0 || count > length / SMALLEST_GROUP)
        return 0;
    // Everything is gathered in this local and copied to *out only after the last group, so a
    // failure midway leaves *out empty.
    user_list_reply read = {};
    if (!read_named(&r, "company") || utf8_characters(r.value) > USER_LIST_COMPANY_MAX)
        return 0;
    util_strncpy(read.company, r.value, sizeof read.company);
    if (!read_named(&r, "account_id"))
        return 0;
    read.account_id = decimal32(r.value);
    if (!read_named(&r, "time_diff"))
        return 0;
    read.time_diff = decimal32(r.value);

    if (count > 0) {
        read.users = (user_list_entry*)calloc((size_t)count, sizeof(user_list_entry));
        if (!read.users)
            return 0;
    }
    read.count = (int32_t)count;
    // From here on `read` may own the array, so each failing exit must free it first; the earlier
    // exits had nothing to free.
    for (int i = 0; i < read.count; i++) {
        user_list_entry* user = &read.users[i];
        if (!read_named(&r, "user_id")) {
            user_list_reply_free(&read);
            return 0;
        }
        user->user_id = decimal32(r.value);
        if (!read_named(&r, "status")) {
            user_list_reply_free(&read);
            return 0;
        }
        util_strncpy(user->status, r.value, sizeof user->status);
        if (!read_named(&r, "expires")) {
            user_list_reply_free(&read);
            return 0;
        }
        util_strncpy(user->expires, r.value, sizeof user->expires);
        if (!read_named(&r, "name")) {
            user_list_reply_free(&read);
            return 0;
        }
        util_strncpy(user->name, r.value, sizeof user->name);
    }
    *out = read;
    return 1;
}

void user_list_reply_free(user_list_reply* reply)
{
    // Resetting the reply afterwards drops the stale pointer, so a second call only frees null.
    free(reply->users);
    *reply = user_list_reply();
}

void user_list_take(session_info* session, int32_t* time_diff, user_list_reply* reply)
{
    free(session->users);
    session->users = reply->users;
    session->user_count = reply->count;
    util_strncpy(session->company, reply->company, sizeof session->company);
    session->account_id = reply->account_id;
    if (time_diff)
        *time_diff = reply->time_diff;
    // The session owns the array now; without this, freeing the reply later would free the
    // session's users.
    reply->users = nullptr;
    reply->count = 0;
}

int parse_user_list(session_info* session, int32_t* time_diff, const char* reply, int length)
{
    free(session->users);
    // Must be cleared because user_list_take frees this pointer again on success, and a failed
    // read returns with the session as it stands here.
    session->users = nullptr;
    session->user_count = 0;
    user_list_reply read;
    if (!user_list_read(reply, length, &read))
        return 0;
    user_list_take(session, time_diff, &read);
    return 1;
}

bool user_list_selectable(const char* status)
{
    if (!status)
        return false;
    // The comparison is case-sensitive, and strtoll stops at the first non-digit: "12 days" reads
    // as 12 and passes, while "0", "idle" and an empty status read as 0 and do not.
    return strcmp(status, "Idle") == 0 || decimal(status) >= 1;
}

int user_list_find(const session_info* session, int user_id)
{
    // The index returned holds only until the session's list is next replaced.
    for (int i = 0; session->users && i < session->user_count; i++)
        if (session->users[i].user_id == user_id)
            return i;
    return -1;
}
