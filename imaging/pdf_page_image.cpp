// Making the compressed image stream of a PDF page in a temporary file and
// copying it into the document.
#include "imaging/pdf_page_image.h"

#include "core/util_file_range.h"
#include "imaging/pdf_output.h"
#include "imaging/pdf_writer.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/rle_rgb_jpeg.h"
#include "imaging/image_scratch.h"
#include "imaging/image_size.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tiffio.h>
#include <unistd.h>

namespace {
enum { COPY_BLOCK = 4096, SCRATCH_PATH = 1100 };

// A new scratch file "pdf_XXXXXX" in the writer's private folder, opened
// for reading and writing; its name goes to `path`. Null on failure.
FILE* open_scratch(const pdf_writer* writer, char* path)
{
    char folder[SCRATCH_PATH], prefix[SCRATCH_PATH];
    std::snprintf(folder, sizeof folder, "%s/", writer->scratch_folder);
    if (!image_scratch_prefix(folder, "pdf", prefix, sizeof prefix))
        return nullptr;
    return image_scratch_open(prefix, path, SCRATCH_PATH);
}

// Copies `count` bytes from offset `start` of `source` into the PDF.
// True when every byte was read and written.
bool copy_range(pdf_writer* writer, int source, uint64_t start, uint64_t count)
{
    char block[COPY_BLOCK];
    while (count > 0) {
        const size_t take = count < COPY_BLOCK ? (size_t)count : (size_t)COPY_BLOCK;
        if (util_read_at(source, block, take, (long long)start) != 1 || !pdf_put(writer, block, take)) {
            writer->error = 1;
            return false;
        }
        start += take;
        count -= take;
    }
    return true;
}

// Light pixels (grey >= 128, or red + green + blue >= 382) as set bits,
// most significant bit first; `line` starts zeroed.
void pack_light_row(const unsigned char* row, size_t width, int bits, unsigned char* line)
{
    size_t x = 0;
    if (bits == 8) {
        // A grey level of 128 or more is exactly one whose top bit is set:
        // gather the top bits of eight bytes into one, the first byte's
        // bit leftmost (the multiplier moves byte i's bit to bit 56 + i
        // without carries).
        for (; x + 8 <= width; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, row + x, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            eight = __builtin_bswap64(eight);
#endif
            line[x >> 3] =
                (unsigned char)(((eight & 0x8080808080808080ULL) * 0x0002040810204081ULL) >> 56);
        }
        for (; x < width; ++x)
            if (row[x] >= 128)
                line[x >> 3] |= (unsigned char)(0x80 >> (x & 7));
        return;
    }
    for (; x < width; ++x) {
        const unsigned char* p = row + x * 3;
        line[x >> 3] |= (unsigned char)(((int)p[0] + p[1] + p[2] >= 382) << (7 - (x & 7)));
    }
}

// One set-bit-black row as light bits set: the bytes inverted, the bits
// past the last pixel left clear as pack_light_row leaves them.
void pack_light_mono_row(const unsigned char* row, size_t width, unsigned char* line)
{
    const size_t bytes = (width + 7) / 8;
    for (size_t i = 0; i < bytes; ++i)
        line[i] = (unsigned char)~row[i];
    if (width & 7)
        line[bytes - 1] &= (unsigned char)(0xFF << (8 - (width & 7)));
}

// The page's pixels as one TIFF strip: packed to one bit (a light pixel
// set) for Group 4, or expanded to 24 bits for JPEG. Returns a new buffer
// (free()) of *size bytes, or `pixels` itself when they serve as they are
// (*owned false), or null when memory is short.
unsigned char* strip_bytes(const pdf_page_image& page, const unsigned char* pixels, int bits,
                           size_t* size, bool* owned)
{
    const size_t width = page.width, height = page.height;
    *owned = true;
    if (page.compression == PDF_IMAGE_GROUP4) {
        const size_t row_bytes = (width + 7) / 8;
        *size = row_bytes * height;
        unsigned char* packed = (unsigned char*)std::calloc(height, row_bytes);
        if (!packed)
            return nullptr;
        if (bits == 1) {
            const size_t stride = image_row_bytes((long long)width, 1);
            for (size_t y = 0; y < height; ++y)
                pack_light_mono_row(pixels + y * stride, width, packed + y * row_bytes);
            return packed;
        }
        for (size_t y = 0; y < height; ++y)
            pack_light_row(pixels + y * width * ((size_t)bits / 8), width, bits,
                           packed + y * row_bytes);
        return packed;
    }
    *size = width * height * 3;
    if (bits == 24) {
        *owned = false;
        return (unsigned char*)pixels;
    }
    unsigned char* expanded = (unsigned char*)std::malloc(*size);
    if (!expanded)
        return nullptr;
    for (size_t i = 0, n = width * height; i < n; ++i)
        expanded[i * 3] = expanded[i * 3 + 1] = expanded[i * 3 + 2] = pixels[i];
    return expanded;
}

// Sets the fields of the one-strip TIFF. False when the codec is refused.
bool set_strip_fields(TIFF* tiff, const pdf_page_image& page)
{
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, (uint16_t)page.photometric);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, (uint16_t)page.bits_per_component);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)page.samples_per_pixel);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, (uint32_t)page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, (uint32_t)page.height);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, (uint32_t)page.height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    if (page.compression == PDF_IMAGE_GROUP4)
        return TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) == 1;
    if (TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG) != 1)
        return false;
    // Every table inside the stream, so the strip is a complete JPEG file.
    TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, page.jpeg_quality);
    return true;
}

// Encodes the pixels as strip 0 of a temporary TIFF and copies the strip's
// bytes, exactly the Group 4 code or a complete JPEG stream, into the PDF.
bool put_pixel_strip(pdf_writer* writer, const unsigned char* pixels, int bits,
                     uint64_t* byte_count)
{
    char path[SCRATCH_PATH];
    FILE* file = open_scratch(writer, path);
    if (!file)
        return false;
    // libtiff gets a descriptor of its own, closed by TIFFClose.
    int fd = dup(fileno(file));
    TIFF* tiff = fd >= 0 ? TIFFFdOpen(fd, "tmp_tiff", "w") : nullptr;
    if (!tiff) {
        if (fd >= 0)
            close(fd);
        std::fclose(file);
        unlink(path);
        return false;
    }
    bool ok = set_strip_fields(tiff, writer->page);
    size_t size = 0;
    bool owned = false;
    unsigned char* strip = ok ? strip_bytes(writer->page, pixels, bits, &size, &owned) : nullptr;
    off_t before = -1, after = -1;
    if (strip) {
        before = lseek(fd, 0, SEEK_CUR);
        ok = TIFFWriteEncodedStrip(tiff, 0, strip, (tmsize_t)size) >= 0;
        after = lseek(fd, 0, SEEK_CUR);
        if (owned)
            std::free(strip);
    } else {
        ok = false;
    }
    if (ok && (before < 0 || after <= before))
        ok = false;
    if (ok) {
        ok = copy_range(writer, fd, (uint64_t)before, (uint64_t)(after - before));
        *byte_count = (uint64_t)(after - before);
    }
    TIFFClose(tiff);
    std::fclose(file);
    unlink(path);
    return ok;
}

// Encodes the colour run image as a JPEG into a temporary file and copies
// the whole file into the PDF.
bool put_rle_jpeg(pdf_writer* writer, const rle_rgb_image* image, uint64_t* byte_count)
{
    char path[SCRATCH_PATH];
    FILE* file = open_scratch(writer, path);
    if (!file)
        return false;
    const int fd = fileno(file);
    bool ok = rle_rgb_image_write_jpeg(image, nullptr, file, 0) == 1 && std::fflush(file) == 0;
    off_t size = ok ? lseek(fd, 0, SEEK_END) : -1;
    ok = ok && size > 0 && copy_range(writer, fd, 0, (uint64_t)size);
    if (ok)
        *byte_count = (uint64_t)size;
    std::fclose(file);
    unlink(path);
    return ok;
}
}  // namespace

bool pdf_put_page_image(pdf_writer* writer, const rle_rgb_image* image,
                        const unsigned char* pixels, int bits, uint64_t* byte_count)
{
    *byte_count = 0;
    bool ok = image ? put_rle_jpeg(writer, image, byte_count)
                    : put_pixel_strip(writer, pixels, bits, byte_count);
    if (!ok)
        writer->error = 1;
    return ok;
}
