// The SHA-1 of some bytes as 40 lower-case hex digits, the form the file
// lists and the server's replies carry.
#pragma once

#include "core/util_sha.h"

#include <cstdint>
#include <string>

inline std::string sha1_of(const std::string& bytes)
{
    char hex[41];
    util_sha1_hex(bytes.data(), (uint32_t)bytes.size(), hex);
    return hex;
}
