// The login: basic mode or the account server's user list, the choice of
// the account's user, and the work that follows (the project list, a
// waiting document or download). Runs on the GUI thread inside the main
// frame; the Login and Select User dialogs (login_dialogs.h) continue it.
//
// `login`, `set_basic_mode` and `session_clear` are declared where the
// shell calls them (app/session_calls.h).
#pragma once

#include "app/session_calls.h"

struct request_context;
struct user_list_reply;

// Chooses the account's user: at once when the last user is remembered for
// today and may still be chosen, else through the Select User dialog.
void select_user(KendavorFrame* frame);

// Makes the user `user_id` of the session's list the user of both server
// connections and goes on with login_after; nothing when the list has no
// such user.
void use_selected_user(KendavorFrame* frame, int user_id);

// The work after a login or after basic mode was chosen: the account's
// options and units, the daily clean-up, then the waiting download, the
// waiting document or the project list.
void login_after(KendavorFrame* frame);

// Ends a login the user abandoned: the toolbar follows the state again.
void login_cancelled(KendavorFrame* frame);

// Copies the setting "/Server/Origin" into both server connections; true
// when it names a server the program may use.
bool login_read_origin(session_info* session);

// Asks the server for the user list with `user_name` and `password` and
// reads the reply into *out. 1 with *out filled (status 200 and a reply of
// the list's form); 0 with *out empty and *status the HTTP status (0 when
// no reply came) and *replied set when the server answered: not for a
// lost connection, a 404 or an answer without a byte of body, whatever its
// status.
int login_request_user_list(session_info* session, const char* user_name, const char* password,
                            user_list_reply* out, int* status, bool* replied);

// Stores `user_name` and `password` in both server connections (after
// forgetting the account there).
void login_store_credentials(session_info* session, const char* user_name, const char* password);

// The welcome text of the status bar.
void login_show_welcome(KendavorFrame* frame);

class wxWindow;

// The Log In button's work: asks for the user list with the typed
// `user_name` and `password`. A good list stores the account in both
// connections, leaves basic mode, writes or empties the saved login by
// `save_password` and ends the Login dialog with OK; a wrong password, any
// other reply or no reply (with retries while the user answers Yes) is told
// over `dialog`, which stays open, and nothing is stored.
void login_continue(KendavorFrame* frame, wxWindow* dialog, const char* user_name,
                    const char* password, bool save_password);
