// The link preview: the linked sheet drawn small with a bevelled frame,
// and the busy cursor while it is looked up and drawn.
#include "core/bridge_busy_cursor.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"
#include "ui/annot/store/annot_window_calls.h"

#include <wx/image.h>

wxImage* annot_link_preview_image(session_info* s, frame_info* f, view* w, vector* v,
                                  int volume_index, sheet_record* sheets, int sheet_count,
                                  int sheet_index, int width, int height, int* out_w, int* out_h,
                                  wxWindow*)
{
    *out_w = *out_h = 0;
    if (!f || !f->tmp_volumes || volume_index < 0 || volume_index >= f->tmp_volume_ct)
        return nullptr;
    // No window for the loader: a hover must not put up message boxes or
    // replace the link's title in the status bar with loading texts.
    bool loaded = false;
    wxImage picture = image_render_sheet_preview(
        s, f, w, v, volume_index, f->tmp_volumes[volume_index].volume_id, sheets, sheet_count,
        sheet_index, width, height, false, nullptr, &loaded);
    // A sheet that could not be loaded comes back black: no preview beats
    // a black box over the drawing.
    if (!loaded || !picture.IsOk() || picture.GetWidth() < 3 || picture.GetHeight() < 3)
        return nullptr;
    auto* image = new wxImage(picture);
    image_wx_bevel(image);
    *out_w = image->GetWidth();
    *out_h = image->GetHeight();
    return image;
}

void annot_link_preview_free(wxImage* image)
{
    delete image;
}

void annot_busy(frame_info*, bool on)
{
    if (on)
        bridge_busy_cursor_begin();
    else
        bridge_busy_cursor_end();
}
