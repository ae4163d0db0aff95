// The stream procedures through which libtiff reads and writes C stdio
// files, the shared tag reading of the TIFF readers, and the warning and
// error handlers that print libtiff's texts on the standard output.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <tiffio.h>

// Client procedures over a FILE* handle (see TIFFClientOpen).
tmsize_t tiff_io_read(thandle_t file, void* buffer, tmsize_t count);   // count read
tmsize_t tiff_io_write(thandle_t file, void* buffer, tmsize_t count);  // count written
tmsize_t tiff_io_write_none(thandle_t file, void* buffer, tmsize_t count);  // -1: read opens
toff_t tiff_io_seek(thandle_t file, toff_t offset, int whence);  // new position, or -1
int tiff_io_close(thandle_t file);       // closes the file
int tiff_io_close_none(thandle_t file);  // 0; the caller keeps the file
toff_t tiff_io_size(thandle_t file);     // size of the open file
int tiff_io_map_none(thandle_t file, void** base, toff_t* size);  // 0: no mapping
void tiff_io_unmap_none(thandle_t file, void* base, toff_t size);

// Counts libtiff's warnings and errors about one open file while its rows
// are decoded: libtiff carries on after a cut or corrupt strip (filling
// white), so the readers look here to refuse such a file.
struct tiff_read_watch {
    bool decoding;  // set by the reader around its row loop
    int problems;   // warnings and errors seen while decoding
};

// Opens libtiff named "image" on an open stdio `file` with `mode` ("r" or
// "w"). With `tiff_owns_file` TIFFClose closes the file too; otherwise the
// file stays the caller's. `watch` (may be null; must outlive the handle)
// counts the messages about this file; they still reach the handlers below.
// No single libtiff allocation may exceed 512 MiB. Returns the handle
// (closed with TIFFClose), or null; on null the file is never closed here.
TIFF* tiff_open_stream(FILE* file, const char* mode, bool tiff_owns_file,
                       tiff_read_watch* watch = nullptr);

// Opens `path` for reading ("rb") with libtiff owning the file. Null when
// either open fails (the file is closed then).
TIFF* tiff_open_path_read(const char* path, tiff_read_watch* watch = nullptr);

// The tags the readers need, as the file gives them.
struct tiff_tags {
    uint32_t width;
    uint32_t height;
    uint16_t compression;
    uint16_t bits_per_sample;    // 1 for CCITT Group 3 and 4, whatever the file says
    uint16_t samples_per_pixel;  // likewise 1 for Group 3 and 4
    uint16_t photometric;        // 0 when absent
    float x_resolution;          // 0 when absent; the image's DPI
    bool bilevel;                // 1 bit per sample and 1 sample per pixel
};

// Reads the tags of the current directory into `tags`.
void tiff_read_tags(TIFF* tiff, tiff_tags* tags);

// Bytes of one decoded scan line of the current directory, or 0 when the
// readers refuse the image's form before allocating anything: libtiff
// sizes lines by what the file claims, so a file of a few hundred bytes
// can claim 65,535 bits a sample and 8,001 samples a pixel, a line of
// 17 GB. Refused are fax-coded files (CCITT RLE, Group 3, Group 4) of more
// than one bit a sample, which the codec would refuse only after the line
// was allocated, and lines longer than 65,000 pixels of 64 bits. A refusal
// is reported as a libtiff error naming the form.
uint64_t tiff_checked_line_bytes(TIFF* tiff);

// Whether the image of the current directory is refused for the size it
// declares, before a raster is sized from it (image_declared_size_refused):
// uncompressed rows that the file does not hold, or more pixels than the
// budget. Group 4 files are not judged: they are the sheets' own format,
// shown and reduced as runs without a raster of their size. Nor are sides
// outside 1 to 65,000, which the readers refuse on their own. The reason
// goes to `reason` (may be null) of `reason_size` bytes. True when refused.
bool tiff_size_refused(TIFF* tiff, char* reason, int reason_size);

// libtiff's warning and error handlers: format the message into at most
// 1,024 characters and print "Tiff Warning in <module>: <text>" or "Tiff
// Error in <module>: <text>" on the standard output; nothing else.
// tiff_install_handlers installs both; the application calls it once at
// start-up, after the toolkit's image handlers installed theirs.
void tiff_warning_handler(const char* module, const char* format, va_list arguments);
void tiff_error_handler(const char* module, const char* format, va_list arguments);
void tiff_install_handlers();

// The X resolution as an integer DPI, truncated; 0 for a missing, negative,
// non-finite or absurd (above 1,000,000) value.
int tiff_dpi(float x_resolution);
