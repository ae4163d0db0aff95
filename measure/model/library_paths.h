// The names of the item library's files in the server-cache folder: a
// user's library file and the account's production rates, hides and
// phrase replacements.
#pragma once

// Each returns a new heap text (freed by the caller) made of `folder`
// (with its trailing separator) and the file name of the id; null for an
// id of 0 or less or a missing folder.
char* get_user_library_path(int user_id, const char* folder);     // "user_%d_library.txt"
char* get_account_labor_path(int account_id, const char* folder); // "account_%d_labor.txt"
char* get_account_hides_path(int account_id, const char* folder); // "account_%d_hides.txt"
char* get_account_lib_subst_path(int account_id, const char* folder); // "account_%d_lib_subst.txt"
