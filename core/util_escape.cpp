// Escapes of text, done in place in a buffer or appended to a string.
#include "core/util_escape.h"

#include <cstdlib>
#include <cstring>

// The escape of one character, or null when it stays as it is.
typedef const char* (*escape_of)(char c);

static const char* xml_escape_of(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

void util_xml_escape_append(std::string* out, const char* text)
{
    if (!text)
        return;
    // Runs of plain characters go in whole.
    const char* run = text;
    for (const char* p = text; *p; p++) {
        const char* replacement = xml_escape_of(*p);
        if (!replacement)
            continue;
        out->append(run, (size_t)(p - run));
        *out += replacement;
        run = p + 1;
    }
    *out += run;
}

static const char* newline_escape_of(char c)
{
    return c == '\n' ? "\\n" : nullptr;
}

// Rebuilds `text` with every escape written in full. After each source
// character the text built so far may be at most size - 2 bytes long.
static int escape_in_place(char* text, int size, escape_of escape)
{
    if (!text || size <= 0)
        return 0;
    int length = (int)strlen(text);
    if (length >= size)
        return 0;
    bool any = false;
    for (int i = 0; i < length && !any; i++)
        any = escape(text[i]) != nullptr;
    if (!any)
        return 1;
    char* original = (char*)malloc((size_t)length + 1);
    if (!original)
        return 0;
    memcpy(original, text, (size_t)length + 1);
    int built = 0;
    for (int i = 0; i < length; i++) {
        const char* replacement = escape(original[i]);
        int piece = replacement ? (int)strlen(replacement) : 1;
        if (built + piece > size - 2) {
            memcpy(text, original, (size_t)length + 1);
            free(original);
            return 0;
        }
        if (replacement)
            memcpy(text + built, replacement, (size_t)piece);
        else
            text[built] = original[i];
        built += piece;
    }
    text[built] = 0;
    free(original);
    return 1;
}

int util_xml_escape(char* text, int size)
{
    return escape_in_place(text, size, xml_escape_of);
}

int util_escape_newlines(char* text, int size)
{
    return escape_in_place(text, size, newline_escape_of);
}

void util_unescape_newlines(char* text)
{
    if (!text)
        return;
    char* out = text;
    for (const char* in = text; *in; in++) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            in++;
        } else {
            *out++ = *in;
        }
    }
    *out = 0;
}
