// The fixed parts of a zip archive's records as the plain form lays them
// out (zip_directory.h): signatures, sizes, and little-endian fields read
// from raw bytes.
#pragma once

#include <cstdint>

const uint32_t ZIP_LOCAL_SIGNATURE = 0x04034b50;
const uint32_t ZIP_DIRECTORY_SIGNATURE = 0x02014b50;
const uint32_t ZIP_END_SIGNATURE = 0x06054b50;
const int ZIP_LOCAL_BYTES = 30;     // a local header before its name
const int ZIP_DIRECTORY_BYTES = 46; // a directory entry before its name
const int ZIP_END_BYTES = 22;       // the end record without a comment

inline uint16_t zip_u16(const unsigned char* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

inline uint32_t zip_u32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
