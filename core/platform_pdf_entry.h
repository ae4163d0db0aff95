// The program's "PDF with Kendavor" entry in the desktop's menus: a
// per-user .desktop file that offers the program for PDF files. It never
// makes the program the default PDF handler.
#pragma once

// Fills `path` (of `size` bytes) with the entry's file:
// $XDG_DATA_HOME/applications/kendavor-pdf.desktop (XDG_DATA_HOME defaults
// to ~/.local/share). 0 when neither variable is set or the path is too long.
int platform_pdf_entry_path(char* path, int size);
// 1 when the entry file does not exist (so it should be written), else 0.
int platform_pdf_verb_missing();
// Writes the entry for the program at `program_path`, creating the
// applications folder when needed. 1 written, 0 failed (nothing changed).
int platform_register_pdf_verb(const char* program_path);
