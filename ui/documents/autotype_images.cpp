// Cutting and preparing the Auto-Type region images, turning them and
// drawing their previews.
#include "ui/documents/autotype_images.h"

#include "core/geom_mark_size.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/image_flood.h"
#include "imaging/view_geometry.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"
#include "volume/volume_auto.h"

#include <memory>

namespace {

wxImage white_image(int width, int height)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
    return image;
}

// Replaces `image` by `made` (a new image or null); an invalid or missing
// result leaves an invalid image.
void take(wxImage& image, wxImage* made)
{
    std::unique_ptr<wxImage> owned(made);
    image = owned && owned->IsOk() ? *owned : wxImage();
}

// The region's scale as the session keeps it: 0 or less counts as 1.
double region_scale(double scale)
{
    return scale > 0 ? scale : 1.0;
}

// Steps 6 on of the cutting, for one region image.
void prepare(wxImage& image, bool mono)
{
    if (!image.IsOk())
        return;
    if (!mono)
        volume_auto__binarize(image.GetData(), image.GetWidth(), image.GetHeight());
    autotype_threshold(image, mono);
    take(image, image_wx_add_border(image, 3, true));
    if (image.IsOk())
        volume_auto__remove_specks(image.GetData(), image.GetWidth(), image.GetHeight());
}

bool quarter(int orientation)
{
    return orientation == 1 || orientation == 3;
}

// Hollow-character fill, unslanting and narrowing of one prepared image.
void finish(wxImage& image, bool fill, bool italic, bool narrow, int orientation)
{
    if (!image.IsOk())
        return;
    if (fill)
        image_flood_fill_margin(image.GetData(), image.GetWidth(), image.GetHeight());
    if (italic)
        image = autotype_unslant_image(image, quarter(orientation));
    if (narrow)
        image = quarter(orientation) ? autotype_stretch_image(image, 1.0, 0.8)
                                     : autotype_stretch_image(image, 0.8, 1.0);
}

} // namespace

void get_autotype_images(session_info* s, frame_info* f, view* v, sheet_images* images,
                         vector* vec, const double num_offset[2], const double desc_offset[2],
                         wxImage* num_image, wxImage* desc_image)
{
    const int dpi = geom_sheet_dpi((unsigned)(images->dpi > 0 ? images->dpi : 0));
    *num_image = white_image(5, 5);
    *desc_image = white_image(5, 5);
    if (!image_is_loaded(images)) {
        report__log(s->log_path, "volume_wx", __LINE__, REPORT_TRACE,
                    "get_autotype_images called, error, image not loaded", nullptr);
        return;
    }
    const bool mono = images->is_mono != 0;
    report__log(s->log_path, "volume_wx", __LINE__, REPORT_TRACE,
                mono ? "get_autotype_images called, is_mono = 1"
                     : "get_autotype_images called, is_mono = 0",
                nullptr);
    const double* offsets[2] = {num_offset, desc_offset};
    wxImage* outs[2] = {num_image, desc_image};
    for (int region = 1; region <= 2; ++region) {
        const double pixels[2] = {(double)(int)(offsets[region - 1][0] * dpi),
                                  (double)(int)(offsets[region - 1][1] * dpi)};
        geom_rect r;
        if (!volume_auto__region_rect(vec, images->width, images->height, pixels, region, &r))
            continue;
        wxImage cut = image_render_rect(s, f, v, vec, images, r, 1.0, false);
        if (cut.IsOk())
            *outs[region - 1] = cut;
    }
    prepare(*num_image, mono);
    prepare(*desc_image, mono);

    const double k = images->dpi <= 296 ? 1.5 : 1.0;
    const double gs = region_scale(s->num_scale) * k, ds = region_scale(s->desc_scale) * k;
    if (gs < 0.97 && num_image->IsOk()) {
        const double area = (double)num_image->GetWidth() * num_image->GetHeight();
        const double share = volume_auto__count_black(num_image->GetWidth(),
                                                      num_image->GetHeight(),
                                                      num_image->GetData()) / area;
        if (share >= 0.2) {
            take(*num_image, image_wx_channel_to_grey(*num_image, false, 1));
            *num_image = autotype_stretch_image(*num_image, gs, gs);
        } else {
            *num_image = autotype_scale_image(*num_image, gs);
        }
    }
    if (ds < 0.97)
        *desc_image = autotype_scale_image(*desc_image, ds);
    finish(*num_image, s->autotype_fill_num, s->autotype_italic_num, s->autotype_narrow,
           s->num_orientation);
    finish(*desc_image, s->autotype_fill_desc, s->autotype_italic_desc, s->autotype_narrow,
           s->desc_orientation);
}

void autotype_threshold(wxImage& image, bool mono)
{
    if (!image.IsOk())
        return;
    const long long pixels = (long long)image.GetWidth() * image.GetHeight();
    const long long limit = 2 * pixels / 3;
    unsigned char* data = image.GetData();
    long long dark = 0;
    for (long long i = 0; i < pixels; ++i) {
        const unsigned char* p = data + i * 3;
        if (mono ? p[0] == 0 : p[0] + p[1] + p[2] <= 380)
            ++dark;
    }
    if (dark < limit)
        return;
    for (long long i = 0; i < pixels; ++i) {
        unsigned char* p = data + i * 3;
        if (mono) {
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
    if (!source.IsOk() || !(factor > 0))
        return wxImage();
    const int w = (int)(source.GetWidth() * factor), h = (int)(source.GetHeight() * factor);
    if (w < 1 || h < 1)
        return wxImage();
    wxImage result(w, h, false);
    volume_auto__scale_to_mono(source.GetData(), source.GetWidth(), source.GetHeight(),
                               result.GetData(), w, h, factor);
    return result;
}

wxImage autotype_stretch_image(const wxImage& source, double x_factor, double y_factor)
{
    if (!source.IsOk() || !(x_factor > 0) || !(y_factor > 0))
        return wxImage();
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
    const int shift = (int)((vertical ? w : h) * 0.17);
    const int tw = vertical ? w : w + shift, th = vertical ? h + shift : h;
    wxImage result = white_image(tw, th);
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
    if (orientation < 1 || orientation > 3 || !source.IsOk() || !out)
        return false;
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
    double s = 1.0;
    if ((double)width / dw < s)
        s = (double)width / dw;
    if ((double)height / dh < s)
        s = (double)height / dh;
    const int sw = (int)(dw * s), sh = (int)(dh * s);
    if (scale_out)
        *scale_out = s > 0 ? 1 / s : 0;
    if (sw < 1 || sh < 1)
        return preview;
    wxImage turned = *image;
    if (orientation >= 1 && orientation <= 3)
        autotype_rotate_image(orientation, false, *image, &turned);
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
        if (sum >= 460 && sum <= 764)
            p[0] = p[1] = p[2] = 153;
    }
}
