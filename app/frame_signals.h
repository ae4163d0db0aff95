// SIGTERM, Linux's request to end a program: it becomes a close of the main
// window that cannot be vetoed, run on the GUI thread.
#pragma once

class KendavorFrame;

// Installs the SIGTERM handler: the signal writes one byte into a pipe; a
// watcher thread reads it and asks the GUI thread to close `frame` with
// force. Call once, after the frame exists.
void frame_signals__install(KendavorFrame* frame);
