// Writing one-bit CCITT Group 4 TIFF files from rasters or from ready
// Group 4 data.
#include "imaging/tiff_image.h"

#include "imaging/g4_encode.h"
#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/tiff_io.h"

#include <cstdlib>
#include <cstring>

// The Group 4 encoder's output buffer (see tiff_write_g4_rows).
static const tmsize_t G4_WRITE_BUFFER_BYTES = 256 * 1024;

// Packs one row of `bits`-bit pixels into a one-bit line: a pixel is black
// (set) when its tested byte is below 128.
static void pack_row(const unsigned char* row, int width, int bits, unsigned char* line)
{
    const int step = bits / 8;
    const int tested = bits >= 24 ? 1 : 0;  // green for colour, else the first byte
    std::memset(line, 0, (size_t)(width + 7) / 8);
    for (int x = 0; x < width; ++x)
        if (row[(size_t)x * step + tested] < 128)
            line[x >> 3] |= (unsigned char)(0x80 >> (x & 7));
}

bool tiff_write_g4_rows(const char* path, FILE* file, int width, int height, int dpi, int bits,
                        long g4_length, const unsigned char* pixels)
{
    if (bits != 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if ((path == nullptr) == (file == nullptr) || !pixels)
        return false;
    const size_t row_bytes = image_row_bytes(width, bits);
    if (row_bytes == 0 || image_buffer_bytes((long long)row_bytes, height) == 0)
        return false;
    FILE* opened = path ? std::fopen(path, "wb") : nullptr;
    if (path && !opened)
        return false;
    TIFF* tiff = tiff_open_stream(path ? opened : file, "w", path != nullptr);
    if (!tiff) {
        if (opened)
            std::fclose(opened);
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, (uint32_t)width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, (uint32_t)height);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, (float)dpi);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, (float)dpi);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);

    if (g4_length > 0) {
        bool ok = TIFFWriteRawStrip(tiff, 0, (void*)pixels, (tmsize_t)g4_length) == g4_length;
        TIFFClose(tiff);
        return ok;
    }
    if (bits == 1) {
        // One-bit rows are encoded here, a run at a time, into the same
        // bytes libtiff's encoder would write, and stored as the strip.
        size_t length = 0;
        unsigned char* coded = g4_encode_rows(pixels, row_bytes, width, height, &length);
        bool ok = coded &&
                  TIFFWriteRawStrip(tiff, 0, coded, (tmsize_t)length) == (tmsize_t)length &&
                  TIFFFlush(tiff) == 1;
        std::free(coded);
        TIFFClose(tiff);
        return ok;
    }
    unsigned char* line = (unsigned char*)std::malloc((size_t)(width + 7) / 8);
    if (!line) {
        TIFFClose(tiff);
        return false;
    }
    // The encoder's output buffer: libtiff sizes it for the whole strip
    // uncompressed (the whole image, plus a tenth), though Group 4 output is
    // a small part of that; a buffer that fills is written out and refilled,
    // giving the same file.
    bool ok = TIFFWriteBufferSetup(tiff, nullptr, G4_WRITE_BUFFER_BYTES) == 1;
    for (int y = 0; y < height && ok; ++y) {
        pack_row(pixels + row_bytes * (size_t)y, width, bits, line);
        ok = TIFFWriteScanline(tiff, line, (uint32_t)y, 0) >= 0;
    }
    std::free(line);
    if (ok)
        ok = TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return ok;
}

bool c_tiff_write_g4(const char* path, FILE* file, int width, int height, int dpi, int bits,
                     long g4_length, const unsigned char* pixels)
{
    if (!pixels || (!path && !file))
        return false;
    return tiff_write_g4_rows(path, file, width, height, dpi, bits, g4_length, pixels);
}
