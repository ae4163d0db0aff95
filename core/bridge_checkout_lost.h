// What the server verbs need of the server session when the server says a
// project's check-out is gone. The session module defines it; core tests
// link a recording double.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;

// Ends a lost server check-out: stops the main timer, reports the problem,
// writes what `vec` measured since the last save to its measurement file
// (no upload), saves a local or file-server project, checks the project
// in, closes the modal dialogs with `text` (the server's error text),
// tells the user "Project checkout lost" and leaves no project open.
void project_checkout_lost(session_info* session, frame_info* frame, view* v, vector* vec,
                           const char* text);
