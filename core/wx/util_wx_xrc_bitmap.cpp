// Icon bitmaps fitted to the buttons and pictures of dialogs.
#include "core/wx/util_wx_xrc_bitmap.h"

#include <cmath>
#include <wx/anybutton.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

namespace {

wxWindow* find_control(const char* name, wxWindow* parent)
{
    // Without a parent the toolkit would search all top-level windows, and a control of the same
    // name in another dialog could be found.
    if (!name || !parent)
        return nullptr;
    // GetXRCID makes a new id for a name it has not met, so an unknown name passes the id test and
    // gets its null from the search below.
    int id = wxXmlResource::GetXRCID(name, wxID_NONE);
    if (id == wxID_NONE)
        return nullptr;
    return wxWindow::FindWindowById(id, parent);
}

// The disabled look: every colour byte blended with white at 200/256.
wxImage disabled_look(const wxImage& image)
{
    // wxImage objects share their pixel data; writing through GetData without a deep copy would
    // lighten the caller's image too.
    wxImage light = image.Copy();
    unsigned char* data = light.GetData();
    size_t count = (size_t)light.GetWidth() * (size_t)light.GetHeight() * 3;
    // Black becomes 51000 / 256 = 199 and white 65025 / 256 = 254, so the result fits a byte.
    // Alpha is held apart from these three bytes per pixel and stays as it was.
    for (size_t i = 0; i < count; i++)
        data[i] = (unsigned char)((255 * 200 + 55 * data[i]) / 256);
    return light;
}

// Holds the button at `size` where its layout would otherwise follow its
// bitmap: a width or height the button was given stays as it is.
void keep_button_size(wxAnyButton* button, const wxSize& size)
{
    wxSize kept = button->GetMinSize();
    if (kept.x < 0)
        kept.x = size.x;
    if (kept.y < 0)
        kept.y = size.y;
    button->SetMinSize(kept);
}

} // namespace

void util_wx_fit_xrc_bitmap(int large_margin, const char* name, wxWindow* parent)
{
    wxAnyButton* button = dynamic_cast<wxAnyButton*>(find_control(name, parent));
    if (!button)
        return;
    int font_height = parent->GetFont().GetPixelSize().GetHeight();
    wxSize size = button->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap bitmap = button->GetBitmap();
    if (!bitmap.IsOk())
        return;
    wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0)
        return;
    int iw = image.GetWidth();
    int ih = image.GetHeight();
    double margin = font_height * (large_margin ? 0.25 : 0.14);
    double aw = size.x - margin;
    double ah = size.y - margin;
    double ratio = (double)ih / (double)iw;
    // Two candidate widths: wa fills the width, wb goes with the full height; the smaller one fits
    // both ways. A 40 x 30 button with font height 16 and the large margin leaves 36 x 26; a 64 x
    // 64 image has wa 36 and wb 26, so it becomes 26 x 26.
    long wa = std::lround(aw);
    long wb = std::lround(ah / ratio);
    long nw;
    double hb;
    if (wb >= wa) {
        nw = wa;
        hb = ratio * aw;
    } else {
        nw = wb;
        hb = ah;
    }
    long nh = std::lround(hb);
    // On a button smaller than its margin the fitted sides can be zero or negative, which Scale
    // does not take.
    if (nw < 1)
        nw = 1;
    if (nh < 1)
        nh = 1;
    if (std::labs(iw - nw) > 1) {
        // The toolkit pads a bitmap more than the margin: a button sized by
        // its bitmap would grow at every fit, and windows fit theirs each
        // time they open, until the window no longer holds its controls.
        keep_button_size(button, size);
        image = image.Scale((int)nw, (int)nh, wxIMAGE_QUALITY_BICUBIC);
        button->SetBitmap(wxBitmap(image), wxLEFT);
    }
    // `image` is the rescaled picture or, when the width was close enough, the button's own, so
    // both looks have one size.
    button->SetBitmapDisabled(wxBitmap(disabled_look(image)));
}

void util_wx_set_xrc_button_bitmap(const char* name, wxWindow* parent, const wxBitmap& bitmap)
{
    wxAnyButton* button = dynamic_cast<wxAnyButton*>(find_control(name, parent));
    if (!button || !bitmap.IsOk())
        return;
    wxSize size = button->GetSize();
    wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return;
    int side = (size.x - image.GetWidth()) / 2;
    // A 40 pixel wide button has a side margin of 8 with a 24 pixel image, which stays, and of 14
    // with a 12 pixel one, which is scaled to 32. Width alone decides, yet both sides are scaled,
    // so the aspect may change.
    if ((side < 6 || side > 12) && size.x > 8 && size.y > 8) {
        image = image.Scale(size.x - 8, size.y - 8, wxIMAGE_QUALITY_BICUBIC);
        button->SetBitmap(wxBitmap(image), wxLEFT);
        return;
    }
    button->SetBitmap(bitmap, wxLEFT);
}

void util_wx_refit_xrc_static_bitmap(const char* name, wxWindow* parent)
{
    wxStaticBitmap* picture = dynamic_cast<wxStaticBitmap*>(find_control(name, parent));
    if (!picture)
        return;
    wxBitmap bitmap = picture->GetBitmap();
    if (!bitmap.IsOk())
        return;
    wxSize size = picture->GetSize();
    int difference = size.x - bitmap.GetWidth();
    if ((difference < -1 || difference > 3) && size.x > 0 && size.y > 0) {
        wxImage image = bitmap.ConvertToImage();
        if (image.IsOk())
            picture->SetBitmap(wxBitmap(image.Scale(size.x, size.y, wxIMAGE_QUALITY_BOX_AVERAGE)));
    }
}

void util_wx_set_xrc_static_bitmap(const char* name, wxWindow* parent, const wxBitmap& bitmap,
                                   int width, int height)
{
    wxStaticBitmap* picture = dynamic_cast<wxStaticBitmap*>(find_control(name, parent));
    if (!picture || !bitmap.IsOk())
        return;
    int difference = width - bitmap.GetWidth();
    if ((difference < -1 || difference > 3) && width > 0 && height > 0) {
        wxImage image = bitmap.ConvertToImage();
        // An image that cannot be converted falls through to the plain SetBitmap below.
        if (image.IsOk()) {
            picture->SetBitmap(wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_BICUBIC)));
            return;
        }
    }
    picture->SetBitmap(bitmap);
}
