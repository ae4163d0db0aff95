// The quick frame's layer words and rows paint exactly what the pixel by
// pixel rule does: a pixel the sharp frame's layer changed (any of its
// three bytes) takes the sharp pixel under it, every other the fresh sheet
// pixel, zoomed in and out, at the row's ends and at the sharp row's end.
#include "imaging/quick_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Sharp pixels: about half left as the sheet's, the rest changed in one,
// two or all three bytes.
void sharp_pixels(std::mt19937& rng, size_t count, std::vector<unsigned char>* frame,
                  std::vector<unsigned char>* sheet)
{
    frame->resize(count * 3);
    sheet->resize(count * 3);
    for (size_t i = 0; i < count * 3; i++)
        (*sheet)[i] = (*frame)[i] = (unsigned char)(rng() % 256);
    for (size_t i = 0; i < count; i++) {
        const unsigned kind = rng() % 6;
        if (kind < 3)
            continue;
        if (kind == 3)
            (*frame)[i * 3 + rng() % 3] ^= 1; // one byte off by its lowest bit
        else
            for (int k = 0; k < 3; k++)
                (*frame)[i * 3 + k] = (unsigned char)(rng() % 256);
    }
}

TEST(QuickLayer, RowsTakeTheChangedSharpPixelsOverTheFreshSheet)
{
    struct row_case {
        const char* name;
        int w;        // the quick frame's row
        int sw;       // the sharp frame's row
        double scale; // sharp pixels per quick pixel
        double start; // the sharp column under quick pixel 0's left edge
    };
    const row_case cases[] = {
        {"a wheel notch in", 301, 280, 1 / 1.125, 3.2},
        {"zoomed in twice", 257, 140, 0.5, -7.5},
        {"the same zoom", 64, 64, 1.0, 0},
        {"a wheel notch out", 300, 340, 1.125, -20.4},
        {"zoomed out three times", 203, 640, 3.1, 5.0},
        {"reaching past the sharp row's end", 120, 96, 0.9, 10.0},
        {"a row shorter than one step", 9, 12, 1.0, 1.0},
        {"a row of one pixel", 1, 4, 1.0, 2.0},
    };
    std::mt19937 rng(5);
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rows = 3;
        std::vector<unsigned char> frame, sheet;
        sharp_pixels(rng, (size_t)c.sw * rows, &frame, &sheet);
        std::vector<uint32_t> words((size_t)c.sw * rows);
        quick_layer_words(frame.data(), sheet.data(), words.size(), words.data());
        for (size_t i = 0; i < words.size(); i++) {
            const unsigned char* a = &frame[i * 3];
            const bool changed = a[0] != sheet[i * 3] || a[1] != sheet[i * 3 + 1] || a[2] != sheet[i * 3 + 2];
            const uint32_t expected = changed ? 0xFF000000u | (uint32_t)a[0] << 16 | (uint32_t)a[1] << 8 | a[2] : 0;
            ASSERT_EQ(expected, words[i]) << "pixel " << i;
        }
        // The columns as the quick frame maps them: -1 outside the sharp row.
        std::vector<int> columns(c.w);
        for (int x = 0; x < c.w; x++) {
            const double at = std::floor(c.start + (x + 0.5) * c.scale);
            columns[x] = at >= 0 && at < c.sw ? (int)at : -1;
        }
        int first = 0, last = c.w;
        while (first < c.w && columns[first] < 0)
            first++;
        while (last > first && columns[last - 1] < 0)
            last--;
        std::vector<unsigned char> fresh((size_t)c.w * 3);
        for (unsigned char& b : fresh)
            b = (unsigned char)(rng() % 256);
        const std::vector<unsigned char> fresh_before = fresh;
        for (int r = 0; r < rows; r++) {
            // Guard bytes after the row stay as they are.
            std::vector<unsigned char> out((size_t)c.w * 3 + 16, 0xA5);
            quick_layer_row(words.data() + (size_t)r * c.sw, c.sw, columns.data(), first, last, fresh.data(),
                            out.data(), c.w);
            for (int x = 0; x < c.w; x++) {
                const unsigned char* expected = &fresh[(size_t)x * 3];
                if (x >= first && x < last && words[(size_t)r * c.sw + columns[x]] != 0)
                    expected = &frame[((size_t)r * c.sw + columns[x]) * 3];
                for (int k = 0; k < 3; k++)
                    ASSERT_EQ(expected[k], out[(size_t)x * 3 + k]) << "row " << r << ", pixel " << x;
            }
            for (size_t i = (size_t)c.w * 3; i < out.size(); i++)
                ASSERT_EQ(0xA5, out[i]) << "past the row, byte " << i;
        }
        EXPECT_EQ(fresh_before, fresh);
    }
}

} // namespace
