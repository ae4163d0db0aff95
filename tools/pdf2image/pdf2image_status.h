// Exit codes of the PDF converter and the one line it writes on standard
// error when it fails. The caller looks only at zero / non-zero; the codes
// tell a person reading a trace which failure it was.
#pragma once

enum pdf2image_exit {
    PDF2IMAGE_OK = 0,
    PDF2IMAGE_USAGE = 1,       // unknown command, wrong argument count or value
    PDF2IMAGE_UNREADABLE = 2,  // missing, damaged or not a PDF file
    PDF2IMAGE_PASSWORD = 3,    // encrypted, and the password is missing or wrong
    PDF2IMAGE_BAD_PAGE = 4,    // no such page, or a page that cannot be rendered
    PDF2IMAGE_WRITE = 5,       // an output file could not be written
};

// The first line of the layout and words files when the PDF is encrypted
// and the password is missing or wrong; also the standard error text then.
extern const char* const PDF2IMAGE_PASSWORD_TEXT;

// Writes "pdf2image: " and the printf-style message and a line feed on
// standard error, and returns `code` (so that callers can write
// `return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", path);`).
int pdf2image_fail(int code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
