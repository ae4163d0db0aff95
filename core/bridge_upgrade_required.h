// The upgrade notice, shown when a file (a measurement file, a library, a
// project) was written by a newer version of the program.
//
// Declared here so that the core can show it without seeing toolkit
// headers; the application shell implements it, and core tests link a
// recording double instead.
#pragma once

class wxWindow;

// Shows the upgrade notice with `message` (a user-visible text), owned by
// `frame` (may be null). With `end_program` set, the notice's skip button
// ends the program.
void show_upgrade_required(const char* message, int end_program, wxWindow* frame);
