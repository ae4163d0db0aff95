// Viewer codes and viewer addresses (see viewer_address.h).
#include "volume/viewer_address.h"

#include <cstring>
#include <strings.h>

bool viewer_code_ok(const char* code)
{
    if (!code || strlen(code) != 40)
        return false;
    for (const char* c = code; *c; c++)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

std::string viewer_https_origin(const char* origin)
{
    if (!origin || strncasecmp(origin, "https://", 8) != 0)
        return std::string();
    std::string address = origin;
    // Only a host may follow the scheme: no blanks, quotes or another query.
    if (address.find_first_of(" \t\r\n\"'<>\\?#") != std::string::npos)
        return std::string();
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address.size() > 8 ? address : std::string();
}
