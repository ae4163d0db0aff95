/*
 * Writes pages as KDI files, checks the bytes against the fixed layout, and reads them back in
 * three modes: size, run-length display image and full raster. A page first goes through the
 * colour search, whose result tells the writer which rectangle to store as JPEG and whether grey
 * layers are needed; the black and grey layers are whole-page Group 4 TIFFs. `read_all` runs the
 * three modes and `release` frees what they returned. Damaged files are good ones patched at known
 * offsets. Reads take a data folder for scratch files, and several tests check that none stay
 * behind.
 */
#include "imaging/color_regions.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/tiff_image.h"
#include "tests/imaging/sheet_test_images.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
std::string kdi_fixture_dir()
{
    static std::string dir = kd_test_make_dir("kdi");
    return dir;
}

// A data folder of its own for each test, so that leftovers show.
std::string data_folder(const char* name)
{
    return kd_test_make_dir(name) + "/";
}

// Names starting with a dot are left out, which drops `.` and `..` but also hidden files. A folder
// that can't be opened gives an empty list, just like an empty one. The order is whatever readdir
// returns.
std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

// A line drawing with a red stamp at (400, 300), 40 x 30.
test_raster stamped_page()
{
    test_raster page = test_line_drawing(600, 400);
    page.fill(400, 300, 40, 30, 220, 20, 20);
    return page;
}

// Writes `page` as a KDI file after the colour search; returns the path.
std::string write_kdi(const char* name, test_raster page, color_region_set* set = nullptr)
{
    // Used when the caller passes no set. The search must run before the write, as the writer
    // takes the regions and the grey flag from the set.
    color_region_set local = {};
    if (!set)
        set = &local;
    EXPECT_EQ(1, image_find_color_regions(page.rgb.data(), page.width, page.height, 24, set));
    std::string path = kdi_fixture_dir() + "/" + name;
    EXPECT_TRUE(kdi_write_v2(path.c_str(), page.width, page.height, 300, page.rgb.data(), 24, set));
    return path;
}

std::string line_at(const std::string& bytes, size_t offset, size_t length)
{
    return bytes.substr(offset, length);
}

// Cuts bytes [offset, offset + length) into a file and returns its path.
std::string cut_out(const std::string& bytes, long long offset, long long length, const char* name)
{
    std::string path = kdi_fixture_dir() + "/" + name;
    EXPECT_TRUE(kd_test_write_file(path, bytes.substr((size_t)offset, (size_t)length)));
    return path;
}

struct read_result {
    int verdict[4] = {0, 0, 0, 0};  // by mode
    raw_image size = {}, raster = {};
    rle_rgb_image* display = nullptr;
};

// Runs the three modes in turn on the same file and folder, passing null for the output a mode
// does not fill. The result owns the raster pixels and the display image until `release`.
read_result read_all(const std::string& path, const std::string& folder)
{
    read_result r;
    r.verdict[1] = kdi_read(KDI_READ_SIZE, path.c_str(), folder.c_str(), &r.size, nullptr);
    r.verdict[2] = kdi_read(KDI_READ_DISPLAY, path.c_str(), folder.c_str(), nullptr, &r.display);
    r.verdict[3] = kdi_read(KDI_READ_RASTER, path.c_str(), folder.c_str(), &r.raster, nullptr);
    return r;
}

// Also called on results of failed reads, where both pointers are null, so `rle_rgb_image_free`
// has to accept null. `size.pixels` is not released, since a size read returns no pixels.
void release(read_result& r)
{
    std::free(r.raster.pixels);
    rle_rgb_image_free(r.display);
    std::free(r.display);
}

// The display image expanded row by row.
std::vector<uint8_t> expand(const rle_rgb_image* image)
{
    std::vector<uint8_t> all((size_t)image->width * image->height * 3);
    for (int y = 0; y < image->height; ++y)
        EXPECT_TRUE(rle_rgb_image_row(image, y, &all[(size_t)y * image->width * 3]));
    return all;
}

// Packs 8-bit grey rows into a Group 4 TIFF and returns the bytes of the file. The file name is
// reused, so the bytes are read back before another call can replace them.
std::string bytes_of_g4(int width, int height, const std::vector<uint8_t>& grey)
{
    std::string path = kdi_fixture_dir() + "/layer_source.tif";
    EXPECT_TRUE(tiff_write_g4_rows(path.c_str(), nullptr, width, height, 300, 8, 0, grey.data()));
    return kd_test_read_file(path);
}
}  // namespace

// The header is 450 bytes: the 79-byte magic, three region lines of 58 bytes from 79, four layer
// lines of 49 bytes from 253, and a newline at 449. Within a line the presence flag is at 6, the
// offset at 12 and the length at 29; a region's column is at 44 and its row at 51, a layer's grey
// level at 45. The offsets here and in the damage test follow from this.
TEST(KdiWrite, StampFileHeaderPartsAndReadBack)
{
    color_region_set set = {};
    std::string path = write_kdi("stamp.kdi", stamped_page(), &set);
    ASSERT_TRUE(set.regions_valid);
    // The rectangle grew by a pixel on every side.
    EXPECT_EQ(399, set.regions[0].x);
    EXPECT_EQ(299, set.regions[0].y);
    EXPECT_EQ(41, set.regions[0].width);
    EXPECT_EQ(31, set.regions[0].height);
    std::string bytes = kd_test_read_file(path);
    ASSERT_GT(bytes.size(), 450u);
    EXPECT_EQ(std::string(kdi_magic_v2), bytes.substr(0, 79));
    std::string region = line_at(bytes, 79, 58);
    ASSERT_EQ("JPEG1 1 off 0000000450 bytes ", region.substr(0, 29));
    const long long jpeg_length = std::stoll(region.substr(29, 10));
    EXPECT_EQ(" pos 000399 000299\n", region.substr(39));
    EXPECT_EQ("JPEG2 0 off 0000000000 bytes 0000000000 pos 000000 000000\n", line_at(bytes, 137, 58));
    EXPECT_EQ("JPEG3 0 off 0000000000 bytes 0000000000 pos 000000 000000\n", line_at(bytes, 195, 58));
    std::string black = line_at(bytes, 253, 49);
    char expected_offset[32];
    std::snprintf(expected_offset, sizeof expected_offset, "%010lld", 450 + jpeg_length);
    EXPECT_EQ(std::string("TIFF1 1 off ") + expected_offset + " bytes ", black.substr(0, 29));
    const long long tiff_length = std::stoll(black.substr(29, 10));
    EXPECT_EQ(" gray 000\n", black.substr(39));
    // Layer 2 is at 253 + 49 = 302 and layer 4 at 400. An unused line keeps its full length with
    // zeros, so the lines after it do not move.
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ("TIFF" + std::to_string(k) + " 0 off 0000000000 bytes 0000000000 gray 000\n",
                  line_at(bytes, 302 + 49 * (k - 2), 49));
    EXPECT_EQ('\n', bytes[449]);
    // Nothing lies between or behind the parts: the JPEG starts at 450, the TIFF follows it
    // directly and ends the file.
    EXPECT_EQ((long long)bytes.size(), 450 + jpeg_length + tiff_length);

    // Each part is a real file of its kind.
    int code = -1;
    std::string jpeg = cut_out(bytes, 450, jpeg_length, "stamp_region.jpg");
    EXPECT_EQ("JPEG 41 31 300", kd_test_run("identify -format '%m %w %h %x' '" + jpeg + "'", &code));
    EXPECT_EQ(0, code);
    std::string tiff = cut_out(bytes, 450 + jpeg_length, tiff_length, "stamp_black.tif");
    std::string info = kd_test_run("tiffinfo '" + tiff + "' 2>&1", &code);
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, info.find("Image Width: 600 Image Length: 400")) << info;
    EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;

    std::string folder = data_folder("kdi_stamp_data");
    read_result r = read_all(path, folder);
    EXPECT_EQ(1, r.verdict[1]);
    EXPECT_EQ(600, r.size.width);
    EXPECT_EQ(400, r.size.height);
    EXPECT_EQ(300, r.size.dpi);
    EXPECT_EQ(24, r.size.bits);
    EXPECT_EQ(nullptr, r.size.pixels);
    ASSERT_EQ(1, r.verdict[3]);
    ASSERT_EQ(1, r.verdict[2]);
    test_raster raster(600, 400);
    raster.rgb.assign(r.raster.pixels, r.raster.pixels + raster.rgb.size());
    // The point lies inside the stamp, which spans columns 400 to 439 and rows 300 to 329. JPEG
    // loss calls for a tolerance here, while black and paper come from the lossless Group 4 layer
    // and must match exactly.
    const uint8_t* stamp = raster.at(420, 315);
    EXPECT_NEAR(220, stamp[0], 12);
    EXPECT_NEAR(20, stamp[1], 12);
    EXPECT_EQ(0, raster.at(0, 200)[0]);      // the frame
    EXPECT_EQ(0, raster.at(150, 200)[1]);    // the vertical line
    EXPECT_EQ(255, raster.at(300, 50)[2]);   // paper
    // Display and raster forms show the same pixels.
    EXPECT_EQ(raster.rgb, expand(r.display));
    release(r);
    EXPECT_TRUE(files_in(folder).empty());
    // The writer leaves nothing beside its target but the target.
    EXPECT_EQ(std::vector<std::string>{}, [&] {
        std::vector<std::string> extra;
        for (const std::string& name : files_in(kdi_fixture_dir()))
            if (name.find(".tmp_") != std::string::npos)
                extra.push_back(name);
        return extra;
    }());
}

TEST(KdiWrite, GreyContentBecomesThreeLayers)
{
    test_raster page = test_line_drawing(300, 200);
    page.fill(20, 20, 60, 60, 100, 100, 100);
    page.fill(120, 20, 60, 60, 200, 200, 200);
    page.fill(200, 100, 60, 60, 50, 50, 50);
    color_region_set set = {};
    std::string path = write_kdi("grey.kdi", page, &set);
    ASSERT_TRUE(set.has_grey);
    ASSERT_FALSE(set.regions_valid);
    std::string bytes = kd_test_read_file(path);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ("JPEG" + std::to_string(k) + " 0 off 0000000000 bytes 0000000000 pos 000000 000000\n",
                  line_at(bytes, 79 + 58 * (k - 1), 58));
    EXPECT_EQ("TIFF1 1 off 0000000450 bytes ", line_at(bytes, 253, 29));
    // Greys are sorted into fixed levels: 50 becomes 055, 100 becomes 125 and 200 becomes 165.
    // Layer 1 is the black one and has level 000.
    const char* greys[] = {"000", "055", "125", "165"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        std::string line = line_at(bytes, 253 + 49 * k, 49);
        EXPECT_EQ("TIFF" + std::to_string(k + 1) + " 1 off ", line.substr(0, 12));
        EXPECT_EQ(std::string(" gray ") + greys[k] + "\n", line.substr(39));
        // Offset and length come from the layer's own line. Each of the four layers is a complete
        // TIFF as large as the page, though a grey block covers just 60 x 60 pixels.
        std::string layer = cut_out(bytes, std::stoll(line.substr(12, 10)),
                                    std::stoll(line.substr(29, 10)), "grey_layer.tif");
        int code = -1;
        std::string info = kd_test_run("tiffinfo '" + layer + "' 2>&1", &code);
        EXPECT_EQ(0, code);
        EXPECT_NE(std::string::npos, info.find("Image Width: 300 Image Length: 200")) << info;
        EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;
    }
    std::string folder = data_folder("kdi_grey_data");
    read_result r = read_all(path, folder);
    ASSERT_EQ(1, r.verdict[3]);
    test_raster raster(300, 200);
    raster.rgb.assign(r.raster.pixels, r.raster.pixels + raster.rgb.size());
    EXPECT_EQ(125, raster.at(50, 50)[0]);    // was 100: medium layer
    EXPECT_EQ(165, raster.at(150, 50)[0]);   // was 200: light layer
    EXPECT_EQ(55, raster.at(230, 130)[0]);   // was 50: dark layer
    EXPECT_EQ(0, raster.at(1, 1)[0]);
    EXPECT_EQ(255, raster.at(100, 150)[0]);
    ASSERT_EQ(1, r.verdict[2]);
    EXPECT_EQ(raster.rgb, expand(r.display));
    EXPECT_EQ(1, r.verdict[1]);
    release(r);
    EXPECT_TRUE(files_in(folder).empty());
}

TEST(KdiWrite, RegionReachingTheRightEdge)
{
    test_raster page = test_line_drawing(500, 300);
    page.fill(470, 100, 30, 20, 20, 20, 230);
    color_region_set set = {};
    std::string path = write_kdi("edge.kdi", page, &set);
    ASSERT_TRUE(set.regions_valid);
    // The block fills columns 470 to 499. The growth by a pixel stops at the page's edge, so the
    // region ends at 500 and not past it.
    EXPECT_EQ(500, set.regions[0].x + set.regions[0].width);
    read_result r = read_all(path, data_folder("kdi_edge_data"));
    EXPECT_EQ(1, r.verdict[1]);
    EXPECT_EQ(1, r.verdict[2]);
    ASSERT_EQ(1, r.verdict[3]);
    const uint8_t* p = r.raster.pixels + ((size_t)110 * 500 + 499) * 3;
    EXPECT_NEAR(230, p[2], 12);
    release(r);
}

TEST(KdiWrite, RefusesWhatItCannotWrite)
{
    test_raster page = stamped_page();
    std::string path = kdi_fixture_dir() + "/refused.kdi";
    EXPECT_FALSE(kdi_write(path.c_str(), 600, 400, 300, page.rgb.data(), 24, nullptr));
    color_region_set outside = {};
    // 10 + 595 = 605 runs past the page's 600 columns.
    outside.regions[0] = {10, 10, 595, 0};
    geom_rect none = {0, 0, -1, -1};
    outside.regions[1] = outside.regions[2] = none;
    EXPECT_FALSE(kdi_write_v2(path.c_str(), 600, 400, 300, page.rgb.data(), 24, &outside));
    color_region_set grey = {};
    grey.regions[0] = grey.regions[1] = grey.regions[2] = none;
    grey.has_grey = true;
    std::vector<uint8_t> sixteen((size_t)600 * 400 * 2, 128);
    EXPECT_FALSE(kdi_write_v2(path.c_str(), 600, 400, 300, sixteen.data(), 16, &grey));
    EXPECT_NE(0, access(path.c_str(), F_OK));  // no half-written target
}

// Builds a version 1 file by hand: a text header padded to 120 bytes, one JPEG, then one TIFF. The
// header gives the JPEG's position on the page and the TIFF's offset in the file, but no offset
// for the JPEG, which has to start at 120.
TEST(KdiRead, VersionOne)
{
    test_raster block(20, 10);
    block.fill(0, 0, 20, 10, 10, 200, 10);
    unsigned char* jpeg = nullptr;
    unsigned long jpeg_length = 0;
    ASSERT_EQ(1, c_jpeg_write_region_memory(&jpeg, &jpeg_length, 20, 10, 0, 0, 20, 10, 200,
                                            block.rgb.data(), 24));
    std::vector<uint8_t> grey((size_t)80 * 40, 255);
    for (int x = 0; x < 80; ++x)
        grey[(size_t)39 * 80 + x] = 0;  // bottom row black
    std::string tiff = bytes_of_g4(80, 40, grey);
    const long long n = 120 + (long long)jpeg_length;
    std::string header = "KDI\nver 1\nKendavor Image\nold layout\nJPEG pos 000030 000005\nTIFF off " +
                         std::to_string(n) + "\n";
    // Blanks fill the header up to 120 whatever the length of the text, which varies with the
    // digits of the TIFF offset.
    header.resize(120, ' ');
    std::string bytes = header + std::string((const char*)jpeg, jpeg_length) + tiff;
    std::free(jpeg);
    std::string path = kdi_fixture_dir() + "/old.kdi";
    ASSERT_TRUE(kd_test_write_file(path, bytes));
    read_result r = read_all(path, data_folder("kdi_v1_data"));
    EXPECT_EQ(1, r.verdict[1]);
    EXPECT_EQ(80, r.size.width);
    ASSERT_EQ(1, r.verdict[3]);
    const uint8_t* inside = r.raster.pixels + ((size_t)8 * 80 + 35) * 3;
    EXPECT_NEAR(200, inside[1], 12);
    EXPECT_EQ(0, r.raster.pixels[((size_t)39 * 80 + 5) * 3]);
    EXPECT_EQ(255, r.raster.pixels[((size_t)20 * 80 + 5) * 3]);
    EXPECT_EQ(1, r.verdict[2]);
    release(r);
}

TEST(KdiRead, DamagedAndHostileFiles)
{
    const std::string good = kd_test_read_file(write_kdi("damage_source.kdi", stamped_page()));
    const std::string black_line = good.substr(253, 49);
    const long long black_offset = std::stoll(black_line.substr(12, 10));
    // Overwrites bytes in place, so the file keeps its length and the parts stay where the header
    // says they are.
    auto replace = [&](size_t at, const std::string& with) {
        std::string bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    // A grey layer whose size differs from the black layer's.
    std::string odd_layer = bytes_of_g4(50, 50, std::vector<uint8_t>(2500, 0));
    std::string with_odd = good;
    {
        // This header describes the good file's two parts at their old places and adds a second
        // layer behind them. It is well formed, which leaves the layer's 50 x 50 size against the
        // page's 600 x 400 as the reason to refuse the file.
        kdi_header header = {};
        header.version = 2;
        header.regions[0] = {true, 450, black_offset - 450, 399, 299, 0};
        header.layers[0] = {true, black_offset, (long long)good.size() - black_offset, 0, 0, 0};
        header.layers[1] = {true, (long long)good.size(), (long long)odd_layer.size(), 0, 0, 55};
        char text[451];
        ASSERT_EQ(1, kdi_header_format(&header, text));
        with_odd = std::string(text, 450) + good.substr(450) + odd_layer;
    }
    // 119 bytes is one short of the version 1 header. A region at column 599 with a width of 41
    // would end at 640, past the 600 columns. The blank after KDI moves the version text one byte
    // along. The line with grey level 999 is 48 bytes, so the old newline behind it stays.
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"119 bytes", good.substr(0, 119)},
        {"other version", replace(4, "ver 3")},
        {"blank after KDI", replace(0, "KDI \nver 2")},
        {"black layer offset zero", replace(253 + 12, "0000000000")},
        {"black layer marked absent", replace(253 + 6, "0")},
        {"black line of another layer", replace(253, "TIFF2")},
        {"region line out of order", replace(79, "JPEG2")},
        {"layer past the end", replace(253 + 29, "0999999999")},
        {"region past the end", replace(79 + 29, "0099999999")},
        {"region outside the image", replace(79 + 44, "000599")},
        {"region length zero", replace(79 + 29, "0000000000")},
        {"letters in a number", replace(79 + 12, "abcdefghij")},
        {"grey level above 255", replace(302, "TIFF2 1 off 0000000450 bytes 0000000100 gray 999")},
        {"cut inside the black layer", good.substr(0, good.size() - 40)},
        {"black layer garbage", good.substr(0, (size_t)black_offset) +
                                    std::string(good.size() - (size_t)black_offset, '\x55')},
        {"region garbage", replace(450, std::string(200, '\x17'))},
        {"grey layer of another size", with_odd},
    };
    const std::string folder = data_folder("kdi_damaged_data");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = kdi_fixture_dir() + "/damaged.kdi";
        ASSERT_TRUE(kd_test_write_file(path, c.bytes));
        read_result r = read_all(path, folder);
        // The size read gives 4 too, even when the header is intact and just a region or grey
        // layer is bad, so it has to look into the parts before it answers.
        EXPECT_EQ(4, r.verdict[1]);
        EXPECT_EQ(4, r.verdict[2]);
        EXPECT_EQ(4, r.verdict[3]);
        EXPECT_EQ(nullptr, r.display);
        EXPECT_EQ(nullptr, r.raster.pixels);
        release(r);
    }
    EXPECT_TRUE(files_in(folder).empty());
    raw_image image = {};
    std::string path = kdi_fixture_dir() + "/damage_source.kdi";
    // The file is a good one; modes 0 and 4 lie outside the three known ones and get the same
    // verdict as a damaged file.
    EXPECT_EQ(4, kdi_read(0, path.c_str(), folder.c_str(), &image, nullptr));
    EXPECT_EQ(4, kdi_read(4, path.c_str(), folder.c_str(), &image, nullptr));
}

TEST(KdiRead, ThreadsReadAtOnceThroughTheirOwnScratchFiles)
{
    const std::string path = write_kdi("threads.kdi", stamped_page());
    const std::string folder = data_folder("kdi_thread_data");
    // A file left under the old fixed layer name is neither read nor
    // replaced.
    ASSERT_TRUE(kd_test_write_file(folder + "parse_kdi_tiff1", "left over"));
    raw_image reference = {};
    ASSERT_EQ(1, kdi_read(KDI_READ_RASTER, path.c_str(), folder.c_str(), &reference, nullptr));
    const size_t size = (size_t)reference.width * reference.height * 3;
    // One counter for each thread, so the two do not write the same element and need no lock; the
    // counts are read after both joins.
    int mismatches[2] = {0, 0};
    auto reader = [&](int index) {
        for (int i = 0; i < 12; ++i) {
            raw_image image = {};
            if (kdi_read(KDI_READ_RASTER, path.c_str(), folder.c_str(), &image, nullptr) != 1 ||
                std::memcmp(image.pixels, reference.pixels, size) != 0)
                ++mismatches[index];
            std::free(image.pixels);
        }
    };
    // Both threads read the same file through the same folder, 12 times each, so fixed scratch
    // names would let them overwrite each other's layers.
    std::thread first(reader, 0), second(reader, 1);
    first.join();
    second.join();
    EXPECT_EQ(0, mismatches[0]);
    EXPECT_EQ(0, mismatches[1]);
    std::free(reference.pixels);
    // The planted file is the sole one left: the reads removed their scratch files and left that
    // name alone.
    EXPECT_EQ(std::vector<std::string>{"parse_kdi_tiff1"}, files_in(folder));
    EXPECT_EQ("left over", kd_test_read_file(folder + "parse_kdi_tiff1"));
}
