// Reading and resetting the Exif orientation entry of JPEG files on stdio.
// Every position inside the TIFF data is checked against the segment's
// length before it is read.
#include "imaging/jpeg_exif.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the orientation from a JPEG's Exif directory or overwrites that entry in place.
// c_jpeg_exif opens the file and passes it to exif_in_open_file, which loads the segment into
// memory and searches it using byte_order. c_jpeg_exif_rotation goes through this twice, once to
// read and once to write. Directory positions count from the TIFF header, 12 bytes into the file.
enum { EXIF_TIFF_START = 12, ORIENTATION_TAG = 274 };

struct byte_order {
    bool big;
    unsigned get16(const unsigned char* p) const
    {
        return big ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
    }
    uint32_t get32(const unsigned char* p) const
    {
        return big ? (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]
                   : (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
    void put16(unsigned char* p, unsigned v) const
    {
        // The value 3 is stored as 00 03 in big order and as 03 00 in little order.
        p[big ? 0 : 1] = (unsigned char)(v >> 8);
        p[big ? 1 : 0] = (unsigned char)v;
    }
    void put32(unsigned char* p, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            p[big ? 3 - i : i] = (unsigned char)(v >> (8 * i));
    }
};

// Reads `count` bytes; false (after the premature-end line) when the file
// ends first.
bool read_bytes(FILE* file, unsigned char* buffer, size_t count, const char* path)
{
    if (std::fread(buffer, 1, count, file) == count)
        return true;
    std::fprintf(stderr, "c_jpeg_exif - Premature EOF in JPEG file: %s\n", path);
    return false;
}

int exif_in_open_file(FILE* file, const char* path, bool write)
{
    unsigned char head[6];
    if (!read_bytes(file, head, 4, path))
        return 0;
    if (head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF || head[3] != 0xE1)
        return 0;
    if (!read_bytes(file, head, 2, path))
        return 0;
    // JPEG segment lengths are big-endian whatever order the TIFF data uses, so byte_order plays
    // no part here.
    const unsigned length = (unsigned)(head[0] << 8 | head[1]);
    if (length < 8)
        return 0;
    if (!read_bytes(file, head, 6, path))
        return 0;
    if (std::memcmp(head, "Exif\0\0", 6) != 0 || length < 9)
        return 0;
    // The segment length counts its own two bytes and the six of the Exif identifier.
    const unsigned size = length - 8;
    unsigned char* data = (unsigned char*)std::malloc(size);
    if (!data)
        return 0;
    int result = 0;
    if (!read_bytes(file, data, size, path) || size < 12) {
        std::free(data);
        return 0;
    }
    byte_order order = {data[0] == 'M'};
    const bool marked = (data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M');
    const uint32_t first = order.get32(data + 4);
    // The first directory's offset must fit in 16 bits and leave room for
    // its entry count.
    if (marked && order.get16(data + 2) == 42 && first <= 0xFFFF && first + 10 <= length) {
        const unsigned entries = order.get16(data + first);
        unsigned position = first + 2;
        bool found = false;
        for (unsigned i = 0; i < entries; ++i, position += 12) {
            // An entry takes 12 bytes and length is size + 8, so this tests position + 12 against
            // size. With length 34, an entry at position 14 just fits.
            if (position + 20 > length)
                break;
            if (order.get16(data + position) == ORIENTATION_TAG) {
                found = true;
                break;
            }
        }
        if (found && !write) {
            const unsigned char* value = data + position + 8;
            const unsigned v = order.get16(value);
            if ((v >> 8) == 0 && v <= 8)
                result = (int)v;
        } else if (found) {
            // Replaces what follows the tag: type 3 (SHORT), count 1, value 1 and two padding
            // bytes. The tag itself stays.
            unsigned char entry[10];
            order.put16(entry, 3);
            order.put32(entry + 2, 1);
            order.put16(entry + 6, 1);
            entry[8] = entry[9] = 0;
            // Skips the two tag bytes: an entry at position 10 is written from file offset 24. The
            // seek is also required by stdio between reading and writing on one stream.
            if (std::fseek(file, (long)(EXIF_TIFF_START + position + 2), SEEK_SET) == 0)
                result = std::fwrite(entry, 1, sizeof entry, file) == sizeof entry &&
                                 std::fflush(file) == 0
                             ? 1
                             : 0;
        }
    }
    std::free(data);
    return result;
}

}  // namespace

int c_jpeg_exif(const char* path, bool write)
{
    if (!path)
        return 0;
    FILE* file = std::fopen(path, write ? "r+b" : "rb");
    if (!file) {
        std::fprintf(stderr, "c_jpeg_exif: can't open %s\n", path);
        return 0;
    }
    const int result = exif_in_open_file(file, path, write);
    // Closing can still fail to store written data, so it decides the result of a write but not of
    // a read.
    if (std::fclose(file) != 0 && write)
        return 0;
    return result;
}

bool c_jpeg_exif_rotation(const char* path)
{
    // A failed read gives 0, which is refused below like an orientation that needs no turn.
    const int orientation = c_jpeg_exif(path, false);
    if (orientation != 3 && orientation != 6 && orientation != 8)
        return false;
    return c_jpeg_exif(path, true) == 1;
}
