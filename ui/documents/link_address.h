// The addresses a document can arrive by: a "kdv:" link address, the
// project-XML addresses inside a project link file, and the rules that keep
// a fetch to encrypted addresses and its local copy to a harmless name.
#pragma once

#include <string>

// Longest project link file that is read; a link file is a few lines, so
// anything larger is refused as damaged rather than read into memory.
enum { KDV_LINK_MAX_BYTES = 4 * 1024 * 1024 };

// When `input` starts with "kdv:" (any case), writes "https:" followed by
// the rest into `out` and returns true; false (out untouched) otherwise or
// when the address does not fit in `out_size` bytes.
bool kdv_address_to_https(const char* input, char* out, int out_size);

// The extension a local copy of `address` gets, with its point: the
// address's own when its last path segment (before any "?" or "#") ends in
// "." and one to four ASCII letters or digits, else ".kdv". Nothing from the
// address beyond that can reach the file name.
std::string fetch_copy_extension(const char* address);

// Whether the program may fetch `address`: https, or plain http to this
// machine only (the stand-in server of the tests).
bool fetch_address_allowed(const char* address);

// The three project-XML addresses of a project link file's text; empty
// when the marker is absent or has no " -->" after it.
struct kdv_link_addresses {
    std::string kdv;    // after "<!-- KDVXML "
    std::string zrt;    // after "<!-- ZRTXML "
    std::string kdv2;   // after "<!-- KDV2XML "
};
kdv_link_addresses kdv_link_find_addresses(const std::string& text);

// The link file's text decoded to UTF-8: a UTF-16 (either order) or UTF-8
// byte-order mark is honoured, other text is taken as it is.
std::string kdv_link_decode(const std::string& bytes);
