// The project server's verbs of the item library, as far as loading the
// libraries, production rates and item numbers need them. Least stand-ins
// of the server verbs module: each sends its one request through
// kendavor_script and reads the reply as the protocol states.
#pragma once

#include "core/records/session_info.h"

class wxWindow;

// "read=lib_uses&user_id=%d": the flat tag reply of the shared libraries
// in use (a heap text the caller frees, *length its bytes), or null.
char* kds_get_libusing(session_info* session, int* length, wxWindow* parent);

// "read=user_gz_library&user_id=%d&library_user_id=%d": the gzip copy of
// that user's library stored at `path`. 1 ok, 0 failure (the old file
// then stays as it was).
int kds_pull_library(session_info* session, int library_user_id, const char* path,
                     wxWindow* parent);

// "write=user_gz_library&user_id=%d&sha1=%s" with the gzip file at `path`
// as the body. 1 when the server answers success.
int kds_push_library(session_info* session, const char* path, wxWindow* parent);

// "write=get_lib_subst&user_id=%d": the phrase replacements stored at
// `path`. true when a reply was stored.
bool kds_get_lib_subst(session_info* session, const char* path, wxWindow* parent);

// "read=account_labor&user_id=%d" / "read=account_hides&user_id=%d": the
// account's production-rate / hides file stored at `path`. 1 ok.
int kds_get_account_labor(session_info* session, const char* path, wxWindow* parent);
int kds_get_account_hides(session_info* session, const char* path, wxWindow* parent);

// "read=labor_unit&user_id=%d&code=%s": true with *value only when the
// reply's first tag is success and holds a number above 0; else false and
// *value 0.
bool kds_get_labor_unit(session_info* session, const char* item_num, double* value,
                        wxWindow* parent);

// "write=labor_unit&user_id=%d&code=%s&labor_unit=%s": when the reply's
// first tag is success, shows its text (caption "Kendavor") and gives
// true; else false.
bool kds_set_labor_unit(session_info* session, const char* item_num, double labor_unit,
                        wxWindow* parent);
