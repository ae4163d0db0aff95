// Raw bitmaps and mono run images turned into toolkit images with their
// resolution options, and the resolution read back.
#include "imaging/wx/image_wx.h"

#include "imaging/image_dither.h"
#include "imaging/raw_rows.h"
#include "imaging/rle_mono_image.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <wx/image.h>

// Converts raw and mono run bitmaps into 24-bit toolkit images and reads resolutions back. Mono
// run images are first rendered to rows and then take the same path as raw pixels, through
// image_raw_2_wx. Resolution and Group 4 settings travel as options on the image, so a mono image
// still holds three bytes per pixel in memory; the options matter when it is saved.
void image_wx_set_mono_options(wxImage& image)
{
    image.SetOption(wxIMAGE_OPTION_SAMPLESPERPIXEL, 1);
    image.SetOption(wxIMAGE_OPTION_BITSPERSAMPLE, 1);
    image.SetOption(wxIMAGE_OPTION_COMPRESSION, 4);
}

void image_wx_set_resolution(wxImage& image, int dpi)
{
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, dpi);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, dpi);
    image.SetOption(wxIMAGE_OPTION_RESOLUTION, dpi);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, 1);
}

wxImage* image_raw_2_wx(const unsigned char* pixels, bool mono, int width, int height, int dpi,
                        int bits)
{
    if (!pixels || width < 1 || height < 1 || (bits != 1 && bits != 8 && bits != 24))
        return nullptr;
    wxImage* image = new wxImage(width, height, false);
    if (!image->IsOk()) {
        delete image;
        return nullptr;
    }
    unsigned char* data = image->GetData();
    const size_t row_bytes = (size_t)width * 3;
    if (bits == 1) {
        std::memset(data, 255, row_bytes * (size_t)height);
        // Source rows are padded to 32-bit words while toolkit rows are packed, so the two advance
        // by different steps: a width of 33 gives (33 + 31) / 32 * 4 = 8 source bytes and 99
        // target bytes.
        const size_t stride = ((size_t)width + 31) / 32 * 4;
        for (int y = 0; y < height; ++y)
            mono_row_paint(width, pixels + stride * (size_t)y, data + row_bytes * (size_t)y, false,
                           0);
    } else if (bits == 8) {
        unsigned char* out = data;
        for (size_t i = 0, n = (size_t)width * (size_t)height; i < n; ++i, out += 3)
            out[0] = out[1] = out[2] = pixels[i];
    } else {
        std::memcpy(data, pixels, row_bytes * (size_t)height);
    }
    image_wx_set_resolution(*image, dpi);
    if (mono)
        image_wx_set_mono_options(*image);
    return image;
}

wxImage* image_mono_to_wx(const rle_mono_image* image)
{
    int width = 0, height = 0, dpi = 0, bits = 0;
    // Scale 1: the whole image at full size, one bit, a set bit black.
    unsigned char* rows =
        image_mono_render(image, false, 1, 0, 0, -1, -1, &width, &height, &dpi, &bits);
    if (!rows)
        return nullptr;
    wxImage* result = image_raw_2_wx(rows, true, width, height, dpi, bits);
    // image_raw_2_wx copied the pixels into its own image, so the rows are freed here whether or
    // not it succeeded.
    std::free(rows);
    return result;
}

void image_wx_to_mono_g4(wxImage& image)
{
    if (!image.IsOk())
        return;
    image_dither_mono(image.GetWidth(), image.GetHeight(), image.GetData(), 24);
    image_wx_set_mono_options(image);
}

namespace {
// Absent, malformed and non-finite options all read as 0, which the caller takes as no resolution.
// ToCDouble expects a decimal point whatever the user's locale.
double option_number(const wxImage& image, const wxString& name)
{
    double value = 0;
    if (!image.HasOption(name) || !image.GetOption(name).ToCDouble(&value) || !std::isfinite(value))
        return 0;
    return value;
}
}  // namespace

double image_wx_get_resolution(const wxImage& image, double* resolution, double* x_resolution,
                               double* y_resolution)
{
    double both = option_number(image, wxIMAGE_OPTION_RESOLUTION);
    double x = option_number(image, wxIMAGE_OPTION_RESOLUTIONX);
    double y = option_number(image, wxIMAGE_OPTION_RESOLUTIONY);
    // A missing unit reads as 0 and leaves the values as DPI.
    if (image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT) == 2) {
        both *= 2.54;
        x *= 2.54;
        y *= 2.54;
    }
    // 300 and 296 both become 298; 300 and 299.5 truncate to a difference of 0 and stay as they
    // are. A missing axis is 0, so it is not averaged.
    if (x > 90 && y > 90) {
        long long difference = (long long)(x - y);
        if (difference != 0 && difference >= -10 && difference <= 10)
            x = y = (x + y) / 2;
    }
    if (both == 0)
        both = x != 0 ? x : y;
    if (resolution)
        *resolution = both;
    if (x_resolution)
        *x_resolution = x;
    if (y_resolution)
        *y_resolution = y;
    return both;
}

int image_wx_dpi(const wxImage& image)
{
    // 118 per centimetre gives 299.72, hence 300.
    return (int)std::lround(image_wx_get_resolution(image, nullptr, nullptr, nullptr));
}
