// libtiff over C stdio files: the client procedures, opening helpers, tag
// reading shared by the readers, and the message handlers.
#include "imaging/tiff_io.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"

#include <sys/types.h>

// Lets libtiff work on C stdio streams by supplying the procedures it calls to read, write, seek,
// close and measure a file. The opening helpers choose among these by mode and by who owns the
// stream, and can attach a watch that counts messages during decoding. On an open handle, further
// helpers read the tags with fallbacks and refuse layouts or sizes that are too large. Messages
// are printed to standard output by handlers that must first be installed for the whole process.
tmsize_t tiff_io_read(thandle_t file, void* buffer, tmsize_t count)
{
    if (count <= 0)
        return 0;
    return (tmsize_t)std::fread(buffer, 1, (size_t)count, (FILE*)file);
}

tmsize_t tiff_io_write(thandle_t file, void* buffer, tmsize_t count)
{
    if (count <= 0)
        return 0;
    return (tmsize_t)std::fwrite(buffer, 1, (size_t)count, (FILE*)file);
}

// Given to handles not opened for writing, so that any attempt to write through them fails.
tmsize_t tiff_io_write_none(thandle_t, void*, tmsize_t)
{
    return -1;
}

// libtiff expects the new absolute position, which fseeko does not return, hence the ftello. An
// offset above INT64_MAX would turn negative as a signed off_t and is rejected first.
toff_t tiff_io_seek(thandle_t file, toff_t offset, int whence)
{
    if (offset > (toff_t)INT64_MAX)
        return (toff_t)-1;
    if (fseeko((FILE*)file, (off_t)offset, whence) != 0)
        return (toff_t)-1;
    off_t position = ftello((FILE*)file);
    return position < 0 ? (toff_t)-1 : (toff_t)position;
}

int tiff_io_close(thandle_t file)
{
    return std::fclose((FILE*)file);
}

// Reports success without closing, so TIFFClose leaves a stream owned by the caller open.
int tiff_io_close_none(thandle_t)
{
    return 0;
}

// Measures by seeking to the end, then returns to the remembered position so that a read in
// progress is not disturbed. A failure gives 0.
toff_t tiff_io_size(thandle_t file)
{
    FILE* stream = (FILE*)file;
    off_t here = ftello(stream);
    if (here < 0 || fseeko(stream, 0, SEEK_END) != 0)
        return 0;
    off_t end = ftello(stream);
    fseeko(stream, here, SEEK_SET);
    return end < 0 ? 0 : (toff_t)end;
}

// Returning 0 says that mapping is not available, and libtiff then fetches its data through
// tiff_io_read.
int tiff_io_map_none(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiff_io_unmap_none(thandle_t, void*, toff_t)
{
}

// Notes a message about a watched file; 0 lets the program-wide handlers
// print it as well.
static int watch_message(TIFF*, void* user_data, const char*, const char*, va_list)
{
    tiff_read_watch* watch = (tiff_read_watch*)user_data;
    // Counts only while the watch's decoding flag is set, so complaints about tags at opening do
    // not count as damaged rows.
    if (watch && watch->decoding)
        watch->problems++;
    return 0;
}

// With tiff_owns_file, TIFFClose also closes the stream; otherwise it stays the caller's. On a
// null result the stream is still open in both cases.
TIFF* tiff_open_stream(FILE* file, const char* mode, bool tiff_owns_file, tiff_read_watch* watch)
{
    if (!file || !mode)
        return nullptr;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // Caps any single libtiff allocation at 512 MiB, so a file declaring huge sizes fails instead
    // of exhausting memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, (tmsize_t)512 * 1024 * 1024);
    // The handle keeps this pointer for its messages, so the watch must outlive the handle.
    if (watch) {
        TIFFOpenOptionsSetWarningHandlerExtR(options, watch_message, watch);
        TIFFOpenOptionsSetErrorHandlerExtR(options, watch_message, watch);
    }
    bool writing = mode[0] == 'w';
    TIFF* tiff = TIFFClientOpenExt("image", mode, (thandle_t)file, tiff_io_read,
                                   writing ? tiff_io_write : tiff_io_write_none, tiff_io_seek,
                                   tiff_owns_file ? tiff_io_close : tiff_io_close_none,
                                   tiff_io_size, tiff_io_map_none, tiff_io_unmap_none, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

TIFF* tiff_open_path_read(const char* path, tiff_read_watch* watch)
{
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return nullptr;
    TIFF* tiff = tiff_open_stream(file, "r", true, watch);
    // A failed open never calls the close procedure, so the stream has to be closed here.
    if (!tiff)
        std::fclose(file);
    return tiff;
}

void tiff_read_tags(TIFF* tiff, tiff_tags* tags)
{
    *tags = tiff_tags{};
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &tags->width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &tags->height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &tags->compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &tags->bits_per_sample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &tags->samples_per_pixel);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &tags->photometric))
        tags->photometric = 0;
    // A missing resolution becomes 0, which tiff_dpi reports as 0 and tiff_check never finds above
    // its threshold.
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &tags->x_resolution))
        tags->x_resolution = 0;
    // Group 3 and Group 4 hold one bit a pixel by definition, so these files count as bilevel even
    // when their tags say otherwise.
    if (tags->compression == COMPRESSION_CCITTFAX3 || tags->compression == COMPRESSION_CCITTFAX4) {
        tags->bits_per_sample = 1;
        tags->samples_per_pixel = 1;
    }
    tags->bilevel = tags->bits_per_sample == 1 && tags->samples_per_pixel == 1;
}

static bool fax_coded(uint16_t compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// Returns the bytes of one decoded line, or 0 after reporting a refusal as a libtiff error, which
// also reaches a watch.
uint64_t tiff_checked_line_bytes(TIFF* tiff)
{
    // The file's own values: tiff_read_tags takes fax-coded files as one
    // bit whatever they say, but libtiff sizes and decodes by what they say.
    uint16_t compression = COMPRESSION_NONE, bits = 1, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (fax_coded(compression) && bits != 1) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff),
                      "Fax-coded image (compression %u) of %u bits a sample and %u samples a "
                      "pixel refused: its codec decodes one bit a sample only",
                      (unsigned)compression, (unsigned)bits, (unsigned)samples);
        return 0;
    }
    const uint64_t line_bytes = TIFFScanlineSize64(tiff);
    // The bound is 65,000 x 8 = 520,000 bytes: a full-width line of four 16-bit samples just fits,
    // a fifth sample would not.
    if (line_bytes > (uint64_t)IMAGE_MAX_SIDE * 8) {
        TIFFErrorExtR(tiff, TIFFFileName(tiff),
                      "Scan line of %llu bytes (%u bits a sample, %u samples a pixel) refused: "
                      "longer than %d pixels of 64 bits",
                      (unsigned long long)line_bytes, (unsigned)bits, (unsigned)samples,
                      (int)IMAGE_MAX_SIDE);
        return 0;
    }
    return line_bytes;
}

bool tiff_size_refused(TIFF* tiff, char* reason, int reason_size)
{
    // Emptied first, so a false result leaves no old text behind.
    if (reason && reason_size > 0)
        reason[0] = 0;
    tiff_tags tags;
    tiff_read_tags(tiff, &tags);
    // These cases are not judged here and return false, so callers must check the sides
    // themselves, as tiff_check does.
    if (tags.compression == COMPRESSION_CCITTFAX4 || tags.width < 1 || tags.height < 1 ||
        tags.width > IMAGE_MAX_SIDE || tags.height > IMAGE_MAX_SIDE)
        return false;
    // Uncompressed rows take their stored size wherever the strips lie.
    const unsigned long long least =
        tags.compression == COMPRESSION_NONE ? TIFFVStripSize64(tiff, tags.height) : 0;
    // Asks the handle's own size procedure, so the length is right for whatever stream it was
    // opened on.
    const long long held = (long long)TIFFGetSizeProc(tiff)(TIFFClientdata(tiff));
    return image_declared_size_refused(tags.width, tags.height, least, held, reason,
                                       reason_size);
}

// Formats libtiff's message into at most 1,024 characters and prints it
// with its kind and module; never stops the operation.
static void print_message(const char* kind, const char* module, const char* format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::printf("Tiff %s in %s: %s\n", kind, module ? module : "", text);
    // Flushed at once, so the message is not held back in the buffer if the program ends abruptly.
    std::fflush(stdout);
}

void tiff_warning_handler(const char* module, const char* format, va_list arguments)
{
    print_message("Warning", module, format, arguments);
}

void tiff_error_handler(const char* module, const char* format, va_list arguments)
{
    print_message("Error", module, format, arguments);
}

// The setting is process-wide. Watched handles print through these handlers too, because
// watch_message returns 0.
void tiff_install_handlers()
{
    TIFFSetWarningHandler(tiff_warning_handler);
    TIFFSetErrorHandler(tiff_error_handler);
}

int tiff_dpi(float x_resolution)
{
    // Written as a negated comparison so that NaN also gives 0; the upper bound keeps the cast
    // within int. A resolution of 299.9 gives 299.
    if (!(x_resolution > 0) || x_resolution > 1000000.0f)
        return 0;
    return (int)x_resolution;
}
