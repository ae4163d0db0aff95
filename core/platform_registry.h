// The look-ups of other programs that the program opens documents and mail
// in: the PDF viewer and the handler of a document type (from the
// desktop's default programs, core/platform_xdg.h), the program's own old
// PDF file association, and the word size sent to the version check.
#pragma once

struct session_info;

// Always 1: the program is a 64-bit build (the "64bit" parameter of the
// version check).
int platform_is_64bit();

// 1 and the command line of the default PDF viewer in `command` (of
// `size` bytes); 0 when none is set up, `command` then left as it was.
int platform_find_acrobat(char* command, int size);

// 1 and the command line of the default program of the document type with
// `extension` (".xlsx", "xlsx"; see platform_doc_mime_type) in `command`.
// 0 when the extension is no document type or no program is set up for
// it; a problem report is then sent with `session`'s connection and
// `command` is left empty.
int platform_handler_command(session_info* session, const char* extension, char* command,
                             int size);

// Whether the program's own PDF file class is registered: there is no such
// class on this system, so always 0.
int platform_pdf_class_present();

// Removes the program's own PDF file class: there is none here, so this
// does nothing.
void platform_remove_pdf_class();
