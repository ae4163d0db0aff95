// The project of the user's own that an open internet project is
// downloaded into: reading its volumes and their sheet lists when the
// download dialog opens, so that the tree can tell what it already holds.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

// Frees the target volumes of the download request, then reads those of
// the session's kdv_server_project into it: a server project is checked
// out for the reading and checked in again on every path, also when its
// lists cannot be read; a local or file-server project is read without
// taking its lock; other kinds read nothing. False when the server
// project could not be checked out or its volume list read (trace lines
// only, no message): the dialog does not open then.
bool download_read_target(session_info* s, frame_info* f, view* v, vector* vec,
                          wxWindow* parent);
