// The Login and Select User dialogs: their set-up, the Select User list
// and the handlers (KendavorFrame methods) that carry the login flow of
// login_flow.h on by the dialogs' return codes.
#pragma once

struct session_info;
class KendavorFrame;
class wxWindow;

// The return codes of the two dialogs besides OK and Cancel.
enum { LOGIN_END_BASIC_MODE = -31838, SELECT_USER_END_LOG_OUT = -31837 };

// Sets up and shows the Login dialog, window-modally: the saved login (or
// the one the session holds), Save Password, the tip of the day.
void login_do_dlg(KendavorFrame* frame);

// Ends the Login dialog with `code` when it is shown.
void login_dialog_end(KendavorFrame* frame, int code);

// Sets up the Select User dialog without showing it: the account's user
// name and company, the remember box, the list. Returns the last chosen
// user's id when that user is listed and may be chosen, else -1.
int select_user_prepare(KendavorFrame* frame);

// Shows the Select User dialog set up by select_user_prepare, the focus on
// the list (when `last` is -1) or on Continue.
void select_user_show(KendavorFrame* frame, int last);

// Fills the Select User dialog's list from the session's user list and
// returns the last chosen user id when that user is listed and selectable,
// else -1. Continue is enabled exactly when that user is selected.
int fill_user_list(session_info* session, wxWindow* dialog);
