// The text header of KDI files: parsing and checking the directory of
// versions 1 and 2, and formatting the version 2 header.
#include "imaging/kdi_format.h"

#include "core/util_line_reader.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Converts between the text header of a KDI file and a kdi_header. kdi_header_parse reads lines
// through one shared position, chooses parse_v1 or parse_v2 by the second line, then checks the
// parts against the file size. kdi_header_format writes version 2 only, in the fixed columns that
// parse_part reads, so its format strings and those column numbers must change together.
const char kdi_magic_v2[] =
    "KDI\nver 2\nKendavor Image format\nCombines jpegs and group4 tiffs for blueprints\n";

// The terminator is left out of the count, as kdi_header_format copies the text without it.
static_assert(sizeof(kdi_magic_v2) - 1 == KDI_MAGIC_BYTES, "the magic text is 79 bytes");

namespace {

enum { LINE_SIZE = 120 };

// Reads the next header line; false when the header has no more lines.
bool next_line(const unsigned char* data, int length, int* position, char* line)
{
    if (*position >= length)
        return false;
    util_buffer_line((const char*)data, length, position, line, LINE_SIZE);
    return true;
}

// The decimal number of at most `width` characters at `line` + `at`
// (leading zeros allowed, ending at the first non-digit). False when the
// line is too short or no digit is there.
bool field(const char* line, int at, int width, long long* value)
{
    // Ensures that the first character read lies inside the string; the digit loop then stops at
    // the terminator by itself.
    if ((int)std::strlen(line) < at + 1)
        return false;
    long long number = 0;
    int digits = 0;
    // The callers ask for at most 10 digits, which a long long holds easily.
    for (int i = at; i < at + width && line[i] >= '0' && line[i] <= '9'; ++i, ++digits)
        number = number * 10 + (line[i] - '0');
    *value = number;
    return digits > 0;
}

// Reads the present flag and numbers of a version 2 directory line.
bool parse_part(const char* line, bool region, kdi_part* part)
{
    *part = kdi_part{};
    // The caller has already matched the name and its space, so line + 6 is still within the
    // string. Text other than "1 off " here counts as absent, not as an error.
    if (std::strncmp(line + 6, "1 off ", 6) != 0)
        return true;  // absent: offset, length and position 0
    // Columns from 0: offset at 12, length at 29, then x at 44 and y at 51 for a region, or grey
    // at 45 for a layer.
    long long offset, length, a, b = 0;
    if (!field(line, 12, 10, &offset) || !field(line, 29, 10, &length))
        return false;
    if (region ? !field(line, 44, 6, &a) || !field(line, 51, 6, &b) : !field(line, 45, 3, &a))
        return false;
    part->present = true;
    part->offset = offset;
    part->length = length;
    if (region) {
        part->x = (int)a;
        part->y = (int)b;
    } else {
        part->grey = (int)a;
    }
    return true;
}

bool starts(const char* line, const char* text)
{
    return std::strncmp(line, text, std::strlen(text)) == 0;
}

int parse_v2(const unsigned char* data, int length, int* position, kdi_header* header)
{
    char line[LINE_SIZE];
    // Passes over the two descriptive lines of the magic text without comparing them.
    for (int i = 0; i < 2; ++i)
        if (!next_line(data, length, position, line))
            return 0;
    for (int k = 0; k < KDI_REGIONS; ++k) {
        char begin[8];
        std::snprintf(begin, sizeof begin, "JPEG%d ", k + 1);
        if (!next_line(data, length, position, line) || !starts(line, begin) ||
            !parse_part(line, true, &header->regions[k]))
            return 0;
    }
    for (int k = 0; k < KDI_LAYERS; ++k) {
        char begin[16];
        // The first layer's prefix includes the present flag, so a file whose TIFF1 is marked
        // absent is refused here.
        std::snprintf(begin, sizeof begin, k == 0 ? "TIFF1 1 off " : "TIFF%d ", k + 1);
        if (!next_line(data, length, position, line) || !starts(line, begin) ||
            !parse_part(line, false, &header->layers[k]))
            return 0;
    }
    return 1;
}

int parse_v1(const unsigned char* data, int length, int* position, long long size,
             kdi_header* header)
{
    char line[LINE_SIZE];
    for (int i = 0; i < 2; ++i)
        if (!next_line(data, length, position, line))
            return 0;
    long long x, y, n;
    if (!next_line(data, length, position, line) || !starts(line, "JPEG pos ") ||
        !field(line, 9, 6, &x) || !field(line, 16, 6, &y))
        return 0;
    if (!next_line(data, length, position, line) || !starts(line, "TIFF off ") ||
        !field(line, 9, 10, &n) || n == 0)
        return 0;
    // n is both the end of the JPEG and the start of the TIFF, so these bounds leave at least one
    // byte for each.
    if (n <= KDI_V1_REGION_OFFSET || n >= size)
        return 0;
    // Version 1 stores no lengths. With n = 3000 in a file of 5000 bytes, the region runs from its
    // fixed offset up to 3000 and the layer takes the last 2000.
    header->regions[0] = {true, KDI_V1_REGION_OFFSET, n - KDI_V1_REGION_OFFSET, (int)x, (int)y, 0};
    header->layers[0] = {true, n, size - n, 0, 0, KDI_GREY_BLACK};
    return 1;
}

// A present part must hold data and lie within the file.
bool part_within(const kdi_part& part, long long size)
{
    // Subtracting avoids a sum that could overflow, and testing offset first keeps the difference
    // from being negative. Offset 100 with length 50 fits 150 bytes but not 149.
    return !part.present ||
           (part.offset > 0 && part.length > 0 && part.offset <= size &&
            part.length <= size - part.offset);
}

}  // namespace

// The header is cleared and filled while parsing, so after a return of 0 it may hold partial or
// unchecked values.
int kdi_header_parse(const unsigned char* data, long long size, kdi_header* header)
{
    if (!data || !header || size < KDI_MIN_FILE_BYTES)
        return 0;
    *header = kdi_header{};
    // The line reader counts in int. Clamping affects only the header text; the part checks still
    // use the full size.
    const int length = size > INT_MAX ? INT_MAX : (int)size;
    int position = 0;
    char line[LINE_SIZE];
    if (!next_line(data, length, &position, line) || std::strcmp(line, "KDI") != 0)
        return 0;
    if (!next_line(data, length, &position, line))
        return 0;
    int ok = 0;
    if (std::strcmp(line, "ver 2") == 0) {
        header->version = 2;
        ok = parse_v2(data, length, &position, header);
    } else if (std::strcmp(line, "ver 1") == 0) {
        header->version = 1;
        ok = parse_v1(data, length, &position, size, header);
    }
    if (!ok)
        return 0;
    const kdi_part& black = header->layers[0];
    if (!black.present || black.offset == 0 || black.length == 0)
        return 0;
    for (const kdi_part& part : header->regions)
        if (!part_within(part, size))
            return 0;
    // Three digits can spell up to 999, so grey needs its own range check.
    for (const kdi_part& part : header->layers)
        if (!part_within(part, size) || part.grey < 0 || part.grey > 255)
            return 0;
    return 1;
}

// `out` needs KDI_HEADER_BYTES + 1 bytes, the last for the terminator. A return of 0 for a number
// out of range can leave it partly written.
int kdi_header_format(const kdi_header* header, char* out)
{
    if (!header || !out)
        return 0;
    std::memcpy(out, kdi_magic_v2, KDI_MAGIC_BYTES);
    char* p = out + KDI_MAGIC_BYTES;
    for (int k = 0; k < KDI_REGIONS; ++k, p += KDI_REGION_LINE_BYTES) {
        const kdi_part& part = header->regions[k];
        if (!part.present) {
            // The extra byte is for snprintf's terminator, which the next line then overwrites.
            std::snprintf(p, KDI_REGION_LINE_BYTES + 1,
                          "JPEG%d 0 off 0000000000 bytes 0000000000 pos 000000 000000\n", k + 1);
            continue;
        }
        // The limits are the largest values the columns hold; a wider number would push later
        // fields out of place.
        if (part.offset < 0 || part.offset > 9999999999LL || part.length < 0 ||
            part.length > 9999999999LL || part.x < 0 || part.x > 999999 || part.y < 0 ||
            part.y > 999999)
            return 0;
        std::snprintf(p, KDI_REGION_LINE_BYTES + 1, "JPEG%d 1 off %010lld bytes %010lld pos %06d %06d\n",
                      k + 1, part.offset, part.length, part.x, part.y);
    }
    for (int k = 0; k < KDI_LAYERS; ++k, p += KDI_LAYER_LINE_BYTES) {
        const kdi_part& part = header->layers[k];
        if (!part.present) {
            std::snprintf(p, KDI_LAYER_LINE_BYTES + 1,
                          "TIFF%d 0 off 0000000000 bytes 0000000000 gray 000\n", k + 1);
            continue;
        }
        if (part.offset < 0 || part.offset > 9999999999LL || part.length < 0 ||
            part.length > 9999999999LL || part.grey < 0 || part.grey > 255)
            return 0;
        std::snprintf(p, KDI_LAYER_LINE_BYTES + 1, "TIFF%d 1 off %010lld bytes %010lld gray %03d\n",
                      k + 1, part.offset, part.length, part.grey);
    }
    p[0] = '\n';
    p[1] = 0;
    // Confirms that the magic text, the part lines and the closing blank line add up to the
    // declared header size.
    return p + 1 - out == KDI_HEADER_BYTES;
}
