// Opening and unlocking the PDF with poppler.
#include "tools/pdf2image/pdf_document.h"

#include "tools/pdf2image/pdf2image_status.h"

#include <cstdio>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// poppler's own complaints about damaged files would add lines of their own
// to standard error; the converter reports one line per failure instead.
void quiet_poppler(const std::string&, void*) {}
}  // namespace

const std::string& pdf_password_text(pdf_password* password)
{
    if (password->argument)
        password->text = password->argument;
    else if (!password->tried_input) {
        password->tried_input = true;
        password->text.clear();
        if (!isatty(STDIN_FILENO)) {
            char line[1026];
            if (std::fgets(line, sizeof line, stdin)) {
                password->text = line;
                while (!password->text.empty() &&
                       (password->text.back() == '\n' || password->text.back() == '\r'))
                    password->text.pop_back();
            }
        }
    }
    return password->text;
}

int pdf_document_open(const char* path, pdf_password* password, pdf_document* out)
{
    poppler::set_debug_error_function(quiet_poppler, nullptr);
    out->password.clear();
    out->document.reset();
    out->path = path;
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "%s is not a readable file", path);
    out->document.reset(poppler::document::load_from_file(path));
    if (!out->document)
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot read the PDF file %s", path);
    if (out->document->is_locked()) {
        const std::string& text = pdf_password_text(password);
        if (text.size() > PDF_PASSWORD_MAX) {
            out->document.reset();
            return pdf2image_fail(PDF2IMAGE_PASSWORD, "the password is longer than %d bytes",
                                  (int)PDF_PASSWORD_MAX);
        }
        // The text may be the user or the owner password; either opens it.
        // (unlock's result says whether the file is still locked.)
        if (!text.empty())
            out->document->unlock(text, text);
        if (text.empty() || out->document->is_locked()) {
            out->document.reset();
            return pdf2image_fail(PDF2IMAGE_PASSWORD, "%s", PDF2IMAGE_PASSWORD_TEXT);
        }
        out->password = text;
    }
    if (out->document->pages() < 1) {
        out->document.reset();
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "the PDF file %s has no pages", path);
    }
    return PDF2IMAGE_OK;
}
