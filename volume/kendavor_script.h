// The request function of the project server's protocol. Every verb sends
// its query (and XML body) through kendavor_script, which adds the
// parameters every request carries, sends it with curl_http on the
// context's own easy handle, and checks the reply: a flat tag reply must
// parse and be no error, a file reply must match its SHA-1 header before it
// replaces the file on disk.
#pragma once

#include "core/records/session_info.h"

class wxWindow;

// What a file request without `keep` returns on success: a marker, not a
// buffer; never freed.
extern char* const kendavor_script_success;

// Sends one request of the protocol for `context` (session_info, or a
// thread's record with the same leading fields and a handle of its own).
//
// The address is the context's server origin, then "/account/kendavor.php?"
// when the context holds a user name and a password (sent as Basic
// authentication), else "/kds/kendavor.php?", then `query` (the verb first,
// its values already percent-encoded by the caller), then kd_version,
// protocol_ver, kendavor-platform, os_ver, time_diff and, for a file
// request whose file has contents, existing_sha1.
//
// `body` (of `body_size` bytes) makes it a POST of XML; null = GET.
// *length_out is set to 0 at once. `result_path` makes it a file request:
// the reply is a file with its SHA-1, stored at that path only when it
// matches (the old file stays as it was otherwise); `keep` also hands the
// contents back. `return_errors` hands an "error" reply back instead of
// showing it. `short_timeout` limits the transfer to 12 s instead of
// 10,000 s. Message boxes are shown only with a `parent` (GUI thread).
// `verbose` writes extra trace lines.
//
// Returns: a tag reply as a NUL-terminated heap buffer (*length_out bytes,
// caller frees); for a file request with keep, the contents in a new heap
// buffer (after "304 Not Modified", the present file's contents); for a
// file request without keep, kendavor_script_success; null on failure.
char* kendavor_script(const request_context* context, const char* query, const char* body,
                      int body_size, int* length_out, const char* result_path, int keep,
                      int return_errors, int short_timeout, wxWindow* parent, int verbose);


// A file request (GET, without keep) for a file the server may not hold:
// as kendavor_script, except that a server answering that it holds no such
// file (HTTP 404, or a reply without a byte) is no failure and shows no
// message. 1 when the file was received or found unchanged, -1 when the
// server holds none (the file at `result_path` is left as it was), 0 on
// failure (told as kendavor_script tells it).
int kendavor_script_file_if_held(const request_context* context, const char* query,
                                 const char* result_path, wxWindow* parent);
