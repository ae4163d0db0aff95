// Decoding speed of the sheet codecs beside the libraries' own decoding of
// the same files: a 10,800 x 7,200 Group 4 sheet into the mono run image
// against libtiff decoding it to plain rows, and a large colour JPEG whole
// and at 1/4 against libjpeg-turbo decoding it into a buffer.
#include "imaging/jpeg_codec.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/tiff_image.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {
const int kSheetWidth = 10800, kSheetHeight = 7200;  // E size at 400 dpi, roughly
// Both sides divide evenly by 4, so the quarter-scale decode comes out at exactly 1800 x 1350
// pixels.
const int kPhotoWidth = 7200, kPhotoHeight = 5400;

// One folder per process, created on the first call and returned by every later one. The sheet,
// the photo and the clean-up in main therefore all work on the same place.
std::string scratch_folder()
{
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_bench_XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        if (!mkdtemp(&folder[0]))
            std::abort();
    }
    return folder;
}

// Blackens the pixels from `from` up to but not including `to`, the highest bit of a byte being
// its leftmost pixel. From 6 to 10 sets 0x02 and 0x01 in byte 0, then 0x80 and 0x40 in byte 1.
// Bits are only ORed in, so strokes may overlap, and the row has to start zeroed. There is no
// clipping: callers keep `to` within the sheet width.
void set_bits(uint8_t* row, int from, int to)
{
    for (int x = from; x < to; ++x)
        row[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
}

// A plan-like one-bit sheet: a title block, a grid of walls, dimension
// strokes and scattered lettering.
const std::string& sheet_path()
{
    // Built once and then reused. The benchmarks ask for the path before their timing loops, so
    // drawing and encoding the sheet is never measured.
    static std::string path;
    if (!path.empty())
        return path;
    path = scratch_folder() + "/sheet_g4.tif";
    // Rows are padded to a multiple of 4 bytes: 10,800 pixels need 1350 bytes and get 1352.
    const size_t stride = (kSheetWidth + 31) / 32 * 4;
    std::vector<uint8_t> rows(stride * kSheetHeight, 0);
    unsigned seed = 12345;
    for (int y = 0; y < kSheetHeight; ++y) {
        uint8_t* row = &rows[stride * y];
        if (y < 12 || y >= kSheetHeight - 12 || y % 600 < 6)
            set_bits(row, 0, kSheetWidth);  // frame and horizontal walls
        for (int x = 0; x < kSheetWidth; x += 900)
            set_bits(row, x, x + 6);        // vertical walls
        set_bits(row, kSheetWidth - 12, kSheetWidth);
        // The stroke moves 3 pixels right per row and starts again at the left edge after 3600
        // rows, so it crosses the sheet twice.
        int diagonal = (y * 3) % kSheetWidth;
        set_bits(row, diagonal, std::min(diagonal + 2, kSheetWidth));
        if (y % 40 < 24) {                  // lines of lettering
            for (int i = 0; i < 30; ++i) {
                // The fixed seed and the wrapping unsigned arithmetic give the same sheet on every
                // run, which keeps timings comparable between runs.
                seed = seed * 1103515245 + 12345;
                // The low bits of such a generator repeat quickly, so they are shifted out. The
                // start is at most 10,779 and a run is 2 to 10 pixels long, so it ends inside the
                // row.
                int x = (int)((seed >> 8) % (kSheetWidth - 20));
                set_bits(row, x, x + 2 + (int)(seed % 9));
            }
        }
        if (y > kSheetHeight - 900 && y < kSheetHeight - 100)
            set_bits(row, kSheetWidth - 3000, kSheetWidth - 2996);  // title block
    }
    if (!c_tiff_write_g4(path.c_str(), nullptr, kSheetWidth, kSheetHeight, 400, 1, 0, rows.data()))
        std::abort();
    return path;
}

// A large colour JPEG: a white sheet with coloured markup and a photo area,
// written row by row with libjpeg at the program's quality.
const std::string& photo_path()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = scratch_folder() + "/photo.jpg";
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kPhotoWidth;
    // The colour space has to be set before jpeg_set_defaults, which reads it, and the quality
    // after it, since the defaults install their own quantisation tables.
    info.image_height = kPhotoHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, JPEG_WRITE_QUALITY, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row((size_t)kPhotoWidth * 3);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            uint8_t* p = &row[(size_t)x * 3];
            // The photo area is the lower right quarter and takes precedence over markup. Its
            // values wrap at 256 and change from pixel to pixel, giving the decoder dense detail
            // beside the flat white.
            bool photo = x > kPhotoWidth / 2 && y > kPhotoHeight / 2;
            bool markup = (x + 2 * y) % 211 < 4 || y % 450 < 3;
            if (photo) {
                p[0] = (uint8_t)(x * 7 + y);
                p[1] = (uint8_t)(y * 5 - x);
                p[2] = (uint8_t)((x ^ y) & 0xFF);
            } else if (markup) {
                p[0] = 200, p[1] = 30, p[2] = 40;
            } else {
                p[0] = p[1] = p[2] = 255;
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

void BM_Group4_IntoRunImage(benchmark::State& state)
{
    const std::string& path = sheet_path();
    for (auto _ : state) {
        rle_mono_image* image = rle_mono_image_from_tiff(path.c_str());
        // The size check keeps a truncated or empty decode from passing as a fast one.
        if (!image || image->row_count != kSheetHeight || image->width != kSheetWidth)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
        // The image's own block is released separately, and last, because rle_mono_image_free
        // still needs it.
        rle_mono_image_free(image);
        std::free(image);
    }
}
BENCHMARK(BM_Group4_IntoRunImage)->Unit(benchmark::kMillisecond);

void BM_Group4_LibtiffRows(benchmark::State& state)
{
    const std::string& path = sheet_path();
    for (auto _ : state) {
        // Opening and closing stay inside the timed loop, since our side also starts from a path
        // each time.
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        uint32_t height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        size_t line = (size_t)TIFFScanlineSize(tiff);
        uint8_t* rows = (uint8_t*)std::malloc(line * height);
        // Rows are read in order from the top, as Group 4 codes each row relative to the one
        // above.
        for (uint32_t y = 0; y < height; ++y)
            TIFFReadScanline(tiff, rows + line * y, y, 0);
        benchmark::DoNotOptimize(rows);
        std::free(rows);
        TIFFClose(tiff);
    }
}
BENCHMARK(BM_Group4_LibtiffRows)->Unit(benchmark::kMillisecond);

// libjpeg-turbo's own decode of the whole file into one buffer, several
// rows per call.
void turbo_decode(const std::string& path, unsigned denominator)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_start_decompress(&info);
    // The scaled output size is settled by jpeg_start_decompress, so the buffer can only be sized
    // after it.
    size_t row_bytes = (size_t)info.output_width * 3;
    uint8_t* pixels = (uint8_t*)std::malloc(row_bytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        // Near the end, pointers past the last row are clamped to it. With 1344 of 1350 rows done,
        // the first six point at rows 1344 to 1349 and the other ten at 1349 again, so none leaves
        // the buffer.
        for (int i = 0; i < 16; ++i)
            rows[i] = pixels + row_bytes * std::min(info.output_scanline + i, info.output_height - 1);
        // A call may deliver fewer than 16 rows. The loop relies on output_scanline, which the
        // library advances by the number delivered.
        jpeg_read_scanlines(&info, rows, 16);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
}

// The benchmark argument is the scale denominator, 1 for the whole picture and 4 for a quarter,
// matching BM_Jpeg_Turbo so that equal arguments can be compared.
void BM_Jpeg_Ours(benchmark::State& state)
{
    const std::string& path = photo_path();
    for (auto _ : state) {
        int mono, width, height, dpi, bits;
        unsigned char* pixels = c_jpeg_read_file(path.c_str(), (int)state.range(0), &mono, &width,
                                                 &height, &dpi, &bits);
        if (!pixels)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}
BENCHMARK(BM_Jpeg_Ours)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Jpeg_Turbo(benchmark::State& state)
{
    const std::string& path = photo_path();
    for (auto _ : state)
        turbo_decode(path, (unsigned)state.range(0));
}
BENCHMARK(BM_Jpeg_Turbo)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Jpeg_IntoRunImage(benchmark::State& state)
{
    const std::string& path = photo_path();
    for (auto _ : state) {
        rle_rgb_image* image = rle_rgb_image_from_jpeg(path.c_str(), nullptr, 0);
        if (!image)
            state.SkipWithError("decode failed");
        rle_rgb_image_free(image);
        std::free(image);
    }
}
BENCHMARK(BM_Jpeg_IntoRunImage)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::string folder = scratch_folder();
    // rmdir removes only an empty folder, so both files go first. When a filter left one of them
    // unbuilt, its remove simply fails and the result is ignored.
    std::remove((folder + "/sheet_g4.tif").c_str());
    std::remove((folder + "/photo.jpg").c_str());
    rmdir(folder.c_str());
    return 0;
}
