// Stand-ins for the server session module (login, toolbar and title
// state) until it lands.
#pragma once

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorFrame;
class wxWindow;

// Runs the login flow. Without a server ("/Server/Origin" empty) the
// program works in basic mode: the follow-up opens open_file_path when set.
void login(KendavorFrame* frame, session_info* session, int startup);
void update_toolbar(session_info* session, frame_info* frame, view* v, int peek);
void update_window_title(session_info* session, frame_info* frame, view* v, int peek);
void set_basic_mode(session_info* session, frame_info* frame, view* v, int state, int store);
// Frees the user name, the password and the user list; user_id becomes -1.
void session_clear(session_info* session);
