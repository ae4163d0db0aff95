// Synthetic sheets for the colour, KDI, loader and conversion tests: white
// pages with black line work, coloured marks and grey areas, as 24-bit
// rasters, plus small writers for BMP files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A 24-bit raster with pixel access.
struct test_raster {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    test_raster(int w, int h, uint8_t fill = 255) : width(w), height(h), rgb((size_t)w * h * 3, fill) {}
    uint8_t* at(int x, int y) { return &rgb[((size_t)y * width + x) * 3]; }
    const uint8_t* at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        uint8_t* p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void fill(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, r, g, b);
    }
};

// A drawing: a black frame and a few black lines on white.
inline test_raster test_line_drawing(int width, int height)
{
    test_raster page(width, height);
    page.fill(0, 0, width, 2, 0, 0, 0);
    page.fill(0, height - 2, width, 2, 0, 0, 0);
    page.fill(0, 0, 2, height, 0, 0, 0);
    page.fill(width - 2, 0, 2, height, 0, 0, 0);
    for (int x = 10; x < width - 10; ++x)
        page.set(x, height / 3, 0, 0, 0);
    for (int y = 10; y < height - 10; ++y)
        page.set(width / 4, y, 0, 0, 0);
    return page;
}

inline void put16(std::string& s, unsigned v)
{
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A BMP with the 40-byte header: `rows` are the file's rows as stored
// (already padded), `palette` entries blue, green, red, 0.
inline std::string test_bmp(int width, int height, int bits, uint32_t compression,
                            int32_t per_metre, const std::vector<uint8_t>& palette,
                            const std::vector<uint8_t>& rows)
{
    std::string s = "BM";
    const uint32_t offset = 14 + 40 + (uint32_t)palette.size();
    put32(s, offset + (uint32_t)rows.size());
    put32(s, 0);
    put32(s, offset);
    put32(s, 40);
    put32(s, (uint32_t)width);
    put32(s, (uint32_t)height);
    put16(s, 1);
    put16(s, (unsigned)bits);
    put32(s, compression);
    put32(s, (uint32_t)rows.size());
    put32(s, (uint32_t)per_metre);
    put32(s, (uint32_t)per_metre);
    put32(s, 0);
    put32(s, 0);
    s.append(palette.begin(), palette.end());
    s.append(rows.begin(), rows.end());
    return s;
}
