// Library files on the local computer; see the header.
#include "ui/library/kdl_file.h"

#include "core/util_file.h"
#include "core/util_legacy_text.h"

#include <cstring>

namespace {

// Encodes one code point as UTF-8: the lead byte takes the top bits, each following byte six more.
// U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, so the bytes C3 A9. The range is not checked here;
// decode_wide refuses codes above 0x10FFFF before calling.
void put_utf8(unsigned long code, std::string* out)
{
    if (code < 0x80) {
        out->push_back((char)code);
    } else if (code < 0x800) {
        out->push_back((char)(0xC0 | (code >> 6)));
        out->push_back((char)(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back((char)(0xE0 | (code >> 12)));
        out->push_back((char)(0x80 | ((code >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (code & 0x3F)));
    } else {
        out->push_back((char)(0xF0 | (code >> 18)));
        out->push_back((char)(0x80 | ((code >> 12) & 0x3F)));
        out->push_back((char)(0x80 | ((code >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (code & 0x3F)));
    }
}

// UTF-16 units of `width` 2, or UTF-32 of width 4, in either byte order.
bool decode_wide(const std::string& b, size_t start, int width, bool big, std::string* out)
{
    // A cut-off last unit fails the decoding here, which also keeps unit() from reading past the
    // end of `b`.
    if ((b.size() - start) % (size_t)width != 0)
        return false;
    auto unit = [&](size_t at) {
        unsigned long v = 0;
        for (int k = 0; k < width; k++) {
            // Takes the most significant byte first in either order: little-endian 41 00 is read
            // as 00, then 41, giving 0x41.
            const unsigned long byte = (unsigned char)b[at + (big ? k : width - 1 - k)];
            v = (v << 8) | byte;
        }
        return v;
    };
    for (size_t at = start; at < b.size(); at += (size_t)width) {
        unsigned long code = unit(at);
        if (width == 2 && code >= 0xD800 && code <= 0xDBFF) {
            if (at + 2 >= b.size())
                return false;
            const unsigned long low = unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step below passes over the low half, which would otherwise be refused as a
            // lone surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A low surrogate without its high one, or any surrogate in UTF-32, is no character.
            return false;
        }
        if (code == 0 || code > 0x10FFFF)
            return false;
        put_utf8(code, out);
    }
    return true;
}

bool starts(const std::string& b, const char* bom, size_t n)
{
    // The length is passed in because some marks contain zero bytes, where a string compare would
    // stop.
    return b.size() >= n && memcmp(b.data(), bom, n) == 0;
}

} // namespace

std::string kdl_file__default_name(const char* user_name, const std::tm& local)
{
    char stamp[40];
    strftime(stamp, sizeof stamp, "_%Y-%m-%d_%H-%M", &local);
    std::string name = std::string(user_name ? user_name : "") + stamp + ".kdl";
    // Bytes from 0x80 up are left alone, so UTF-8 letters in the user name survive.
    for (char& c : name)
        if ((unsigned char)c < 0x20 || c == 0x7F || strchr(" /\\:*?\"<>|", c))
            c = '_';
    return name;
}

std::string kdl_file__with_ending(const std::string& path)
{
    const size_t n = path.size();
    if (n >= 4 && (path.compare(n - 4, 4, ".kdl") == 0 || path.compare(n - 4, 4, ".KDL") == 0))
        return path;
    return path + ".kdl";
}

bool kdl_file__decode(const std::string& bytes, std::string* text)
{
    text->clear();
    bool ok;
    if (starts(bytes, "\xEF\xBB\xBF", 3)) {
        *text = bytes.substr(3);
        ok = util_is_utf8(text->data(), text->size());
    } else if (starts(bytes, "\xFF\xFE\0\0", 4)) {
        // Must be tested before the two-byte mark FF FE, with which this one also begins; as
        // UTF-16 the text would be refused for its zero unit.
        ok = decode_wide(bytes, 4, 4, false, text);
    } else if (starts(bytes, "\0\0\xFE\xFF", 4)) {
        ok = decode_wide(bytes, 4, 4, true, text);
    } else if (starts(bytes, "\xFF\xFE", 2)) {
        ok = decode_wide(bytes, 2, 2, false, text);
    } else if (starts(bytes, "\xFE\xFF", 2)) {
        ok = decode_wide(bytes, 2, 2, true, text);
    } else if (util_is_utf8(bytes.data(), bytes.size())) {
        *text = bytes;
        ok = true;
    } else {
        // Each byte is its own code point here, so this branch cannot fail. The unsigned type
        // matters: a negative char would turn into a huge code.
        for (unsigned char c : bytes)
            put_utf8(c, text);
        ok = true;
    }
    // decode_wide refuses zero characters itself; the search catches them in the UTF-8 and
    // single-byte branches. Clearing also drops what was decoded before a failure.
    if (!ok || text->find('\0') != std::string::npos) {
        text->clear();
        return false;
    }
    return true;
}

bool kdl_file__write(const std::string& path, const std::string& text)
{
    // An empty text counts as a failure, so an existing file is not replaced by an empty one.
    if (path.empty() || text.empty())
        return false;
    return util_write_file(path.c_str(), (int)text.size(), text.data()) == (int)text.size();
}
