// Opening the PDF: poppler reads it, and an encrypted file is unlocked with
// the password the caller gave, either as the trailing argument of the
// command line or as one line on standard input (the program's way, so that
// no password shows in a process list or a log).
#pragma once

#include <memory>
#include <string>

namespace poppler {
class document;
}

// Where the password comes from, and what was read.
struct pdf_password {
    const char* argument = nullptr;  // the trailing command-line argument, or null
    bool tried_input = false;        // standard input has been read
    std::string text;                // the password in use; empty for none
};

// The password to try: the argument when given, else one line read once
// from standard input (without its line end, at most 1,024 bytes) when
// standard input is not a terminal. An empty text when there is none.
const std::string& pdf_password_text(pdf_password* password);

// The longest password a PDF can hold, in bytes: longer ones are refused
// before poppler sees them (its AES-256 key set-up overruns a buffer).
enum { PDF_PASSWORD_MAX = 127 };

// An open document and the password that unlocked it.
struct pdf_document {
    std::unique_ptr<poppler::document> document;
    std::string password;  // empty when the file needed none
    std::string path;      // the file it was opened from
};

// Opens `path`; the password is asked of `password` only when the file is
// locked. Returns PDF2IMAGE_OK with `out` filled, PDF2IMAGE_UNREADABLE for
// a missing, damaged or foreign file or one that is not a regular file (a
// FIFO would block for ever), or PDF2IMAGE_PASSWORD (also for a password
// longer than PDF_PASSWORD_MAX); the failure line is written on standard
// error.
int pdf_document_open(const char* path, pdf_password* password, pdf_document* out);
