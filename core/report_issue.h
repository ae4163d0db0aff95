// Problem reports and crash reports to the project server's "/trouble/"
// address: a one-line problem report from any thread, the crash id that a
// crash report is filed under, and the upload of a file to it.
//
// Nothing here is shown to the user and no failure stops the program; the
// requests go through curl_http on the caller's own easy handle. Every
// layer reports problems, so they are declared here at the bottom and
// defined in volume/report_issue.cpp beside the HTTP client.
#pragma once

#include "core/records/session_info.h"

#include <string>

// Sends `message` (a short English text) as a one-line problem report with
// the context's handle, origin and version, and remembers it: the end of
// this run then leaves the run marked as not ended in order, so the next
// start sends the log. With `crash`, also files a crash report with the
// trace log attached, whole with `whole_log`, else cut in the middle when
// large. Reports from several threads are sent one after the other; other
// threads' trace lines never wait for the network. No result.
void report__issue(const request_context* context, const char* message, int crash,
                   int whole_log);

// As report__issue, with its outcome: 1 when the server took the report
// (and, with `crash`, gave the crash report its id), 0 when it was not
// sent (no server, no reply, a refusal).
int report__issue_sent(const request_context* context, const char* message, int crash,
                       int whole_log);

// Asks the server at `origin` for a crash id. Returns the id (> 0), or 0
// when the request failed or the reply is not "reported" followed on the
// next line by a number.
int report__crash_open(CURL* handle, const char* origin, const char* version);

// The crash id of a crash-open reply (NUL-terminated): the number on the
// line after a first line that reads exactly "reported" (blanks before it
// and a sign allowed, read up to the first non-digit); 0 for any other
// reply, a reply without digits there, or a number beyond 32 bits.
int report__crash_id_of_reply(const char* reply);

// Sends the file at `path` (UTF-8) under the crash id as `upload_kind`
// ("progress_log", "measurement_file" or "measurement_back"). A file of
// more than 50,000 bytes goes out cut, unless `whole_file`: its first
// 15,000 bytes, "\n\nMiddle Removed\n\n" and its last 40,000 bytes. The
// outcome is not examined; a missing file sends nothing.
void report__crash_upload(CURL* handle, const char* origin, const char* path,
                          const char* upload_kind, int whole_file, int crash_id,
                          const char* version);

// True when a problem was reported in this run; the last message then goes
// into *message (when given).
bool report__issue_reported(std::string* message);

