// The canvas bridge's drawing primitives for the live overlay: polygons,
// bands, marks, the caret and boxed labels on the paint handler's
// graphics-context drawing context, physical pixels turned logical.
#include "measure/engine/bridge_canvas.h"

#include "core/geom_outline.h"

#include <wx/dcgraph.h>

#include <vector>

namespace {

// Draws the overlay's shapes and labels on a drawing context that is handed over as a plain
// pointer. That pointer must have been a wxDC pointer when it was converted, since the cast here
// checks nothing. Positions and sizes come in physical pixels and are divided by scale before
// drawing, and straight bands share fill_band. The polygon and band functions end with
// reset_tools, so their pens and brushes do not stay selected.
wxDC& as_dc(void* dc)
{
    return *static_cast<wxDC*>(dc);
}

int logical(int physical, double scale)
{
    // The fraction is cut off toward zero: at scale 2, 7 becomes 3 and -7 becomes -3.
    return (int)(physical / scale);
}

wxPoint logical_point(geom_point p, double scale)
{
    return wxPoint(logical(p.x, scale), logical(p.y, scale));
}

wxColour colour_of(const rgb_color* c, unsigned char alpha = 255)
{
    // Only the low byte of each part counts, so a value of 256 comes out as 0.
    return wxColour((unsigned char)(c->r & 0xFF), (unsigned char)(c->g & 0xFF),
                    (unsigned char)(c->b & 0xFF), alpha);
}

void reset_tools(wxDC& dc)
{
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

// Fills the band of a-b (logical pixels) at thickness w when it has length.
void fill_band(wxDC& dc, wxPoint a, wxPoint b, double w, bool outward, const wxColour& colour)
{
    geom_point band[5];
    if (!geom_thick_segment(band, w, outward, geom_point{a.x, a.y}, geom_point{b.x, b.y}))
        return;
    wxPoint pts[5];
    for (int i = 0; i < 5; i++)
        pts[i] = wxPoint(band[i].x, band[i].y);
    // Only the brush is set here; the pen is whatever the caller has left in the context.
    dc.SetBrush(wxBrush(colour));
    dc.DrawPolygon(5, pts, 0, 0, wxODDEVEN_RULE);
}

} // namespace

void draw_text_caret(geom_point p, int size, void* dc, double scale)
{
    const int h = (int)(size / scale);
    // From a height of 20 on, the width is a tenth of the height: 19 and 20 both give 2, and 30
    // gives 3.
    const int w = h < 20 ? 2 : h / 10;
    as_dc(dc).SetBrush(*wxBLACK_BRUSH);
    as_dc(dc).DrawRectangle(logical(p.x, scale), logical(p.y, scale), w, h);
}

void dc_fill_polygon(const geom_point* points, int count, const rgb_color* color, int opaque,
                     void* dc, double scale)
{
    if (!points || count <= 0)
        return;
    std::vector<wxPoint> pts((size_t)count);
    for (int i = 0; i < count; i++)
        pts[(size_t)i] = logical_point(points[i], scale);
    wxDC& d = as_dc(dc);
    d.SetPen(*wxTRANSPARENT_PEN);
    // Only the value 1 means opaque; other values give an alpha of 85, a third of full strength.
    d.SetBrush(wxBrush(colour_of(color, opaque == 1 ? 255 : 85)));
    d.DrawPolygon(count, pts.data(), 0, 0, wxODDEVEN_RULE);
    reset_tools(d);
}

void dc_draw_thick_segment(geom_point a, geom_point b, const rgb_color* color, double width,
                           void* dc, double scale)
{
    wxDC& d = as_dc(dc);
    const wxPoint la = logical_point(a, scale), lb = logical_point(b, scale);
    // The width keeps its fraction, while the end points are cut to whole pixels.
    const double w = width / scale;
    d.SetPen(*wxTRANSPARENT_PEN);
    if (w < 5.0) {
        // Each part moves two thirds of the way down to a third of the gap from white: 0 becomes
        // 85, 100 becomes 151 and 255 stays 255.
        const rgb_color light{(2 * (color->r & 0xFF) + 255) / 3, (2 * (color->g & 0xFF) + 255) / 3,
                              (2 * (color->b & 0xFF) + 255) / 3};
        // The lighter outer band goes first so that the main band is painted over it.
        fill_band(d, la, lb, w, true, colour_of(&light));
    }
    fill_band(d, la, lb, w, false, colour_of(color));
    reset_tools(d);
}

void dc_draw_segment(geom_point a, geom_point b, double width, const rgb_color* color, void* dc,
                     double scale)
{
    wxDC& d = as_dc(dc);
    fill_band(d, logical_point(a, scale), logical_point(b, scale), width / scale, false,
              colour_of(color));
    reset_tools(d);
}

void dc_draw_mark(geom_point p, double size, const rgb_color* color, bool arrow, bool outline,
                  void* dc, double scale)
{
    // Both outlines are closed and lie in a square of 20 units; the longer one is an arrow with a
    // head at two opposite corners.
    static const double square[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    static const double arrows[11][2] = {{0, 0},     {0, 13},    {3.5999999999999996, 9.6},
                                         {10.4, 16.4}, {7, 20},  {20, 20},
                                         {20, 7},    {16.4, 10.4}, {9.6, 3.5999999999999996},
                                         {13, 0},    {0, 0}};
    // The point is the top left corner of the mark, and one unit is size / scale pixels: size 1 at
    // scale 2 gives a mark 10 pixels wide.
    const double ex = logical(p.x, scale), ey = logical(p.y, scale), s = size / scale;
    const int n = arrow ? 11 : 5;
    const double(*k)[2] = arrow ? arrows : square;
    wxPoint pts[11];
    for (int i = 0; i < n; i++)
        pts[i] = wxPoint((int)(ex + k[i][0] * s), (int)(ey + k[i][1] * s));
    wxDC& d = as_dc(dc);
    d.SetPen(outline ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
    d.SetBrush(wxBrush(colour_of(color)));
    d.DrawPolygon(n, pts, 0, 0, wxODDEVEN_RULE);
    reset_tools(d);
}

int dc_draw_scaled_text(const char* text, int size, int room, geom_point p,
                        const rgb_color* color, void* dc, double scale)
{
    const int P = (int)(size / scale);
    // Text this small is not drawn, and the result is then the height instead of a width.
    if (P <= 2)
        return P;
    wxDC& d = as_dc(dc);
    // A width of 0 lets the pixel height alone decide the font size.
    d.SetFont(wxFont(wxSize(0, P), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const wxString label = wxString::FromUTF8(text ? text : "");
    wxCoord W = 0, H = 0;
    d.GetTextExtent(label, &W, &H);
    // The text is centred on the point with half its height as a margin on each side. With W 40
    // and H 10 the box is 50 wide and starts 25 left of the point.
    const int tx = logical(p.x, scale) - W / 2;
    const int bx = tx - H / 2;
    int ty = logical(p.y, scale) - P / 2;
    // When the label would not fit it moves down by one and a half text heights. With W 40 and H
    // 10 that happens for a room below 85; a room of 0 turns the test off.
    if (room != 0 && W + 3 * (H / 2) > room - 3 * H)
        ty = (int)(ty + 1.5 * H);
    d.SetBrush(*wxWHITE_BRUSH);
    d.SetPen(wxPen(colour_of(color), 1));
    d.DrawRectangle(bx, ty, W + 2 * (H / 2), P);
    d.SetTextForeground(colour_of(color));
    d.DrawText(label, tx, ty);
    d.SetFont(wxNullFont);
    // The result is the box width plus another half text height.
    return W + 3 * (H / 2);
}
