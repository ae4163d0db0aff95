// Viewer codes and viewer addresses. The codes come from the server and
// the viewer's address from the settings, and the page they make is handed
// to the browser, so both are checked first; the sheet menu's sharing and
// the Share dialog use the same checks.
#pragma once

#include <string>

// Whether `code` is a viewer or private code: exactly 40 ASCII letters and
// digits.
bool viewer_code_ok(const char* code);

// `origin` as the start of a viewer page: an "https://" address whose host
// part holds no blanks, quotes, backslash, query or fragment, any final "/"
// dropped; empty for anything else.
std::string viewer_https_origin(const char* origin);
