// File names made from free texts: sheet and document names become names
// that every file system takes.
#include "core/util_file_name.h"

#include "core/util_string.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

bool is_ascii_letter_or_digit(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether normal mode drops the byte at `index` of the text.
bool normal_mode_drops(unsigned char c, int index)
{
    // Covers control characters and the range from "{" to DEL; the caller deals with bytes of 0x80
    // and above before asking.
    if (c < 0x20 || (c > 'z' && c < 0x80))
        return true;
    switch (c) {
    case '?': case '"': case '&': case '*': case '<': case '>': case '`':
        return true;
    case ':':
        // The index counts bytes of the source text, not of the result: "C:/a" keeps its colon,
        // "ab:c" becomes "abc".
        return index != 1;
    default:
        return false;
    }
}

} // namespace

int util_make_file_name(char* out, int size, int number, const char* text, const char* suffix,
                        bool simple)
{
    assert(out && size >= 1);
    char prefix[16] = "";
    // The longest int takes 11 characters, so with "_" and the terminator 13 of the 16 bytes are
    // used.
    if (number != 0)
        snprintf(prefix, sizeof prefix, "%d_", number);
    const int prefix_length = (int)strlen(prefix);
    const int suffix_length = suffix ? (int)strlen(suffix) : 0;
    const int text_length = text ? (int)strlen(text) : 0;
    // Can be negative when prefix and suffix alone fill the buffer; `looked` is then negative too
    // and the text is skipped.
    int room = size - 1 - prefix_length - suffix_length;
    int looked = text_length < room ? text_length : room;

    int used = util_strncpy(out, prefix, size);
    if (looked > 0) {
        // Every "_" stands for at least one byte it replaces, so the result
        // never outgrows the bytes looked at.
        bool pending = false;
        for (int i = 0; i < looked; i++) {
            unsigned char c = (unsigned char)text[i];
            bool keep;
            if (simple) {
                keep = is_ascii_letter_or_digit(c);
                if (keep && c >= 'A' && c <= 'Z')
                    c = (unsigned char)(c - 'A' + 'a');
                // A dropped run is only remembered here. "Ab - 7!" gives "ab_7": the "_" is
                // written when "7" arrives, and the "!" at the end leaves nothing.
                if (!keep)
                    pending = true;
            } else if (c >= 0x80) {
                keep = false;
                pending = true;
            } else {
                // Unlike the bytes above 0x7F, characters dropped here leave no "_": "a?b" becomes
                // "ab".
                keep = !normal_mode_drops(c, i);
            }
            if (!keep)
                continue;
            if (pending) {
                out[used++] = '_';
                pending = false;
            }
            out[used++] = (char)c;
        }
        out[used] = 0;
    }
    if (suffix)
        return util_strncat(out, suffix, size);
    return looked > 0 ? looked : 0;
}

void util_cut_doc_extension(char* text)
{
    if (!text)
        return;
    static const char* const extensions[] = {".jpg", ".kdi", ".tif", ".pdf", ".png",
                                             ".JPG", ".KDI", ".TIF", ".PDF", ".PNG"};
    size_t length = strlen(text);
    // A bare ".pdf" stays, so the cut never leaves an empty text, and length - 4 below cannot
    // wrap.
    if (length < 5)
        return;
    for (const char* extension : extensions) {
        // Exact comparison, so a mixed-case ending such as ".Pdf" is kept.
        if (strcmp(text + length - 4, extension) == 0) {
            text[length - 4] = 0;
            return;
        }
    }
}
