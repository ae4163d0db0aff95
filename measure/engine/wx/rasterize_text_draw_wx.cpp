// Text boxes and labels in the label font: wrapping a text box's text in
// place, drawing its lines, centring a label on a point, and placing the
// caret of a text box being typed into.
#include "imaging/bridge_text_draw.h"
#include "imaging/label_geometry.h"
#include "measure/engine/wx/rasterize_text.h"

#include <wx/dcmemory.h>

#include <cstring>
#include <string>

namespace {

// Bytes of the UTF-8 character at s (1 for a stray byte).
size_t char_bytes(const char* s)
{
    // The lead byte gives the expected length, and the loop cuts it at the first byte that is not
    // a continuation. The terminating zero is such a byte, so a truncated character never reads
    // past the end of the string.
    const unsigned char c = (unsigned char)*s;
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    for (size_t i = 1; i < n; i++)
        if (((unsigned char)s[i] & 0xC0) != 0x80)
            return i;
    return n;
}

int text_width(wxDC& dc, const char* s, size_t n)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString::FromUTF8(s, n), &w, &h);
    return (int)w;
}

int blank_height(wxDC& dc)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxGetTranslation(" "), &w, &h);
    return (int)h;
}

bool is_break(char c)
{
    // The wrapper marks a break at a blank with a tab and a break inside a word with a vertical
    // tab; a newline is a break the text already had.
    return c == '\t' || c == '\n' || c == '\v';
}

// Turns the wrapper's marks back: tabs become blanks, vertical tabs go.
void unwrap(char* text)
{
    char* out = text;
    // Works in place: out never gets ahead of in, since each byte read writes at most one.
    for (const char* in = text; *in; in++) {
        if (*in == '\v')
            continue;
        *out++ = *in == '\t' ? ' ' : *in;
    }
    *out = 0;
}

// Wraps `text` (room for `capacity` bytes) to `avail` pixels with margin m.
void wrap(wxDC& dc, char* text, size_t capacity, int avail, int m)
{
    // Greedy wrapping: each character is accepted if the line from its start up to and including
    // it, plus a margin on both sides, still fits. Otherwise the line is broken at its last blank,
    // or before the character if it has none.
    size_t len = strlen(text);
    size_t line = 0;     // start of the current line
    long blank = -1;     // the line's last blank
    size_t i = 0;
    while (i < len) {
        const char c = text[i];
        if (c == '\n') {
            line = i + 1;
            blank = -1;
            i++;
            continue;
        }
        if (c == ' ') {
            blank = (long)i;
            i++;
            continue;
        }
        const size_t n = char_bytes(text + i);
        if (text_width(dc, text + line, i + n - line) + 2 * m <= avail) {
            i += n;
            continue;
        }
        // The tab replaces the blank, so the length stays the same. Scanning resumes right after
        // it, because the word carried over must be measured again on its new line.
        if (blank >= 0) {
            text[blank] = '\t';
            line = (size_t)blank + 1;
            i = line;
            blank = -1;
            continue;
        }
        // A word wider than the box breaks before this character, unless
        // it starts the line (it could never fit) or there is no room.
        if (i == line || len + 2 > capacity) {
            i += n;
            continue;
        }
        // The count len - i + 1 moves the terminator along with the tail.
        memmove(text + i + 1, text + i, len - i + 1);
        text[i] = '\v';
        len++;
        line = i + 1;
        i = line;
    }
}

int count_breaks(const char* text)
{
    int n = 0;
    for (; *text; text++)
        if (is_break(*text))
            n++;
    return n;
}

} // namespace

void rasterize__draw_text(double scale, char* text, size_t capacity, int size, geom_point corner,
                          int rotation, int box_width, int* out_height, rgb_color color,
                          unsigned char* raster, int raster_w, int raster_h, bool multiply)
{
    if (out_height)
        *out_height = 0;
    if (!text || !*text || capacity == 0)
        return;
    const int pixels = (int)(size * scale);
    if (pixels <= 0)
        return;
    const wxFont font = rasterize__label_font(pixels);
    wxMemoryDC dc;
    dc.SetFont(font);
    const int line_height = blank_height(dc);
    const int m = pixels / 2;
    // Without a raster this is the wrapping and measuring pass, which rewrites text. The drawing
    // pass does not wrap; it relies on the marks already in the text, so the measuring pass has to
    // come first.
    if (!raster) {
        unwrap(text);
        wrap(dc, text, capacity, (int)(box_width * scale), m);
        // Two breaks make three lines; the height is then 4 line heights, one more than the lines
        // take.
        if (out_height)
            *out_height = (count_breaks(text) + 2) * line_height;
        return;
    }
    int k = 0;
    const char* start = text;
    // The loop also runs on the terminating zero, so the last line is drawn before it ends. Empty
    // lines draw nothing but still advance k and keep their height.
    for (const char* p = text;; p++) {
        if (*p && !is_break(*p))
            continue;
        if (p > start) {
            const std::string piece(start, p);
            const int w = text_width(dc, piece.c_str(), piece.size());
            // The offsets are given unturned; the blit applies the rotation, so successive lines
            // stack correctly in every direction.
            rasterize__blit_text(piece.c_str(), corner, m, m + k * line_height, w, line_height,
                                 rotation, font, color, raster, raster_w, raster_h, multiply);
        }
        if (!*p)
            break;
        k++;
        start = p + 1;
    }
    if (out_height)
        *out_height = (k + 2) * line_height;
}

void rasterize__label_text(double scale, const char* text, int size, geom_point center,
                           int rotation, rgb_color color, unsigned char* raster, int raster_w,
                           int raster_h, bool multiply)
{
    if (!text || !*text || !raster)
        return;
    const int pixels = (int)(size * scale);
    if (pixels <= 0)
        return;
    const wxFont font = rasterize__label_font(pixels);
    wxMemoryDC dc;
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    // The extent covers all lines of the text, which the blit then draws as one block.
    dc.GetMultiLineTextExtent(wxString::FromUTF8(text), &w, &h);
    geom_point corner = center;
    rasterizer__offset_point(center, &corner, rotation, -(int)w / 2, -(int)h / 2);
    rasterize__blit_text(text, corner, 0, 0, (int)w, (int)h, rotation, font, color, raster,
                         raster_w, raster_h, multiply);
}

void rasterize__caret_position(bool halve, double scale, const char* text, int size,
                               geom_point corner, int caret, int* out_breaks,
                               geom_point* out_caret)
{
    const int pixels = (int)(size * scale);
    const int m = pixels / 2;
    if (out_breaks)
        *out_breaks = 0;
    geom_point at{m, m};
    if (text && *text && caret > 0 && pixels > 0) {
        wxMemoryDC dc;
        dc.SetFont(rasterize__label_font(pixels));
        const int b = text_width(dc, " ", 1), line_height = blank_height(dc);
        // caret counts bytes without the wrapper's vertical tabs, so target is the index of the
        // last byte before it and moves on by one for each such mark passed. In "ab", vertical
        // tab, "cd", caret 4 starts with target 3, passes the mark at 2 and ends at 4, after the
        // d.
        int x = m, line = 0, target = caret - 1, passed_vt = 0;
        size_t word = 0; // start of the current word
        bool found = false;
        for (size_t i = 0; text[i]; i++) {
            const char c = text[i];
            if (c == ' ') {
                // After another blank, a break or the start there is no pending word, so only the
                // blank's width is added; otherwise the finished word is measured whole.
                if (i == 0 || text[i - 1] == ' ' || is_break(text[i - 1]))
                    x += b;
                else
                    x += text_width(dc, text + word, i - word) + b;
                word = i + 1;
            } else if (is_break(c)) {
                x = m;
                line++;
                word = i + 1;
                if (c == '\v' && (int)i < target) {
                    passed_vt++;
                    target++;
                }
            }
            if ((int)i == target) {
                // Inside a word, the part from its start through the whole target character is
                // measured.
                if (c != ' ' && !is_break(c))
                    x += text_width(dc, text + word, i + char_bytes(text + i) - word);
                found = true;
                break;
            }
        }
        if (out_breaks)
            *out_breaks = passed_vt;
        // A caret beyond the end of the text falls back to the first line's start.
        at = found ? geom_point{x, m + line * line_height} : geom_point{m, m};
    }
    geom_point p{at.x + corner.x, at.y + corner.y};
    // Halving comes after the corner is added, so it applies to the final position and not just
    // the offset.
    if (halve)
        p = geom_point{p.x / 2, p.y / 2};
    if (out_caret)
        *out_caret = p;
}
