// Byte-counted output of the PDF writer, its object headers and its
// locale-free number and string forms.
#include "imaging/pdf_output.h"

#include "imaging/pdf_writer.h"

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// One write() call may take only part of the data, so each pass continues at the first byte not
// yet written. A count of 0 returns 0 without touching the descriptor.
size_t pdf_write_all(int file, const void* data, size_t count)
{
    const char* bytes = (const char*)data;
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(file, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 ends the loop as well, since retrying it could spin forever; the caller
        // sees the short count.
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    return done;
}

bool pdf_put(pdf_writer* writer, const void* data, size_t count)
{
    assert(writer);
    // The error is sticky: once set, later puts write nothing. Callers can therefore chain several
    // puts and test writer->error once at the end.
    if (writer->error)
        return false;
    size_t done = pdf_write_all(writer->file, data, count);
    // A partial write is counted too, so the count still matches what reached the file.
    writer->bytes_written += done;
    if (done != count) {
        writer->error = 1;
        return false;
    }
    return true;
}

bool pdf_put_text(pdf_writer* writer, const char* text)
{
    return pdf_put(writer, text, std::strlen(text));
}

bool pdf_put_format(pdf_writer* writer, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    assert(length >= 0 && length < (int)sizeof text);
    // vsnprintf returns the length the whole text needs, so 512 or more means it was cut. The test
    // repeats the assert for builds where asserts are compiled out.
    if (length < 0 || length >= (int)sizeof text) {
        writer->error = 1;
        return false;
    }
    return pdf_put(writer, text, (size_t)length);
}

std::string pdf_format_real(double value)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    if (result.ec != std::errc())
        return "0.0000";
    return std::string(text, result.ptr);
}

std::string pdf_literal_string(const char* text)
{
    std::string out = "(";
    for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p; ++p) {
        unsigned char c = *p;
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c >= 32 && c <= 126) {
            out += (char)c;
        } else {
            char octal[8];
            // Three digits are written even for small codes, so a digit that follows in the text
            // is not read as part of the escape: a newline becomes \012.
            std::snprintf(octal, sizeof octal, "\\%.3o", (unsigned)c);
            out += octal;
        }
    }
    out += ") ";
    return out;
}

uint32_t pdf_begin_object(pdf_writer* writer)
{
    if (writer->error)
        return 0;
    if (writer->object_count >= writer->xref_capacity) {
        writer->error = 1;
        return 0;
    }
    uint32_t number = ++writer->object_count;
    // Taken before the header is written, so the offset points at the first digit of the object
    // number. Numbers start at 1, hence object n sits in xref[n - 1].
    writer->xref[number - 1] = writer->bytes_written;
    if (!pdf_put_format(writer, "%lu 0 obj\n", (unsigned long)number))
        return 0;
    return number;
}

size_t pdf_write_string(const char* text, int file)
{
    std::string literal = pdf_literal_string(text);
    return pdf_write_all(file, literal.data(), literal.size());
}

std::string pdf_length_ref(uint32_t object)
{
    return "/Length " + std::to_string((unsigned long)object) + " 0 R\n";
}

size_t pdf_write_length_ref(uint32_t object, int file)
{
    std::string text = pdf_length_ref(object);
    return pdf_write_all(file, text.data(), text.size());
}
