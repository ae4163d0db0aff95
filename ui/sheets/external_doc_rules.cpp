// The rules of external documents (see external_docs.h).
#include "ui/sheets/external_docs.h"

#include "core/platform_doc_types.h"

#include <cctype>
#include <cstring>
#include <strings.h>

std::string external_doc__extension(const char* address)
{
    if (!address)
        return "";
    std::string text = address;
    // The query is cut off before the dot is searched, so "a/plan.PDF?v=1.2" gives ".pdf" and not
    // ".2".
    size_t cut = text.find_first_of("?#");
    if (cut != std::string::npos)
        text.resize(cut);
    size_t dot = text.rfind('.');
    if (dot == std::string::npos)
        return "";
    std::string ext = text.substr(dot + 1);
    if (ext.empty() || ext.size() > 4)
        return "";
    for (char& c : ext) {
        // A slash here means the dot sat in an earlier path segment: "v1.2/ab" leaves "2/ab",
        // which has no extension. The cast is needed because isalnum is undefined for negative
        // char values, such as UTF-8 bytes where char is signed.
        if (!isalnum((unsigned char)c))
            return "";
        c = (char)tolower((unsigned char)c);
    }
    return "." + ext;
}

std::string external_doc__dotted(const char* extension)
{
    if (!extension || !extension[0])
        return "";
    return extension[0] == '.' ? std::string(extension) : "." + std::string(extension);
}

bool external_doc__browser_address(const char* address)
{
    return address && (strncasecmp(address, "http://", 7) == 0 ||
                       strncasecmp(address, "https://", 8) == 0);
}

bool external_doc__default_program(const char* extension)
{
    // A null or empty extension becomes "" and is refused without a lookup.
    const std::string dotted = external_doc__dotted(extension);
    return !dotted.empty() && platform_doc_mime_type(dotted.c_str()) != nullptr;
}
