// The BMP reader: header, palette and rows on stdio.
#include "imaging/bmp_read.h"

#include "imaging/color_regions.h"
#include "imaging/image_kind.h"
#include "imaging/image_size.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace {

// What the header and palette of a BMP file say.
struct bmp_info {
    // Counted from the start of the file; row r of the file begins at data_offset + r * row
    // length.
    uint32_t data_offset;
    long long file_size;
    uint32_t header_size;
    long long width;
    long long height;      // negative: top row first
    int bits;
    // 0 means plain rows, the one form bmp_read decodes; the 12-byte header has no such field and
    // leaves it 0.
    uint32_t compression;
    int32_t per_metre_x;
    uint32_t colors_used;
    int palette_count;
    unsigned char palette[256][3];  // red, green, blue
    bool black_white;
};

uint32_t le32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t le16(const unsigned char* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

bool read_at(FILE* file, long long offset, void* buffer, size_t size)
{
    // The seek is absolute, so callers need not care where an earlier read left the file; a short
    // read counts as failure.
    return fseeko(file, (off_t)offset, SEEK_SET) == 0 && std::fread(buffer, 1, size, file) == size;
}

// Prints a reader's line on `out`; nothing when it is null.
void say(FILE* out, const char* format, ...)
{
    if (!out)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(out, format, arguments);
    va_end(arguments);
}

// Reads the header and palette; with `report` prints the line of a failure.
bool read_header(FILE* file, const char* path, bmp_info* info, bool report = true)
{
    FILE* const out = report ? stdout : nullptr;
    std::memset(info, 0, sizeof *info);
    unsigned char head[18];
    // This first read takes the current position, so the file must be freshly opened; the later
    // ones seek for themselves.
    if (std::fread(head, 1, 2, file) != 2 || head[0] != 'B' || head[1] != 'M') {
        say(out, "File is not BMP: %s\n", path);
        return false;
    }
    if (!read_at(file, 10, head, 8)) {
        say(out, "Error reading BMP file: %s\n", path);
        return false;
    }
    info->data_offset = le32(head);
    info->header_size = le32(head + 4);
    if (fseeko(file, 0, SEEK_END) == 0)
        info->file_size = (long long)ftello(file);
    unsigned char fields[36];
    if (info->header_size == 12) {
        if (!read_at(file, 18, fields, 8)) {
            say(out, "Error reading BMP file: %s\n", path);
            return false;
        }
        info->width = le16(fields);
        info->height = le16(fields + 2);
        info->bits = le16(fields + 6);
    } else {
        if (!read_at(file, 18, fields, 36)) {
            say(out, "Error reading BMP file: %s\n", path);
            return false;
        }
        // The signed casts keep a negative height, the mark of rows stored top first; read as
        // unsigned, -2 would become 4294967294.
        info->width = (int32_t)le32(fields);
        info->height = (int32_t)le32(fields + 4);
        info->bits = le16(fields + 10);
        info->compression = le32(fields + 12);
        info->per_metre_x = (int32_t)le32(fields + 20);
        info->colors_used = le32(fields + 28);
    }
    const int b = info->bits;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) {
        say(out, "Cannot process BMP file with bit count %d: %s\n", b, path);
        return false;
    }
    if (b <= 8) {
        // At most 1 << 8 = 256 entries, the room in `palette`. A declared count can only lower
        // that: 16 colours at 8 bits read 16 entries, while 0 or 1000 read 256.
        int count = 1 << b;
        if (info->colors_used != 0 && info->colors_used < (uint32_t)count)
            count = (int)info->colors_used;
        const int entry = info->header_size == 12 || info->header_size == 16 ||
                                  info->header_size == 64
                              ? 3
                              : 4;
        unsigned char* table = (unsigned char*)std::malloc((size_t)count * entry);
        if (!table) {
            say(out, "Can't allocate space for color table: %s\n", path);
            return false;
        }
        if (!read_at(file, 14LL + info->header_size, table, (size_t)count * entry)) {
            std::free(table);
            say(out, "Error reading BMP file: %s\n", path);
            return false;
        }
        // File entries run blue, green, red, and a fourth byte, if there is one, is skipped; the
        // palette keeps red first, like the output rows.
        for (int i = 0; i < count; ++i) {
            info->palette[i][0] = table[i * entry + 2];
            info->palette[i][1] = table[i * entry + 1];
            info->palette[i][2] = table[i * entry];
        }
        std::free(table);
        info->palette_count = count;
        // Also reached at 4 or 8 bits with two declared colours, so black_white does not imply one
        // bit per pixel.
        if (count == 2) {
            const unsigned char* p0 = info->palette[0];
            const unsigned char* p1 = info->palette[1];
            const bool black0 = !p0[0] && !p0[1] && !p0[2];
            const bool white0 = p0[0] == 255 && p0[1] == 255 && p0[2] == 255;
            const bool black1 = !p1[0] && !p1[1] && !p1[2];
            const bool white1 = p1[0] == 255 && p1[1] == 255 && p1[2] == 255;
            info->black_white = (black0 && white1) || (white0 && black1);
        }
    }
    return true;
}

// Bytes of a file row (padded to 32-bit words) and of its pixels alone.
size_t row_length_of(const bmp_info& info)
{
    // Ten pixels of 24 bits are 240 bits: (240 + 31) / 32 = 8 words, 32 bytes, of which
    // pixel_bytes_of counts 30. `width` must be positive, or the cast gives a huge size.
    return (size_t)((info.width * info.bits + 31) / 32 * 4);
}

size_t pixel_bytes_of(const bmp_info& info)
{
    return (size_t)((info.width * info.bits + 7) / 8);
}

// Judges the declared size against the budget and, for uncompressed rows,
// against the bytes after the data offset. Sides out of range are left to
// the reader's own refusals.
bool size_refused(const bmp_info& info, char* reason, int reason_size)
{
    const long long h = info.height < 0 ? -info.height : info.height;
    if (info.width < 1 || info.width > IMAGE_MAX_SIDE || h < 1 || h > IMAGE_MAX_SIDE)
        return false;
    // The rows lie one after another from the data offset; the last one
    // needs its pixels, not its padding.
    const unsigned long long least =
        info.compression != 0
            ? 0
            : (unsigned long long)(h - 1) * row_length_of(info) + pixel_bytes_of(info);
    // Three rows of ten 24-bit pixels need 2 * 32 + 30 = 94 bytes after the data offset. The
    // length of compressed rows does not follow from the sides, so they ask for 0.
    return image_declared_size_refused(info.width, h, least,
                                       info.file_size - (long long)info.data_offset, reason,
                                       reason_size);
}

int dpi_of(const bmp_info& info)
{
    // Dots per metre to dots per inch, cut to a whole number. With the factor a little above
    // 0.0254 the cut does not lose one: 11811 per metre gives 300.1 and thus 300, where 0.0254
    // would give 299.9994 and 299.
    return info.per_metre_x > 0 ? (int)(info.per_metre_x * 0.02541) : 0;
}

// Index `value` of the palette, black when the palette has no such entry.
void palette_colour(const bmp_info& info, unsigned value, unsigned char* out)
{
    if ((int)value < info.palette_count)
        std::memcpy(out, info.palette[value], 3);
    else
        out[0] = out[1] = out[2] = 0;
}

// Converts one file row into a 24-bit output row.
void row_to_rgb(const bmp_info& info, const unsigned char* in, unsigned char* out, int width)
{
    for (int x = 0; x < width; ++x) {
        unsigned char* p = out + (size_t)x * 3;
        switch (info.bits) {
        // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
        case 1: palette_colour(info, (in[x / 8] >> (7 - x % 8)) & 1, p); break;
        // Even pixels take the high four bits, odd ones the low four.
        case 4: palette_colour(info, (in[x / 2] >> (x % 2 ? 0 : 4)) & 15, p); break;
        case 8: palette_colour(info, in[x], p); break;
        case 16: {
            // Five bits each of red, green and blue.
            const unsigned v = le16(in + (size_t)x * 2);
            // Scaling by 255 / 31 spreads the full range: 0 stays 0, 16 becomes 131 and 31 becomes
            // 255. The top bit of `v` is ignored.
            p[0] = (unsigned char)(((v >> 10) & 31) * 255 / 31);
            p[1] = (unsigned char)(((v >> 5) & 31) * 255 / 31);
            p[2] = (unsigned char)((v & 31) * 255 / 31);
            break;
        }
        case 24:
            p[0] = in[(size_t)x * 3 + 2];
            p[1] = in[(size_t)x * 3 + 1];
            p[2] = in[(size_t)x * 3];
            break;
        default:
            p[0] = in[(size_t)x * 4 + 2];
            p[1] = in[(size_t)x * 4 + 1];
            p[2] = in[(size_t)x * 4];
            break;
        }
    }
}

}  // namespace

// Outputs are written only on success. A compressed file still gets its answer here, as the
// compression test is in bmp_read.
bool bmp_read_info(const char* path, bool* black_white, int* width, int* height, int* dpi)
{
    if (!path)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::printf("Cannot open input file:%s\n", path);
        return false;
    }
    bmp_info* info = (bmp_info*)std::malloc(sizeof(bmp_info));
    bool ok = info && read_header(file, path, info);
    std::fclose(file);
    if (ok) {
        // The lowest 32-bit height turns into 2147483648, one more than an int holds, hence the
        // clamp below.
        long long h = info->height < 0 ? -info->height : info->height;
        *black_white = info->black_white;
        *width = info->width > INT32_MAX ? INT32_MAX : (int)info->width;
        *height = h > INT32_MAX ? INT32_MAX : (int)h;
        *dpi = dpi_of(*info);
    }
    std::free(info);
    return ok;
}

// False means no refusal, not a good file: a null path, a file that cannot be opened and a bad
// header all give false with an empty reason.
bool bmp_size_refused(const char* path, char* reason, int reason_size)
{
    if (reason && reason_size > 0)
        reason[0] = 0;
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    bmp_info* info = (bmp_info*)std::malloc(sizeof(bmp_info));
    // The header's own faults are the readers' to print.
    const bool refused = info && read_header(file, path, info, false) &&
                         size_refused(*info, reason, reason_size);
    std::free(info);
    std::fclose(file);
    return refused;
}

// Returns a malloc'd buffer that the caller frees, or null with the outputs untouched. Rows come
// out top first: 1 bit per pixel for a one-bit black and white file, else 24-bit red, green, blue.
unsigned char* bmp_read(int color_search, const char* path, bool* black_white, int* width,
                        int* height, int* dpi, int* bits)
{
    if (!path)
        return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::printf("Cannot open input file:%s\n", path);
        return nullptr;
    }
    bmp_info* info = (bmp_info*)std::malloc(sizeof(bmp_info));
    if (!info || !read_header(file, path, info) || info->compression != 0) {
        std::free(info);
        std::fclose(file);
        return nullptr;
    }
    const bool one_bit = info->bits == 1 && info->black_white;
    const long long w = info->width;
    const long long h = info->height < 0 ? -info->height : info->height;
    const bool top_first = info->height < 1;
    // Tested before the row sizes are worked out, as those cast to an unsigned type and a negative
    // width would wrap.
    if (w <= 0 || w * info->bits > UINT32_MAX) {
        std::printf("Wrong image parameters; can't allocate space for scanline buffer: %s\n",
                    path);
        std::free(info);
        std::fclose(file);
        return nullptr;
    }
    const size_t row_length = row_length_of(*info);
    const size_t pixel_bytes = pixel_bytes_of(*info);
    const size_t out_row = image_row_bytes(w, one_bit ? 1 : 24);
    const size_t total = image_buffer_bytes((long long)out_row, h);
    char reason[256];
    if (total && size_refused(*info, reason, sizeof reason)) {
        std::printf("BMP file refused (%s): %s\n", reason, path);
        std::free(info);
        std::fclose(file);
        return nullptr;
    }
    unsigned char* pixels = total ? (unsigned char*)std::malloc(total) : nullptr;
    unsigned char* row = pixels ? (unsigned char*)std::malloc(row_length) : nullptr;
    // `row` is null whenever this branch runs, since it is asked for only once `pixels` exists, so
    // there is no `row` to free.
    if (!pixels || !row) {
        std::printf("Can't allocate space for image_data: %s\n", path);
        std::free(pixels);
        std::free(info);
        std::fclose(file);
        return nullptr;
    }
    // An output bit of 1 means black. With palette entry 0 black the file's zeros are black, so
    // the bits are flipped; with entry 0 white they already match.
    const bool invert = one_bit && info->palette[0][0] == 0;
    // A row that cannot be read fails the whole image: a file cut short is
    // refused rather than handed over with white rows.
    bool whole = true;
    for (long long r = 0; r < h; ++r) {
        // With three rows stored bottom first, output row 0 comes from file row 2, so each row
        // needs its own seek.
        const long long file_row = top_first ? r : h - 1 - r;
        if (fseeko(file, (off_t)(info->data_offset + file_row * (long long)row_length),
                   SEEK_SET) != 0) {
            std::printf("scanline %lu: Seek error: %s\n", (unsigned long)r, path);
            whole = false;
            break;
        }
        // Only the last row of the file may lack its padding.
        const size_t got = std::fread(row, 1, row_length, file);
        if (got < pixel_bytes) {
            std::printf("scanline %lu: Read error: %s\n", (unsigned long)r, path);
            whole = false;
            break;
        }
        // Clears missing padding, which would otherwise hold stale bytes of the row buffer.
        std::memset(row + got, 0, row_length - got);
        unsigned char* out = pixels + out_row * r;
        if (one_bit) {
            for (size_t i = 0; i < row_length; ++i)
                out[i] = invert ? (unsigned char)~row[i] : row[i];
        } else {
            row_to_rgb(*info, row, out, (int)w);
        }
    }
    if (!whole) {
        std::free(pixels);
        std::free(row);
        std::free(info);
        std::fclose(file);
        return nullptr;
    }
    if (one_bit && invert && (w & 31)) {
        // The padding bits past the last pixel stay clear.
        for (long long r = 0; r < h; ++r) {
            unsigned char* out = pixels + out_row * r;
            for (long long x = w; x < (long long)out_row * 8; ++x)
                out[x / 8] &= (unsigned char)~(0x80 >> (x % 8));
        }
    }
    bool flag = info->black_white;
    // Taken now because `info` is freed before the outputs are written.
    const int resolution = dpi_of(*info);
    // The search runs only on 24-bit pixels of an image not yet known as black and white. Finding
    // no colour region sets the flag but leaves the pixels at 24 bits, so the layout follows
    // `bits`, not `black_white`.
    if (!one_bit && !flag && color_search &&
        image_find_color_regions(pixels, (int)w, (int)h, 24, nullptr) == 0)
        flag = true;
    std::free(row);
    std::free(info);
    std::fclose(file);
    *black_white = flag;
    *width = (int)w;
    *height = (int)h;
    *dpi = resolution;
    *bits = one_bit ? 1 : 24;
    return pixels;
}
