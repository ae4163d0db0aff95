// The GUI thread's side of the upload queue: pausing and resuming the
// upload thread around changes to the queue, showing its status text, and
// putting a file the server already holds into the file cache.
#pragma once

// upload__show_status (the status-bar line) is declared with the shell's
// session bridges, which the worker timer calls.
#include "app/bridge_session.h"
#include "ui/documents/bridge_import_upload.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class WorkerThread;
class wxWindow;

// upload__pause, upload__resume and upload__move_to_cache are declared
// with the import's bridges (ui/documents/bridge_import_upload.h).

