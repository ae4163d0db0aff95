// The server verbs that move files (see kds_files.h).
#include "volume/kds_files.h"

#include "core/util_number.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "volume/kds_verb.h"
#include "volume/kendavor_script.h"

#include <cstdlib>
#include <cstring>

namespace {

// Moves sheet addresses, upload states and measurement files between client and server. Pushing
// measurements is the involved part: the whole contents go first, and when the server answers
// "retry" it says what it already holds, by the SHA-1 of a leading part or of the first 2,048
// bytes. That sum is compared with the local contents before the rest is sent, as one tail or
// chunk by chunk. The requests of one push repeat the sum and size of the whole contents.
const int CHUNK_SIZE = 2048;

std::string sha1_of(const char* bytes, int count)
{
    // 40 hexadecimal digits and the terminator.
    char hex[41];
    util_sha1_hex(bytes, (uint32_t)count, hex);
    return hex;
}

// The query every request of one push starts with.
std::string push_query(const char* verb, const request_context* context, int volume_id,
                       int phase, const std::string& sha1, int length)
{
    std::string query(verb);
    kds_add_param_number(&query, "user_id", context->user_id);
    kds_add_param_number(&query, "volume_id", volume_id);
    kds_add_param_number(&query, "phase_num", phase);
    // The sum and size describe the whole contents even when the request carries a tail or one
    // chunk; the part's own values are added by the caller.
    query.append("&sha1=").append(sha1);
    kds_add_param_number(&query, "size", length);
    return query;
}

// Sends one request of a push with `count` bytes of body; the first
// element of the reply into reader->tag and `value`. 0 when no reply came
// or its first element could not be read.
int push_request(const request_context* context, const std::string& query, const char* bytes,
                 int count, wxWindow* parent, char** reply, kds_reply_reader* reader, char* value,
                 int value_size)
{
    int length = 0;
    *reply = kendavor_script(context, query.c_str(), bytes, count, &length, nullptr, 0, 0, 0,
                             parent, 0);
    // A result of 0 does not mean there is nothing to free: an unreadable reply is still handed
    // back in `*reply`, and the caller frees it in either case.
    if (!*reply)
        return 0;
    kds_reader_start(reader, *reply, length);
    return kds_read(reader, nullptr, value, value_size);
}

// Sends the contents from the second 2,048-byte chunk on, after the server
// showed it holds the first chunk with `held_sha1`.
int push_chunks(const request_context* context, int phase, int volume_id, const char* contents,
                int length, const std::string& sha1, const char* held_sha1, wxWindow* parent)
{
    int first = length < CHUNK_SIZE ? length : CHUNK_SIZE;
    // If the server's first chunk differs from the local one, later chunks would complete a
    // different file, so nothing more is sent.
    if (sha1_of(contents, first) != held_sha1)
        return 0;
    // Chunks count from 1 and the first is already held. With a length of 5000, chunk 2 is bytes
    // 2048 to 4095 and chunk 3 the last 904; chunk 4 would start at 6144, so the loop ends.
    // Contents of 2,048 bytes or fewer send nothing and give 0. The product is taken in 64 bits so
    // it cannot overflow near the largest int.
    for (int number = 2; (long long)(number - 1) * CHUNK_SIZE < length; number++) {
        int offset = (number - 1) * CHUNK_SIZE;
        int count = length - offset < CHUNK_SIZE ? length - offset : CHUNK_SIZE;
        std::string query = push_query("write=volume_measurements_2k_chunk", context, volume_id,
                                       phase, sha1, length);
        kds_add_param_number(&query, "chunk_num", number);
        query.append("&chunk_sha1=").append(sha1_of(contents + offset, count));
        char* reply = nullptr;
        kds_reply_reader reader;
        char value[1001];
        int read = push_request(context, query, contents + offset, count, parent, &reply, &reader,
                                value, sizeof value);
        if (!reply)
            return 0;
        free(reply);
        // The first success ends the push, even with chunks left to send.
        if (read && strcmp(reader.tag, "success") == 0)
            return 1;
        // Only a reported chunk failure or a missing reply stops the push early. Other replies,
        // unreadable ones included, let the next chunk go out.
        if (read && strcmp(reader.tag, "retry") == 0 && strcmp(value, "chunk failed") == 0)
            return 0;
    }
    // The last chunk was sent without the server reporting success.
    return 0;
}

} // namespace

int kds_get_file_url(const request_context* context, int volume_id, int sheet_id, char* sha1,
                     int32_t* file_size, char* url, int url_size, char* response,
                     int response_size, wxWindow* parent)
{
    if (!url || url_size < 1)
        return 0;
    // Both texts are emptied first, so a caller can tell an address from a server response by
    // which one is filled.
    url[0] = 0;
    if (response && response_size > 0)
        response[0] = 0;
    std::string query = kds_query("read=file_url", context->user_id);
    kds_add_param_number(&query, "volume_id", volume_id);
    kds_add_param_number(&query, "sheet_id", sheet_id);
    kds_reply reply;
    if (!reply.send(context, query, nullptr, parent))
        return 0;
    char value[2049];
    int ok = 0;
    if (reply.read(nullptr, value, sizeof value)) {
        // A response element is an answer in words instead of a file: the text goes to the caller
        // and no parse error is shown.
        if (strcmp(reply.tag(), "response") == 0) {
            if (response && response_size > 0)
                util_strncpy(response, value, response_size);
            return 0;
        }
        if (strcmp(reply.tag(), "sha1") == 0) {
            // A file stored before checksums were kept has an empty sha1:
            // its address is still good, the copy is just not checked.
            if (sha1)
                util_strncpy(sha1, strlen(value) == 40 ? value : "", 41);
            // After sha1 come mime_type, one element whose tag and value are ignored, then the
            // size. A different tag in the size's place is tolerated and leaves `*file_size`
            // untouched, but file_url must come next.
            if (reply.read("mime_type", value, sizeof value) &&
                reply.read(nullptr, value, sizeof value) && reply.read(nullptr, value, sizeof value)) {
                if (strcmp(reply.tag(), "file_size") == 0 && file_size) {
                    int size = 0;
                    util_to_int(value, &size);
                    *file_size = size;
                }
                if (reply.read("file_url", value, sizeof value)) {
                    util_strncpy(url, value, url_size);
                    ok = 1;
                }
            }
        }
    }
    // Reached with 0 only after a reply came that did not have the expected order; a request
    // without a reply returned earlier.
    if (!ok)
        kds_parse_failed(parent, "Kendavor Retreive File");
    return ok;
}

char* kds_volume_sheet_urls(session_info* session, int volume_id)
{
    std::string query = kds_query("read=volume_sheet_urls", session->user_id);
    kds_add_param_number(&query, "volume_id", volume_id);
    kds_reply reply;
    char value[1001];
    // The count is read only to check that this is a list of addresses. The caller gets the reply
    // itself and parses the entries from it.
    if (!reply.send(session, query, nullptr, nullptr) || !reply.read("count", value, sizeof value))
        return nullptr;
    return reply.release();
}

int kds_upload_request(const request_context* context, int file_id, int want_secondary,
                       int expecting_done, int64_t* mtime)
{
    // Set to 0 first, so a time other than 0 can only come from a "done" reply that carried one.
    if (mtime)
        *mtime = 0;
    std::string body;
    kds_body_start(&body, context->user_id);
    kds_add_number(&body, "file_id", file_id);
    kds_add_number(&body, "want_secondary", want_secondary ? 1 : 0);
    kds_add_number(&body, "expecting_done", expecting_done ? 1 : 0);
    kds_reply reply;
    char value[1001];
    // A missing reply and an unreadable one both give -2, as do unexpected tags and ids further
    // down.
    if (!reply.send(context, "write=upload_request", &body, nullptr) ||
        !reply.read(nullptr, value, sizeof value))
        return -2;
    if (strcmp(reply.tag(), "upload_id") == 0) {
        // `value` must be all digits, so "12x" or "-5" is refused rather than partly read.
        int id = 0;
        // An id the server cannot mean (none, 0 or negative) would read as
        // one of the other results: refused like a bad reply.
        if (value[0] && util_all_digits(value) && util_to_int(value, &id) && id > 0)
            return id;
        // -1: another client is sending the file; ask again later.
        if (strcmp(value, "-1") == 0)
            return -1;
        return -2;
    }
    if (strcmp(reply.tag(), "upload_status") != 0)
        return -2;
    if (strcmp(value, "file_id not found") == 0)
        return -3;
    // 0 covers "done" and any other status except a missing file. The mtime element is read only
    // after "done", and without it the result is still 0.
    if (strcmp(value, "done") == 0 && reply.read("mtime", value, sizeof value) && mtime) {
        long long time = 0;
        if (util_to_int64(value, &time))
            *mtime = time;
    }
    return 0;
}

char* kds_pull_measurements(const request_context* context, int phase, int volume_id,
                            const char* path, int* length, wxWindow* parent)
{
    if (!path || !*path)
        return nullptr;
    std::string query = kds_query("read=volume_measurements", context->user_id);
    kds_add_param_number(&query, "volume_id", volume_id);
    kds_add_param_number(&query, "phase_num", phase);
    int ignored = 0;
    // A caller that passes no length gets a local one in its place and a 0 in the argument that is
    // otherwise 1.
    return kendavor_script(context, query.c_str(), nullptr, 0, length ? length : &ignored, path,
                           length ? 1 : 0, 0, 0, parent, 0);
}

int kds_push_measurements(const request_context* context, int phase, int volume_id,
                          char* contents, int length, wxWindow* parent)
{
    if (!contents)
        return 0;
    if (length < 0) {
        // The contents belong to this function once it is called with a buffer, so they are freed
        // on this early return as well. They must come from malloc, and the caller must not use
        // them afterwards.
        free(contents);
        return 0;
    }
    std::string sha1 = sha1_of(contents, length);
    std::string query =
        push_query("write=volume_measurements", context, volume_id, phase, sha1, length);
    char* reply = nullptr;
    kds_reply_reader reader;
    char value[1001];
    int read = push_request(context, query, contents, length, parent, &reply, &reader, value,
                            sizeof value);
    int result = 0;
    if (read && strcmp(reader.tag, "success") == 0) {
        // The element after retry selects how to continue: partial_sha1 leads to a tail,
        // chunk_2k_sha1 to single chunks.
        result = 1;
    } else if (read && strcmp(reader.tag, "retry") == 0 &&
               kds_read(&reader, nullptr, value, sizeof value)) {
        if (strcmp(reader.tag, "partial_sha1") == 0) {
            // Copied because the next read overwrites `value`.
            std::string partial_sha1 = value;
            long long partial_size = 0;
            // The order of the tests matters: the size must be known to lie between 1 and length -
            // 1 before that many bytes are summed, or the sum would run past the contents. The
            // same limits make the cast to int exact and the tail at least one byte.
            if (kds_read(&reader, "partial_size", value, sizeof value) && value[0] &&
                util_to_int64(value, &partial_size) && partial_size > 0 &&
                partial_size < length &&
                sha1_of(contents, (int)partial_size) == partial_sha1) {
                // With a length of 10000 and a partial size of 4096, the tail is the 5904 bytes
                // from offset 4096 on.
                int tail = length - (int)partial_size;
                std::string tail_query = push_query("write=volume_measurements_tail", context,
                                                    volume_id, phase, sha1, length);
                kds_add_param_number(&tail_query, "tail_size", tail);
                tail_query.append("&partial_sha1=").append(partial_sha1);
                // The first reply must go before the next request stores its own in the same
                // pointer. From here `read`, `reader` and `value` belong to the tail's reply.
                free(reply);
                read = push_request(context, tail_query, contents + partial_size, tail, parent,
                                    &reply, &reader, value, sizeof value);
                if (read && strcmp(reader.tag, "success") == 0)
                    result = 1;
            }
        }
        // Also reached after a tail that did not succeed, so a tail reply that starts with
        // chunk_2k_sha1 moves the push on to chunks.
        if (!result && reply && read && strcmp(reader.tag, "chunk_2k_sha1") == 0)
            result = push_chunks(context, phase, volume_id, contents, length, sha1, value, parent);
    }
    free(reply);
    free(contents);
    return result;
}
