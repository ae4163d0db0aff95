// SIGTERM, Linux's request to end a program: it becomes a close of the main
// window that cannot be vetoed, run on the GUI thread.
#pragma once

// Installs the SIGTERM handler: the signal writes one byte into a pipe; a
// watcher thread reads it and asks the GUI thread to close the main frame
// with force once the event loop runs. Call once, early in start-up.
void frame_signals__install();
