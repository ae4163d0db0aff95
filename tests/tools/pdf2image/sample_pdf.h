// PDF files made at test time for the converter's tests and benchmark:
// pages of any size and rotation with drawing and text content streams,
// optional page labels, written as plain uncompressed PDF with a correct
// cross-reference table. The text uses the standard Helvetica font.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One page: its media box in points, its /Rotate and its content stream.
struct sample_page {
    double width_pt = 612;
    double height_pt = 792;
    int rotate = 0;            // 0, 90, 180 or 270
    std::string content;       // the page's content stream
    std::string label;         // page label prefix; empty for none
};

// A content stream that writes `text` at (x, y) points in Helvetica of
// `size` points (text without parentheses or backslashes).
inline std::string sample_text(double x, double y, double size, const std::string& text)
{
    char head[120];
    std::snprintf(head, sizeof head, "BT /F1 %.2f Tf %.2f %.2f Td (", size, x, y);
    return std::string(head) + text + ") Tj ET\n";
}

// A filled rectangle in the grey level or colour given as PDF operators
// ("0 g", "1 0 0 rg").
inline std::string sample_box(double x, double y, double w, double h, const char* colour)
{
    char text[160];
    std::snprintf(text, sizeof text, "q %s %.2f %.2f %.2f %.2f re f Q\n", colour, x, y, w, h);
    return text;
}

// A drawing sheet of `width_pt` x `height_pt`: a border, a grid of thin
// lines, `figures` rooms (a rectangle with a short wall polyline inside and
// a label) and a title block, all black. Deterministic for a given `seed`.
inline std::string sample_drawing(double width_pt, double height_pt, int figures, unsigned seed)
{
    std::string s = "0 G 0 g\n";
    char line[200];
    std::snprintf(line, sizeof line, "2 w 36 36 %.2f %.2f re S 0.25 w\n", width_pt - 72,
                  height_pt - 72);
    s += line;
    for (double x = 72; x < width_pt - 36; x += 72) {
        std::snprintf(line, sizeof line, "%.2f 36 m %.2f %.2f l S\n", x, x, height_pt - 36);
        s += line;
    }
    for (double y = 72; y < height_pt - 36; y += 72) {
        std::snprintf(line, sizeof line, "36 %.2f m %.2f %.2f l S\n", y, width_pt - 36, y);
        s += line;
    }
    unsigned state = seed * 2654435761u + 1;
    auto next = [&state](double range) {
        state = state * 1103515245u + 12345u;
        return (double)((state >> 8) % 100000) / 100000.0 * range;
    };
    s += "0.7 w\n";
    for (int f = 0; f < figures; ++f) {
        double w = 36 + next(216), h = 36 + next(216);
        double x = 40 + next(width_pt - 80 - w), y = 40 + next(height_pt - 80 - h);
        std::snprintf(line, sizeof line, "%.2f %.2f %.2f %.2f re S\n%.2f %.2f m", x, y, w, h,
                      x + w / 2, y + h / 2);
        s += line;
        for (int k = 0; k < 6; ++k) {
            std::snprintf(line, sizeof line, " %.2f %.2f l", x + next(w), y + next(h));
            s += line;
        }
        s += " S\n";
        std::snprintf(line, sizeof line, "ROOM %d", f);
        s += sample_text(x + 4, y + 4, 7, line);
    }
    s += sample_text(width_pt - 400, 60, 24, "FLOOR PLAN LEVEL 2");
    return s;
}

// The bytes of a PDF holding `pages`.
inline std::string sample_pdf_bytes(const std::vector<sample_page>& pages)
{
    std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    auto begin_object = [&](int number) {
        if ((int)offsets.size() < number)
            offsets.resize(number);
        offsets[number - 1] = out.size();
        out += std::to_string(number) + " 0 obj\n";
    };
    int page_count = (int)pages.size();
    bool labelled = false;
    for (const sample_page& p : pages)
        labelled = labelled || !p.label.empty();
    // 1 catalog, 2 page tree, 3 font, then page and content per page.
    begin_object(1);
    out += "<< /Type /Catalog /Pages 2 0 R";
    if (labelled) {
        out += " /PageLabels << /Nums [";
        for (int i = 0; i < page_count; ++i)
            out += " " + std::to_string(i) + " << /P (" + pages[i].label + ") >>";
        out += " ] >>";
    }
    out += " >>\nendobj\n";
    begin_object(2);
    out += "<< /Type /Pages /Count " + std::to_string(page_count) + " /Kids [";
    for (int i = 0; i < page_count; ++i)
        out += " " + std::to_string(4 + 2 * i) + " 0 R";
    out += " ] >>\nendobj\n";
    begin_object(3);
    out += "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\n"
           "endobj\n";
    for (int i = 0; i < page_count; ++i) {
        const sample_page& p = pages[i];
        char box[160];
        std::snprintf(box, sizeof box, "[0 0 %.2f %.2f]", p.width_pt, p.height_pt);
        begin_object(4 + 2 * i);
        out += "<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
               " /Rotate " + std::to_string(p.rotate) +
               " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               std::to_string(5 + 2 * i) + " 0 R >>\nendobj\n";
        begin_object(5 + 2 * i);
        out += "<< /Length " + std::to_string(p.content.size()) + " >>\nstream\n" + p.content +
               "\nendstream\nendobj\n";
    }
    size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Writes the PDF of `pages` to `path`. True on success.
inline bool sample_pdf_write(const std::string& path, const std::vector<sample_page>& pages)
{
    std::string bytes = sample_pdf_bytes(pages);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}
