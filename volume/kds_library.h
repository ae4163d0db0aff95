// The server verbs of the item library: labour units per item code, the
// account's labour-unit and hidden-entry lists, the user's compressed
// library kept on the server, sharing and using other accounts' libraries
// with their terms, tracking, hiding and unhiding entries, and the phrase
// substitutions. The file verbs save the server's list at the caller's
// path only when its SHA-1 matches (an unchanged list is not sent again).
#pragma once

#include <string>

struct session_info;
class wxWindow;

// GET "read=labor_unit" with the code (nothing sent for an empty code).
// *labor_unit starts at 0; a success value read as a number ('.' whatever
// the locale) goes into it. 1 only when it is above 0.
int kds_get_labor_unit(session_info* session, const char* code, double* labor_unit,
                       wxWindow* parent);

// As kds_get_labor_unit, but 1 whenever the server answered with a number,
// 0 (no rate) included: 0 only when there was no such answer (nothing
// sent, the request failed, or the reply was not success with a number),
// so that a caller can tell "the company has no rate" from "unknown".
int kds_read_labor_unit(session_info* session, const char* code, double* labor_unit,
                        wxWindow* parent);

// GET "write=labor_unit" with the code and the number; on success its text
// is shown (caption "Kendavor") and 1 returned; else 0, silently.
int kds_set_labor_unit(session_info* session, const char* code, double labor_unit,
                       wxWindow* parent);

// File requests: the account's labour units, its hidden entries. 1 when
// the file was received or found unchanged.
int kds_get_account_labor(session_info* session, const char* path, wxWindow* parent);
int kds_get_account_hides(session_info* session, const char* path, wxWindow* parent);

// GET "read=user_gz_library" with library_user_id: that user's compressed
// library into `path`. 1 when received or found unchanged; -1 when the
// server holds none for that user (HTTP 404, an empty reply or an empty
// file: an account that never saved a library), told to nobody, with no
// file at `path` afterwards when it was empty; 0 on failure.
int kds_pull_library(session_info* session, int library_user_id, const char* path,
                     wxWindow* parent);

// POST "write=user_gz_library" with the file's SHA-1 in the query and its
// bytes as the body; nothing is sent (0) for an unreadable or empty file.
// 1 on success.
int kds_push_library(session_info* session, const char* path, wxWindow* parent);

// POST "write=share_lib" with "<share_lib>true</share_lib>\n" or false; 1
// on success.
int kds_set_share_lib(session_info* session, int share, wxWindow* parent);

// The list text of kds_set_use_libs: "<use_user_id>%d</use_user_id>\n" for
// each library user.
std::string kds_use_libs_list(const int* user_ids, int count);

// POST "write=use_libs" with the count and the list text (built by
// kds_use_libs_list). 1 on success; *changed set when the success value is
// "changed" in any letter case (left alone otherwise).
int kds_set_use_libs(session_info* session, int count, const char* list, int* changed,
                     wxWindow* parent);

// GET "read=lib_uses" and "read=lib_status": the raw reply or null.
char* kds_get_libusing(session_info* session, int* length, wxWindow* parent);
char* kds_get_lib_status(session_info* session, int* length, wxWindow* parent);

// GET "read=lib_terms": lib_account_id (stored; must be above 0), then the
// terms (up to 25,000 bytes). Else 0 with the box "Kendavor".
int kds_get_lib_terms(session_info* session, int library_user_id, int* account_id, char* terms,
                      int terms_size, wxWindow* parent);

// POST "write=lib_log_agreement"; 1 on success, else 0 with "Error logging
// agreement" (caption "Kendavor").
int kds_log_lib_agreement(session_info* session, int library_account_id, wxWindow* parent);

// GET "write=track_lib", no window, reply ignored.
void kds_track_lib(session_info* session, int library_id);

// GET "write=hide_entry" / "write=unhide_entry" with the item number and
// description encoded; the updated hides list saved at `path`.
int kds_hide_entry(session_info* session, int library_id, const char* item_number,
                   const char* item_description, const char* path, wxWindow* parent);
int kds_unhide_entry(session_info* session, int library_id, const char* item_number,
                     const char* item_description, const char* path, wxWindow* parent);

// The substitution list ("write=get_lib_subst"), and adding or deleting a
// search and replacement pair: the updated list saved at `path`.
int kds_get_lib_subst(session_info* session, const char* path, wxWindow* parent);
int kds_add_lib_subst(session_info* session, const char* search, const char* replace,
                      const char* path, wxWindow* parent);
int kds_del_lib_subst(session_info* session, const char* search, const char* replace,
                      const char* path, wxWindow* parent);
