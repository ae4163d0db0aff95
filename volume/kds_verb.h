// What every server verb shares: reading a flat tag reply element by
// element, building XML bodies and queries whose values cannot end an
// element or add a parameter, sending through kendavor_script, and the
// "Error parsing server reply" box.
#pragma once

#include "core/records/session_info.h"

#include <string>

class wxWindow;

// A tag reply read from the front, one element at a time.
struct kds_reply_reader {
    const char* text;
    int length;
    int position;
    char tag[64]; // the tag of the last element read
};

// The reply to one request, read from the front; freed with the object.
struct kds_reply {
    char* text = nullptr;
    int length = 0;
    kds_reply_reader reader = {};

    kds_reply() = default;
    kds_reply(const kds_reply&) = delete;
    kds_reply& operator=(const kds_reply&) = delete;
    ~kds_reply();

    // Sends a tag request (as kds_send) and starts reading its reply. True
    // when a reply came.
    bool send(const request_context* context, const std::string& query,
              const std::string* body, wxWindow* parent, int return_errors = 0,
              int short_timeout = 0, int verbose = 0);
    // kds_read on the reply.
    int read(const char* tag, char* value, int value_size);
    // The tag of the last element read.
    const char* tag() const { return reader.tag; }
    // Hands the reply over to the caller (who frees it).
    char* release();
};

// Starts reading `text` (of `length` bytes) from its first element.
void kds_reader_start(kds_reply_reader* reader, const char* text, int length);

// Reads the next element: its value into `value` (of `value_size` bytes).
// 1 when an element was read and, when `tag` is given, its tag is `tag`;
// 0 at the end, on a broken element, a value that does not fit, or another
// tag (the tag read stays in reader->tag).
int kds_read(kds_reply_reader* reader, const char* tag, char* value, int value_size);

// Starts a POST body with "<user_id>%d</user_id>".
void kds_body_start(std::string* body, int user_id);

// Appends `text` cut to `max_bytes` at a character boundary (before
// escaping, so an entity or a UTF-8 sequence is never split), then
// XML-escaped (& < > " '). A null text appends nothing.
void kds_append_escaped(std::string* body, const char* text, int max_bytes);

// Appends "<tag>" + the escaped text (as kds_append_escaped) + "</tag>".
void kds_add_text(std::string* body, const char* tag, const char* text, int max_bytes);

// Appends "<tag>%lld</tag>".
void kds_add_number(std::string* body, const char* tag, long long number);

// Appends "<tag>true</tag>" or "<tag>false</tag>".
void kds_add_bool(std::string* body, const char* tag, int value);

// Appends "&key=" and `text` percent-encoded. 0 when memory ran out (the
// query is then unusable and the verb sends nothing).
int kds_add_param(std::string* query, const char* key, const char* text);

// Appends "&key=%lld".
void kds_add_param_number(std::string* query, const char* key, long long number);

// The query "VERB&user_id=%d" every GET verb starts with.
std::string kds_query(const char* verb, int user_id);

// Sends a tag request through kendavor_script: a GET of `query`, or a POST
// of `body` when given. Returns the reply (caller frees) or null.
char* kds_send(const request_context* context, const std::string& query, const std::string* body,
               int* length, int return_errors, int short_timeout, wxWindow* parent,
               int verbose = 0);

// Sends a file request through kendavor_script, saved at `path` only when
// its SHA-1 matches. 1 when the file was received or found unchanged, else 0.
int kds_send_file(const request_context* context, const std::string& query, const char* path,
                  wxWindow* parent);

// Shows "Error parsing server reply" with `caption` when both a parent
// window and a caption are given.
void kds_parse_failed(wxWindow* parent, const char* caption);

// Sends the request and reads its first element: 1 when it is success
// (its value, when asked for, copied into `value`); 0 otherwise, after the
// box with `caption` (null: no box) when a reply came that was not success.
int kds_expect_success(const request_context* context, const std::string& query,
                       const std::string* body, wxWindow* parent, const char* caption,
                       char* value = nullptr, int value_size = 0);

// Sends the request; 1 when any reply came (its content is not read).
int kds_any_reply(const request_context* context, const std::string& query,
                  const std::string* body, wxWindow* parent, int short_timeout = 0);
