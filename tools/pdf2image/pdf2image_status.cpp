// The converter's failure line on standard error.
#include "tools/pdf2image/pdf2image_status.h"

#include <cstdarg>
#include <cstdio>

// Formats a failure into one line on standard error and hands the code back for returning.
const char* const PDF2IMAGE_PASSWORD_TEXT = "password required or incorrect";

int pdf2image_fail(int code, const char* format, ...)
{
    // vsnprintf cuts a longer message to 599 bytes, still terminated.
    char message[600];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "pdf2image: %s\n", message);
    return code;
}
