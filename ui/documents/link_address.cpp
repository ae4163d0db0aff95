// The addresses of documents and project links, and their fetch rules.
#include "ui/documents/link_address.h"

#include "volume/curl_http.h"

#include <cstring>
#include <strings.h>
#include <wx/string.h>
#include <wx/strconv.h>

bool kdv_address_to_https(const char* input, char* out, int out_size)
{
    if (!input || strncasecmp(input, "kdv:", 4) != 0)
        return false;
    std::string address = std::string("https:") + (input + 4);
    if ((int)address.size() >= out_size)
        return false;
    memcpy(out, address.c_str(), address.size() + 1);
    return true;
}

std::string fetch_copy_extension(const char* address)
{
    std::string text = address ? address : "";
    size_t end = text.find_first_of("?#");
    if (end != std::string::npos)
        text.erase(end);
    size_t slash = text.find_last_of("/\\");
    std::string segment = slash == std::string::npos ? text : text.substr(slash + 1);
    size_t dot = segment.rfind('.');
    if (dot == std::string::npos)
        return ".kdv";
    std::string extension = segment.substr(dot + 1);
    if (extension.empty() || extension.size() > 4)
        return ".kdv";
    for (char c : extension) {
        // The ranges are spelled out instead of calling isalnum, so the answer does not depend on
        // the locale and bytes of a multi-byte character are refused.
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return ".kdv";
    }
    return "." + extension;
}

bool fetch_address_allowed(const char* address)
{
    return address && curl_http_origin_usable(address);
}

kdv_link_addresses kdv_link_find_addresses(const std::string& text)
{
    auto after = [&](const char* marker) {
        size_t at = text.find(marker);
        if (at == std::string::npos)
            return std::string();
        at += strlen(marker);
        size_t end = text.find(" -->", at);
        if (end == std::string::npos)
            return std::string();
        return text.substr(at, end - at);
    };
    kdv_link_addresses found;
    found.kdv = after("<!-- KDVXML ");
    found.zrt = after("<!-- ZRTXML ");
    found.kdv2 = after("<!-- KDV2XML ");
    return found;
}

std::string kdv_link_decode(const std::string& bytes)
{
    auto starts = [&](const char* mark, size_t n) {
        return bytes.size() >= n && memcmp(bytes.data(), mark, n) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3))
        return bytes.substr(3);
    bool little = starts("\xFF\xFE", 2), big = starts("\xFE\xFF", 2);
    if (!little && !big)
        return bytes;
    std::string body = bytes.substr(2);
    // UTF-16 is read in units of two bytes, so an odd last byte is dropped before decoding: 7
    // bytes become 6.
    body.resize(body.size() & ~(size_t)1);
    wxMBConvUTF16LE le;
    wxMBConvUTF16BE be;
    wxMBConv& conv = little ? (wxMBConv&)le : (wxMBConv&)be;
    wxString decoded(body.data(), conv, body.size());
    return std::string(decoded.utf8_str());
}
