// The save-file dialog, declared here so that the core and the project
// store can ask the user for a file without seeing toolkit headers; the GUI
// layer implements it (core/wx), tests link a scripted double.
#pragma once

class wxWindow;

// Shows a save dialog titled `message` with `default_file` and `wildcard`
// (the toolkit's "Label (*.ext)|*.ext" form), asking before a file is
// overwritten; the working directory follows the folder it ends in. 1 with
// the chosen full path in `path` (`size` bytes) when the user pressed OK;
// 0 when cancelled.
int file_dialog_save(wxWindow* parent, const char* message, const char* default_file,
                     const char* wildcard, char* path, int size);
