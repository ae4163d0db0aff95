/*
 * Checks that the orientation in a JPEG's Exif block is read correctly and can be reset to 1
 * without touching other bytes. The helpers encode a small drawing and splice a hand-made Exif
 * segment into it, so the tests know the offsets they compare or damage. Exiftool, run as a
 * separate program, confirms the values from outside. Fixtures share one folder, and a file
 * replaces an earlier one of the same name, so it must be read before the name is used again.
 */
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_exif.h"
#include "tests/imaging/sheet_test_images.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {
std::string jpeg_exif_fixture_dir()
{
    static std::string dir = kd_test_make_dir("exif");
    return dir;
}

// Appends the low `bytes` bytes of `value` in the byte order asked for: 42 in two bytes becomes 00
// 2A when `big`, 2A 00 otherwise.
void put(std::string& s, bool big, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        int shift = big ? 8 * (bytes - 1 - i) : 8 * i;
        s += (char)((value >> shift) & 0xFF);
    }
}

// TIFF data of an Exif block: a Make entry, then the orientation entry.
std::string exif_tiff(bool big, unsigned orientation)
{
    std::string t = big ? "MM" : "II";
    put(t, big, 42, 2);
    put(t, big, 8, 4);
    put(t, big, 2, 2);                 // two entries
    put(t, big, 0x010F, 2);            // Make, ASCII, 4 bytes inline
    put(t, big, 2, 2);
    put(t, big, 4, 4);
    t += std::string("Kdv\0", 4);
    put(t, big, 0x0112, 2);            // Orientation, SHORT, 1
    put(t, big, 3, 2);
    put(t, big, 1, 4);
    put(t, big, orientation, 2);
    put(t, big, 0, 2);
    put(t, big, 0, 4);                 // no next directory
    return t;
}

// A real JPEG whose first segment after the start-of-image marker is the
// Exif APP1 segment (the JFIF APP0 segment of the encoder is dropped), or,
// with `jfif_first`, kept in front of it.
std::string exif_jpeg(const char* name, bool big, unsigned orientation, bool jfif_first = false)
{
    std::string jpeg_path = jpeg_exif_fixture_dir() + "/plain.jpg";
    test_raster page = test_line_drawing(64, 48);
    page.fill(10, 10, 20, 5, 200, 0, 0);
    EXPECT_EQ(1, c_jpeg_write_file(jpeg_path.c_str(), 64, 48, 150, page.rgb.data(), 24));
    std::string jpeg = kd_test_read_file(jpeg_path);
    EXPECT_EQ("\xFF\xD8\xFF\xE0", jpeg.substr(0, 4));
    // The big-endian segment length counts its own two bytes but not the marker. With a length of
    // 16, `app0` is the 18 bytes from offset 2, and `rest` starts at offset 20.
    const size_t app0_length = ((unsigned char)jpeg[4] << 8) | (unsigned char)jpeg[5];
    const std::string app0 = jpeg.substr(2, 2 + app0_length);
    const std::string rest = jpeg.substr(4 + app0_length);
    std::string tiff = exif_tiff(big, orientation);
    std::string app1 = "\xFF\xE1";
    // JPEG segment lengths are big-endian whatever order the TIFF data uses. Here 2 bytes of
    // length, 6 of Exif mark and 38 of TIFF data make 46.
    put(app1, true, (uint32_t)(2 + 6 + tiff.size()), 2);
    app1 += std::string("Exif\0\0", 6) + tiff;
    std::string bytes = "\xFF\xD8" + (jfif_first ? app0 + app1 : app1) + rest;
    std::string path = jpeg_exif_fixture_dir() + "/" + name;
    EXPECT_TRUE(kd_test_write_file(path, bytes));
    return path;
}

std::string exiftool_orientation(const std::string& path)
{
    int code = -1;
    std::string out = kd_test_run("exiftool -s3 -n -Orientation '" + path + "'", &code);
    EXPECT_EQ(0, code);
    return out;
}

// File offset of the orientation entry's type field.
size_t entry_type_offset(const std::string& bytes)
{
    // TIFF data starts at 12; the entry is the second one: 12 + 10 + 12.
    (void)bytes;
    // The tag takes the entry's first two bytes, which puts the type field at 36. This holds while
    // the Exif segment comes first, so not for files made with `jfif_first`.
    return 12 + 10 + 12 + 2;
}
}  // namespace

TEST(JpegExif, ResetsTurningOrientationsInBothByteOrders)
{
    struct {
        bool big;
        unsigned orientation;
        std::string written;  // entry bytes 2..11 after the reset
    } cases[] = {
        {true, 6, std::string("\x00\x03\x00\x00\x00\x01\x00\x01\x00\x00", 10)},
        {false, 8, std::string("\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00", 10)},
        {true, 3, std::string("\x00\x03\x00\x00\x00\x01\x00\x01\x00\x00", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.big ? "MM " : "II ") << c.orientation);
        std::string path = exif_jpeg("turned.jpg", c.big, c.orientation);
        EXPECT_EQ(std::to_string(c.orientation) + "\n", exiftool_orientation(path));
        EXPECT_EQ((int)c.orientation, c_jpeg_exif(path.c_str(), false));
        const std::string before = kd_test_read_file(path);
        EXPECT_TRUE(c_jpeg_exif_rotation(path.c_str()));
        const std::string after = kd_test_read_file(path);
        EXPECT_EQ(1, c_jpeg_exif(path.c_str(), false));
        EXPECT_EQ("1\n", exiftool_orientation(path));
        // The ten bytes from here are type (2), count (4) and value (4), so a reset that used the
        // wrong byte order or changed the type would show up.
        const size_t at = entry_type_offset(after);
        EXPECT_EQ(c.written, after.substr(at, 10));
        // Nothing else changed, and the picture still decodes.
        EXPECT_EQ(before.substr(0, at), after.substr(0, at));
        EXPECT_EQ(before.substr(at + 10), after.substr(at + 10));
        int mono, w, h, dpi, bits;
        unsigned char* pixels = c_jpeg_read_file(path.c_str(), 1, &mono, &w, &h, &dpi, &bits);
        EXPECT_NE(nullptr, pixels);
        std::free(pixels);
    }
}

TEST(JpegExif, LeavesOtherFilesAlone)
{
    // Orientation 2 is a mirror image, not a turn: it is reported, but the reset declines and the
    // file stays as it was.
    std::string mirrored = exif_jpeg("mirrored.jpg", false, 2);
    const std::string before = kd_test_read_file(mirrored);
    EXPECT_EQ(2, c_jpeg_exif(mirrored.c_str(), false));
    EXPECT_FALSE(c_jpeg_exif_rotation(mirrored.c_str()));
    EXPECT_EQ(before, kd_test_read_file(mirrored));

    // JFIF first: the Exif block behind it is not looked at.
    std::string jfif = exif_jpeg("jfif_first.jpg", true, 6, true);
    EXPECT_EQ("6\n", exiftool_orientation(jfif));
    EXPECT_EQ(0, c_jpeg_exif(jfif.c_str(), false));
    EXPECT_FALSE(c_jpeg_exif_rotation(jfif.c_str()));
    EXPECT_EQ(0, c_jpeg_exif(exif_jpeg("bad_value.jpg", true, 9).c_str(), false));
    // 0x0106 has a valid 6 in its low byte, so a reader that looked at one byte of the SHORT would
    // accept it.
    EXPECT_EQ(0, c_jpeg_exif(exif_jpeg("high_byte.jpg", true, 0x0106).c_str(), false));
}

TEST(JpegExif, DamagedBlocksAndMissingFiles)
{
    const std::string good = kd_test_read_file(exif_jpeg("source.jpg", true, 6));
    // Places in the good file: segment length at 4, Exif mark at 6, byte order at 12, directory
    // offset at 16, entry count at 20, second tag at 34. A length of 8 leaves no TIFF data, and a
    // directory at 256 lies beyond the 38 bytes there are. The walk case claims 32767 entries and
    // turns tag 0x0112 into 0x0113, so no orientation turns up before the data ends.
    struct {
        const char* name;
        std::string bytes;
        bool premature;
    } cases[] = {
        {"cut in the block", good.substr(0, 30), true},
        {"cut in the head", good.substr(0, 3), true},
        {"short segment", good.substr(0, 4) + std::string("\x00\x08", 2) + good.substr(6), false},
        {"no byte order", good.substr(0, 12) + "XX" + good.substr(14), false},
        {"directory past the block", good.substr(0, 16) + std::string("\x00\x00\x01\x00", 4) + good.substr(20), false},
        {"walk past the block", good.substr(0, 20) + std::string("\x7F\xFF", 2) + good.substr(22, 12) +
                                    std::string("\x01\x13", 2) + good.substr(36), false},
        {"not Exif", good.substr(0, 6) + "Exit" + good.substr(10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = jpeg_exif_fixture_dir() + "/damaged.jpg";
        ASSERT_TRUE(kd_test_write_file(path, c.bytes));
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, c_jpeg_exif(path.c_str(), false));
        EXPECT_EQ(0, c_jpeg_exif(path.c_str(), true));
        std::string printed = testing::internal::GetCapturedStderr();
        // A file that ends too early is reported with its path; a block that is complete but wrong
        // is passed over silently.
        if (c.premature)
            EXPECT_NE(std::string::npos,
                      printed.find("c_jpeg_exif - Premature EOF in JPEG file: " + path + "\n"));
        else
            EXPECT_EQ("", printed);
        EXPECT_EQ(c.bytes, kd_test_read_file(path));
    }
    std::string missing = jpeg_exif_fixture_dir() + "/missing.jpg";
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, c_jpeg_exif(missing.c_str(), false));
    EXPECT_EQ("c_jpeg_exif: can't open " + missing + "\n", testing::internal::GetCapturedStderr());
}
