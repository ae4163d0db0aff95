// The account's own web pages ("/account/..."): they live on the project
// server the account signs in to (the setting "/Server/Origin"), not on
// the web site of help pages and videos.
#pragma once

struct session_info;

// Opens the account page "/account/" followed by `query` (such as
// "?archived=1"; null or empty for the page itself) on the session's
// project server in the default browser. False without a project server
// or when the browser could not be started.
bool account_page_open(const session_info* s, const char* query);
