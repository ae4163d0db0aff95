// Auto-Type region image operations: inverting filled text, the two
// reductions, unslanting, turning and the previews.
#include "ui/documents/autotype_images.h"

#include "imaging/wx/image_wx.h"

#include "volume/volume_auto.h"

namespace {

// These are the turns that swap width and height.
bool quarter(int orientation)
{
    return orientation == 1 || orientation == 3;
}

} // namespace

wxImage autotype_white_image(int width, int height)
{
    // The buffer is not cleared on creation because the next line fills the whole of it.
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
    return image;
}

void autotype_threshold(wxImage& image, bool mono)
{
    if (!image.IsOk())
        return;
    const long long pixels = (long long)image.GetWidth() * image.GetHeight();
    // Integer division rounds down: a 10 x 10 image has the limit 200 / 3 = 66, and 66 dark pixels
    // are enough to invert it.
    const long long limit = 2 * pixels / 3;
    unsigned char* data = image.GetData();
    long long dark = 0;
    for (long long i = 0; i < pixels; ++i) {
        const unsigned char* p = data + i * 3;
        // In colour, a channel sum up to 380 is dark, an average of just under 127.
        if (mono ? p[0] == 0 : p[0] + p[1] + p[2] <= 380)
            ++dark;
    }
    if (dark < limit)
        return;
    for (long long i = 0; i < pixels; ++i) {
        unsigned char* p = data + i * 3;
        if (mono) {
            // A non-zero first channel becomes 0, so the result holds pure black and white even if
            // the source had other values.
            unsigned char v = p[0] == 0 ? 255 : 0;
            p[0] = p[1] = p[2] = v;
        } else {
            p[0] = (unsigned char)(255 - p[0]);
            p[1] = (unsigned char)(255 - p[1]);
            p[2] = (unsigned char)(255 - p[2]);
        }
    }
}

wxImage autotype_scale_image(const wxImage& source, double factor)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!source.IsOk() || !(factor > 0))
        return wxImage();
    const int w = (int)(source.GetWidth() * factor), h = (int)(source.GetHeight() * factor);
    if (w < 1 || h < 1)
        return wxImage();
    // The pixels start uninitialised, so the scaling call has to write the whole buffer,
    // background included.
    wxImage result(w, h, false);
    volume_auto__scale_to_mono(source.GetData(), source.GetWidth(), source.GetHeight(),
                               result.GetData(), w, h, factor);
    return result;
}

wxImage autotype_stretch_image(const wxImage& source, double x_factor, double y_factor)
{
    if (!source.IsOk() || !(x_factor > 0) || !(y_factor > 0))
        return wxImage();
    // Sides are cut, not rounded: 101 pixels at 0.5 give 50.
    const int w = (int)(source.GetWidth() * x_factor), h = (int)(source.GetHeight() * y_factor);
    if (w < 1 || h < 1)
        return wxImage();
    wxImage result(w, h, false);
    volume_auto__scale_to_mono_inverted(source.GetData(), source.GetWidth(), source.GetHeight(),
                                        result.GetData(), w, h, x_factor, y_factor);
    return result;
}

wxImage autotype_unslant_image(const wxImage& source, bool vertical)
{
    if (!source.IsOk())
        return wxImage();
    const int w = source.GetWidth(), h = source.GetHeight();
    // The extra room equals the largest shift used in the loop. At a height of 50 it is int(8.5) =
    // 8; the first row moves by 0 and the last, i = 49, by 8, so it ends exactly at the new right
    // border. Both formulas must keep the same factor.
    const int shift = (int)((vertical ? w : h) * 0.17);
    const int tw = vertical ? w : w + shift, th = vertical ? h + shift : h;
    wxImage result = autotype_white_image(tw, th);
    for (int i = 0; i < (vertical ? w : h); ++i) {
        const int s = (int)((i + 1) * 0.17);
        if (vertical)
            volume_auto__copy_rotated(i, s, w, h, source.GetData(), tw, th, result.GetData());
        else
            volume_auto__copy_row(i, s, w, source.GetData(), tw, result.GetData());
    }
    return result;
}

bool autotype_rotate_image(int orientation, bool mono, const wxImage& source, wxImage* out)
{
    // Orientation 0 is refused too, so a caller with nothing to turn has to keep the source
    // itself.
    if (orientation < 1 || orientation > 3 || !source.IsOk() || !out)
        return false;
    // Assigning a wxImage shares its pixels, so a real copy is turned and the source stays as it
    // was. `out` is written last and may be the source itself.
    wxImage turned = source.Copy();
    image_wx_rotate(turned, orientation);
    if (mono)
        image_wx_set_mono_options(turned);
    *out = turned;
    return true;
}

wxImage autotype_make_preview(int width, int height, const wxImage* image, int orientation,
                              double* scale_out)
{
    // Sides below 1 are raised to 1 so that the image is valid. `scale_out` is left untouched here
    // and in the case without an image.
    if (width <= 1 || height <= 1) {
        wxImage tiny(width < 1 ? 1 : width, height < 1 ? 1 : height, true);
        return tiny;
    }
    wxImage preview(width, height, true);
    if (!image || !image->IsOk()) {
        preview.SetRGB(wxRect(0, 0, width, height), 237, 237, 237);
        return preview;
    }
    preview.SetRGB(wxRect(0, 0, width, height), 140, 140, 140);
    const bool turn = quarter(orientation);
    const int dw = turn ? image->GetHeight() : image->GetWidth();
    const int dh = turn ? image->GetWidth() : image->GetHeight();
    // Starting at 1 rules out enlarging. A 400 x 100 image in a 100 x 50 preview gives 0.25 and
    // 0.5; the smaller wins, the result is 100 x 25 and `scale_out` is 4.
    double s = 1.0;
    if ((double)width / dw < s)
        s = (double)width / dw;
    if ((double)height / dh < s)
        s = (double)height / dh;
    const int sw = (int)(dw * s), sh = (int)(dh * s);
    if (scale_out)
        *scale_out = s > 0 ? 1 / s : 0;
    // A very thin image can shrink to nothing: 1000 x 2 at 0.1 has a height of int(0.2) = 0, and
    // the plain grey background is returned.
    if (sw < 1 || sh < 1)
        return preview;
    wxImage turned = *image;
    if (orientation >= 1 && orientation <= 3)
        autotype_rotate_image(orientation, false, *image, &turned);
    // Averaging blends black strokes with white paper into greys; the lighter of these are then
    // set to one darker grey so that thin text stays visible.
    wxImage scaled = turned.Scale(sw, sh, wxIMAGE_QUALITY_BOX_AVERAGE);
    autotype_grey_light_pixels(scaled);
    preview.Paste(scaled, width - sw, (height - sh) / 2);
    return preview;
}

void autotype_grey_light_pixels(wxImage& image)
{
    if (!image.IsOk())
        return;
    const long long pixels = (long long)image.GetWidth() * image.GetHeight();
    unsigned char* data = image.GetData();
    for (long long i = 0; i < pixels; ++i) {
        unsigned char* p = data + i * 3;
        const int sum = p[0] + p[1] + p[2];
        // Pure white has the sum 765 and is spared. The new grey sums to 459, just below the
        // range, so a second call changes nothing.
        if (sum >= 460 && sum <= 764)
            p[0] = p[1] = p[2] = 153;
    }
}
