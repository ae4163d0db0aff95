// Small operations on toolkit images: borders, centring on a grey page,
// the stroke-closing filter, quarter turns and the bevelled frame.
#include "imaging/wx/image_wx.h"

#include <wx/image.h>

// Makes edited copies of toolkit images, and alters an image in place for turns and the bevel. The
// functions that build a copy check their input, allocate the result, drop it if the toolkit could
// not make it, fill its pixels and hand ownership to the caller. Options do not come along with
// the pixels: these copies get the Group 4 options on request, while a turn carries the old
// image's settings over itself.
wxImage* image_wx_add_border(const wxImage& image, int border, bool mono)
{
    if (!image.IsOk() || border < 0)
        return nullptr;
    wxImage* result = new wxImage(image.GetWidth() + 2 * border, image.GetHeight() + 2 * border);
    if (!result->IsOk()) {
        delete result;
        return nullptr;
    }
    result->SetRGB(wxRect(0, 0, result->GetWidth(), result->GetHeight()), 255, 255, 255);
    result->Paste(image, border, border);
    if (mono)
        image_wx_set_mono_options(*result);
    return result;
}

wxImage* image_wx_center_on_grey(const wxImage& image, int width, int height, bool mono)
{
    if (!image.IsOk() || width < 1 || height < 1)
        return nullptr;
    // The buffer is left uninitialised (false) because the grey fill below covers all of it.
    wxImage* result = new wxImage(width, height, false);
    if (!result->IsOk()) {
        delete result;
        return nullptr;
    }
    result->SetRGB(wxRect(0, 0, width, height), 94, 94, 94);
    // An image larger than the page gets a negative offset: 500 wide on a page of 300 starts at
    // -100, so 100 columns are cut from each side.
    result->Paste(image, (width - image.GetWidth()) / 2, (height - image.GetHeight()) / 2);
    if (mono)
        image_wx_set_mono_options(*result);
    return result;
}

wxImage* image_wx_close_strokes(const wxImage& image, bool mono, int mode)
{
    if (!image.IsOk() || (mode != 1 && mode != 2))
        return nullptr;
    const int needed = mode == 1 ? 6 : 5;
    const int width = image.GetWidth(), height = image.GetHeight();
    wxImage* result = new wxImage(width, height, false);
    if (!result->IsOk()) {
        delete result;
        return nullptr;
    }
    const unsigned char* source = image.GetData();
    unsigned char* target = result->GetData();
    // Reads the untouched source, not the target, so pixels already blackened do not count as
    // neighbours of later ones.
    auto first = [source, width](int x, int y) { return source[((size_t)y * width + x) * 3]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char v = first(x, y), out;
            if (v == 0) {
                out = 0;
            } else if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                // Edge pixels lack some of the eight neighbours, and the count below would read
                // outside the image.
                out = v;
            } else {
                int black = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && first(x + dx, y + dy) == 0)
                            ++black;
                out = black >= needed ? 0 : 255;
            }
            unsigned char* p = target + ((size_t)y * width + x) * 3;
            p[0] = p[1] = p[2] = out;
        }
    if (mono)
        image_wx_set_mono_options(*result);
    return result;
}

namespace {
// Carries the resolution and Group 4 options of `from` over to its turned
// copy `to` (the toolkit's turns drop every option); a quarter turn swaps
// the X and Y resolutions.
void copy_turned_options(const wxImage& from, wxImage& to, bool quarter_turn)
{
    // The turned image's X axis is the old Y axis: 200 by 100 DPI becomes 100 by 200.
    const wxString x = quarter_turn ? wxIMAGE_OPTION_RESOLUTIONY : wxIMAGE_OPTION_RESOLUTIONX;
    const wxString y = quarter_turn ? wxIMAGE_OPTION_RESOLUTIONX : wxIMAGE_OPTION_RESOLUTIONY;
    const struct {
        wxString source, target;
    } options[] = {
        {wxIMAGE_OPTION_RESOLUTION, wxIMAGE_OPTION_RESOLUTION},
        {x, wxIMAGE_OPTION_RESOLUTIONX},
        {y, wxIMAGE_OPTION_RESOLUTIONY},
        {wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_OPTION_RESOLUTIONUNIT},
        {wxIMAGE_OPTION_SAMPLESPERPIXEL, wxIMAGE_OPTION_SAMPLESPERPIXEL},
        {wxIMAGE_OPTION_BITSPERSAMPLE, wxIMAGE_OPTION_BITSPERSAMPLE},
        {wxIMAGE_OPTION_COMPRESSION, wxIMAGE_OPTION_COMPRESSION},
    };
    for (const auto& option : options)
        if (from.HasOption(option.source))
            to.SetOption(option.target, from.GetOption(option.source));
}
}  // namespace

void image_wx_rotate(wxImage& image, int rotation)
{
    if (!image.IsOk() || rotation < 1 || rotation > 3)
        return;
    wxImage turned = rotation == 2 ? image.Rotate180() : image.Rotate90(rotation == 1);
    // Has to run before the assignment below, which replaces the old image and its options.
    copy_turned_options(image, turned, rotation != 2);
    image = turned;
}

bool image_wx_is_ok(const wxImage* image)
{
    return image && image->IsOk();
}

// Plain code sees just a forward declaration of wxImage, and deleting through an incomplete type
// would skip its destructor.
void image_wx_delete(wxImage* image)
{
    delete image;
}

void image_wx_bevel(wxImage* image)
{
    if (!image_wx_is_ok(image))
        return;
    const int w = image->GetWidth(), h = image->GetHeight();
    // Coordinates outside the image are dropped, so the loops need no special case for images too
    // small for the whole frame.
    auto set = [image, w, h](int x, int y, unsigned char grey) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            image->SetRGB(x, y, grey, grey, grey);
    };
    for (int x = 0; x < w; ++x) {
        set(x, 0, 0);
        set(x, h - 1, 0);
    }
    for (int y = 0; y < h; ++y) {
        set(0, y, 0);
        set(w - 1, y, 0);
    }
    // The dark row is written second and wins where both fall on one row, as with a height of 3.
    for (int x = 1; x <= w - 2; ++x) {
        set(x, 1, 175);
        set(x, h - 2, 120);
    }
    for (int y = 2; y <= h - 3; ++y) {
        set(1, y, 175);
        set(w - 2, y, 120);
    }
}
