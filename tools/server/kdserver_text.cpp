// Text handling of the stand-in server: query and Basic authentication
// decoding, flat XML bodies, reply escaping and digests.
#include "tools/server/kdserver_text.h"

#include <openssl/sha.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, which percent_decode uses to tell an
// escape from a plain '%'.
int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass, so a decoded character is not looked at again: "%2541" gives "%41",
// not "A".
std::string percent_decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, 'A'. The test of i + 2 against the size keeps a
            // '%' near the end, as in "100%", from reading past the text.
            out += (char)(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The 6-bit value, 0 to 63, of a character of the standard alphabet, or -1. '=' gives -1 as well,
// so padding must be cut off before the characters are read.
int base64_value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes standard base64 with optional '=' padding; 0 on any other byte.
int base64_decode(const std::string& text, std::string* out)
{
    out->clear();
    unsigned int bits = 0;
    int bit_count = 0;
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '=') end--;
    // Padding may be missing, but more than two '=' are refused. An '=' in the middle is caught in
    // the loop below.
    if (text.size() - end > 2) return 0;
    for (size_t i = 0; i < end; i++) {
        int v = base64_value(text[i]);
        if (v < 0) return 0;
        // Six bits come in per character, and a byte goes out once eight are waiting. "TW" gives
        // 19 and 22, so bits is 19 * 64 + 22 = 1238 with 12 bits waiting; 1238 >> 4 is 77, 'M',
        // and 4 bits stay for the next byte. Bits already written drift upwards and fall off the
        // unsigned value, which does no harm because the mask keeps the low eight.
        bits = (bits << 6) | (unsigned)v;
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            out->push_back((char)((bits >> bit_count) & 0xff));
        }
    }
    return 1;
}

// Splits the code into 6-bit groups behind a lead byte that tells the length. 0x20ac takes three
// bytes: 0xe0 | 2, 0x80 | 2 and 0x80 | 0x2c, that is e2 82 ac. The caller must keep `code` within
// 0x10ffff, since the last branch has room for four bytes and no more.
void append_utf8(std::string* out, unsigned long code)
{
    if (code < 0x80) {
        out->push_back((char)code);
    } else if (code < 0x800) {
        out->push_back((char)(0xc0 | (code >> 6)));
        out->push_back((char)(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out->push_back((char)(0xe0 | (code >> 12)));
        out->push_back((char)(0x80 | ((code >> 6) & 0x3f)));
        out->push_back((char)(0x80 | (code & 0x3f)));
    } else {
        out->push_back((char)(0xf0 | (code >> 18)));
        out->push_back((char)(0x80 | ((code >> 12) & 0x3f)));
        out->push_back((char)(0x80 | ((code >> 6) & 0x3f)));
        out->push_back((char)(0x80 | (code & 0x3f)));
    }
}

// Works in one pass over the text, so "&amp;lt;" becomes "&lt;" and is not decoded a second time
// to "<".
std::string xml_unescape(const std::string& text)
{
    static const struct {
        const char* name;
        char c;
    } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // An '&' with no ';' within the next ten characters is taken as plain text. The longest
        // numeric form needed, "&#x10FFFF;", has its ';' at distance 9.
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i];
            continue;
        }
        std::string entity = text.substr(i + 1, semi - i - 1);
        bool done = false;
        for (const auto& n : named) {
            if (entity == n.name) {
                out += n.c;
                done = true;
            }
        }
        if (!done && entity.size() > 1 && entity[0] == '#') {
            bool hex = entity[1] == 'x' || entity[1] == 'X';
            const char* digits = entity.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
            // Refuses "&#;"-like forms without digits, trailing characters, and zero. A number too
            // large for strtoul comes back as ULONG_MAX and fails the upper bound.
            if (*digits && end && *end == '\0' && code > 0 && code <= 0x10ffff) {
                append_utf8(&out, code);
                done = true;
            }
        }
        if (done) {
            // Continues after the ';', as the loop's step passes it.
            i = semi;
        } else {
            // An unknown entity loses nothing: the '&' is copied here and the following characters
            // come through the next rounds.
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::vector<std::pair<std::string, std::string>> kdserver_parse_query(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> params;
    size_t start = 0;
    // The bound is inclusive so that start may equal the size: an empty query or a trailing '&'
    // then yields one empty piece, which is skipped, and start moves past the end.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            size_t eq = piece.find('=');
            if (eq == std::string::npos) {
                params.emplace_back(percent_decode(piece), std::string());
            } else {
                // Splitting comes before decoding, so an encoded separator stays part of the
                // value: "a=1%262&b=x%3Dy" gives a = "1&2" and b = "x=y". Later '=' signs in a
                // piece also belong to the value.
                params.emplace_back(percent_decode(piece.substr(0, eq)),
                                    percent_decode(piece.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return params;
}

int kdserver_parse_basic_auth(const std::string& header, std::string* user, std::string* password)
{
    // Cleared first, so that after any failure both are empty rather than left from an earlier
    // call.
    user->clear();
    password->clear();
    // The scheme is matched in exactly this spelling; further blanks before the base64 text are
    // skipped below.
    if (header.size() < 6 || header.compare(0, 6, "Basic ") != 0) return 0;
    size_t begin = header.find_first_not_of(' ', 6);
    if (begin == std::string::npos) return 0;
    std::string decoded;
    if (!base64_decode(header.substr(begin), &decoded)) return 0;
    // Later colons belong to the password: a decoded "u:p:q" is user "u" with password "p:q".
    size_t colon = decoded.find(':');
    if (colon == std::string::npos) return 0;
    *user = decoded.substr(0, colon);
    *password = decoded.substr(colon + 1);
    return 1;
}

// Stops at the first thing that does not fit and returns what was read up to there, without
// telling the caller that it stopped early. Nested elements do not fit: "<a><b>1</b></a>" gives an
// empty list, because the '<' after "<a>" does not start "</a>".
std::vector<std::pair<std::string, std::string>> kdserver_body_elements(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> elements;
    size_t at = 0;
    for (;;) {
        at = body.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos || body[at] != '<') break;
        size_t close = body.find('>', at);
        if (close == std::string::npos) break;
        std::string tag = body.substr(at + 1, close - at - 1);
        if (tag.empty() || tag[0] == '/') break;
        size_t value_end = body.find('<', close + 1);
        if (value_end == std::string::npos) break;
        // The whole text between '<' and '>' counts as the name, attributes included, and must
        // recur in the closing tag.
        std::string closing = "</" + tag + ">";
        if (body.compare(value_end, closing.size(), closing) != 0) break;
        elements.emplace_back(tag, xml_unescape(body.substr(close + 1, value_end - close - 1)));
        at = value_end + closing.size();
    }
    return elements;
}

// A present but empty element gives an empty text, not `missing`.
std::string kdserver_element(const std::vector<std::pair<std::string, std::string>>& elements,
                             const std::string& tag, const std::string& missing)
{
    for (const auto& e : elements) {
        if (e.first == tag) return e.second;
    }
    return missing;
}

// Quotes pass unchanged, so the result suits element text but not a quoted attribute value.
std::string kdserver_xml_escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

void kdserver_add_tag(std::string* reply, const char* tag, const std::string& value)
{
    *reply += '<';
    *reply += tag;
    *reply += '>';
    *reply += value;
    *reply += "</";
    *reply += tag;
    *reply += '>';
}

void kdserver_add_tag(std::string* reply, const char* tag, long long number)
{
    // to_string gives a std::string, which selects the overload above.
    kdserver_add_tag(reply, tag, std::to_string(number));
}

std::string kdserver_sha1_hex(const std::string& bytes)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    char hex[2 * SHA_DIGEST_LENGTH + 1];
    // snprintf ends each pair with a zero byte that the next pair overwrites; the last one takes
    // the extra place in `hex` and is left out of the result.
    for (int i = 0; i < SHA_DIGEST_LENGTH; i++) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 2 * SHA_DIGEST_LENGTH);
}

int kdserver_read_int(const std::string& text, int* value)
{
    // strtol alone would take " 1", "1 OR 1=1" and "1e3" for 1.
    size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // Refuses both an empty text and a lone "-".
    if (digits == text.size()) return 0;
    for (size_t i = digits; i < text.size(); i++)
        if (text[i] < '0' || text[i] > '9') return 0;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    char* end = nullptr;
    long value_read = std::strtol(text.c_str(), &end, 10);
    // ERANGE covers numbers beyond long, the INT bounds those that fit a wider long only:
    // 3000000000 is refused either way.
    if (*end != 0 || errno == ERANGE || value_read < INT_MIN || value_read > INT_MAX) return 0;
    if (value) *value = (int)value_read;
    return 1;
}

// A result of 0 may mean "0" or an unreadable text; a caller that must tell them apart uses
// kdserver_read_int.
int kdserver_to_int(const std::string& text)
{
    int value = 0;
    return kdserver_read_int(text, &value) ? value : 0;
}
