// A dense construction drawing made at run time for the converter's
// benchmark: one 36 x 24 inch page of walls, door swings (Bezier arcs),
// hatched areas, dimension strings and room texts, about 18,000 straight
// segments, 1,800 curves and 2,200 texts. The colour version strokes and
// fills the same figures in colours. Deterministic.
#pragma once

#include "tests/tools/pdf2image/sample_pdf.h"

#include <cstdio>
#include <string>

// The content stream of the drawing on a `width_pt` x `height_pt` page.
inline std::string dense_drawing_content(double width_pt, double height_pt, bool colour)
{
    std::string s;
    s.reserve(4 << 20);
    unsigned state = 12345;
    auto next = [&state](double range) {
        state = state * 1103515245u + 12345u;
        return (double)((state >> 8) % 100000) / 100000.0 * range;
    };
    char line[256];
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        s += line;
    };
    const char* const inks[] = {"0 0 0", "0.8 0 0", "0 0.45 0.8", "0 0.55 0.2", "0.6 0.3 0"};
    auto ink = [&](int k) {
        if (colour)
            add("%s RG %s rg\n", inks[k % 5], inks[k % 5]);
        else
            s += "0 G 0 g\n";
    };
    ink(0);
    add("3 w 36 36 %.2f %.2f re S\n", width_pt - 72, height_pt - 72);
    // 600 rooms: walls as a double outline (8 segments), a hatched band
    // (10 segments), a door swing (3 curves), and three texts.
    int segments = 4, curves = 0, texts = 0;
    for (int room = 0; room < 600; room++) {
        const double w = 40 + next(160), h = 40 + next(120);
        const double x = 48 + next(width_pt - 96 - w), y = 48 + next(height_pt - 96 - h);
        ink(room);
        add("1.2 w %.2f %.2f %.2f %.2f re S %.2f %.2f %.2f %.2f re S\n", x, y, w, h, x + 4,
            y + 4, w - 8, h - 8);
        segments += 8;
        s += "0.3 w";
        for (int k = 0; k < 10; k++) {
            const double hx = x + 4 + (w - 12) * k / 10.0;
            add(" %.2f %.2f m %.2f %.2f l", hx, y + 4, hx + 8, y + 12);
        }
        s += " S\n";
        segments += 10;
        const double dx = x + w / 3, dy = y + 4, r = 18;
        add("0.5 w %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f %.2f %.2f %.2f %.2f c "
            "%.2f %.2f %.2f %.2f %.2f %.2f c S\n",
            dx + r, dy, dx + r, dy + r * 0.37, dx + r * 0.87, dy + r * 0.7, dx + r * 0.7,
            dy + r * 0.7, dx + r * 0.5, dy + r * 0.85, dx + r * 0.3, dy + r * 0.97, dx,
            dy + r, dx, dy + r * 0.5, dx, dy, dx, dy);
        curves += 3;
        if (colour && room % 4 == 0) {
            add("q %s rg %.2f %.2f %.2f %.2f re f Q\n", inks[(room / 4) % 5], x + 8, y + h - 20,
                w / 3, 10.0);
        }
        add("BT /F1 7 Tf %.2f %.2f Td (ROOM %d) Tj ET\n", x + 8, y + h - 14, room);
        add("BT /F1 5 Tf %.2f %.2f Td (%.0f SF  CLG 9'-0\") Tj ET\n", x + 8, y + h - 22,
            w * h / 100);
        add("BT /F1 4 Tf %.2f %.2f Td (FIN-%03d) Tj ET\n", x + 8, y + 8, room % 250);
        texts += 3;
    }
    // Dimension strings along both edges up to the segment and text counts.
    ink(0);
    s += "0.25 w\n";
    for (int k = 0; segments < 18000; k++) {
        const double x = 60 + next(width_pt - 120), y = 60 + next(height_pt - 120);
        const double length = 20 + next(120);
        add("%.2f %.2f m %.2f %.2f l %.2f %.2f m %.2f %.2f l %.2f %.2f m %.2f %.2f l S\n", x, y,
            x + length, y, x, y - 3, x, y + 3, x + length, y - 3, x + length, y + 3);
        segments += 3;
        if (texts < 2200) {
            add("BT /F1 4 Tf %.2f %.2f Td (%d'-%d\") Tj ET\n", x + length / 3, y + 2,
                (int)(length / 12), k % 12);
            texts++;
        }
    }
    for (; curves < 1800; curves++) {
        const double x = 60 + next(width_pt - 120), y = 60 + next(height_pt - 120);
        add("%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c S\n", x, y, x + 10, y + 20, x + 30,
            y + 20, x + 40, y);
    }
    add("BT /F1 28 Tf %.2f 60 Td (FLOOR PLAN - LEVEL 2) Tj ET\n", width_pt - 480);
    return s;
}

// Writes the drawing (colour or black and white) as a one-page PDF to
// `path`. True on success.
inline bool dense_drawing_write(const std::string& path, bool colour)
{
    std::vector<sample_page> pages(1);
    pages[0].width_pt = 36 * 72;
    pages[0].height_pt = 24 * 72;
    pages[0].content = dense_drawing_content(pages[0].width_pt, pages[0].height_pt, colour);
    return sample_pdf_write(path, pages);
}
