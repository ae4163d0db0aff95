// A whole sheet drawn into a small image of a given size.
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"

#include <cstring>


// Scales a whole sheet to fit a given size and returns a new image that the caller must delete.
// The loader is called with false first, and again with true only when the fit exceeds 0.25. When
// loading or rendering fails, the result is the blank image, not null.
wxImage* sheet_preview_from(session_info* s, frame_info* f, view* v, vector* vec,
                            const sheet_preview_loader& load, int rotation, int width, int height,
                            bool border)
{
    wxImage* result = new wxImage(width > 0 ? width : 1, height > 0 ? height : 1, true);
    sheet_images images;
    memset(&images, 0, sizeof images);
    if (!load(&images, false) || !image_is_loaded(&images)) {
        image__free(&images);
        return result;
    }
    bool turned = rotation == 1 || rotation == 3;
    double sw = turned ? images.height : images.width;
    double sh = turned ? images.width : images.height;
    // The smaller ratio fits both sides: 4000 x 3000 into 400 x 200 gives 0.1 and 0.067, so 0.067
    // is used.
    double u = width / sw < height / sh ? width / sw : height / sh;
    if (u > 0.25) {
        image__free(&images);
        memset(&images, 0, sizeof images);
        if (!load(&images, true) || !image_is_loaded(&images)) {
            image__free(&images);
            return result;
        }
    }
    // The renderer caps the zoom at 1, so a small sheet is not enlarged.
    wxImage sheet = image_render_rect(s, f, v, vec, &images,
                                      geom_rect{images.height, images.width, 0, 0}, u, false);
    image__free(&images);
    if (!sheet.IsOk())
        return result;
    image_wx_rotate(sheet, rotation);
    if (border) {
        wxImage* centred = image_wx_center_on_grey(sheet, width, height, false);
        if (centred) {
            delete result;
            return centred;
        }
    }
    *result = sheet;
    return result;
}
