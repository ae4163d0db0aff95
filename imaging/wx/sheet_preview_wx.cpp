// The preview of a project's sheet for the sheet-choosing dialogs: the
// sheet fetched as the project fetches it, drawn whole at a small size.
#include "core/records/volume_records.h"
#include "imaging/bridge_sheet_load.h"
#include "imaging/wx/view_regen_wx.h"

// Draws one sheet of a project's list as a small image. A width or height below 1 gives an empty
// image, and an index outside the list a cleared one of the asked size. Otherwise the preview
// builder calls back for the sheet, at full size or not as it chooses, and each call records
// whether the load worked. The second function returns the same picture as a new image the caller
// owns.
wxImage image_render_sheet_preview(session_info* s, frame_info* f, view* v, vector* vec,
                                   int volume_index, int volume_id, sheet_record* sheets,
                                   int sheet_count, int index, int width, int height, bool border,
                                   wxWindow* window, bool* loaded)
{
    bool ignored = false;
    bool& ok = loaded ? *loaded : ignored;
    ok = false;
    if (width < 1 || height < 1)
        return wxImage();
    if (!sheets || index < 0 || index >= sheet_count)
        return wxImage(width, height, true);
    auto load = [&](sheet_images* images, bool full_size) {
        ok = volume_sheet__load_image(s, f, v, images, vec, volume_index, volume_id, sheets,
                                      sheet_count, index, full_size ? 1 : 0, 0, window) == 1;
        return ok;
    };
    wxImage* made = sheet_preview_from(s, f, v, vec, load, sheets[index].rotation, width, height,
                                       border);
    // wxImage shares its pixel data by reference count, so the picture survives the delete of the
    // image it came from.
    wxImage result = *made;
    delete made;
    return result;
}

wxImage* image_new_sheet_preview(session_info* s, frame_info* f, view* v, vector* vec,
                                 int volume_index, int volume_id, sheet_record* sheets,
                                 int sheet_count, int index, int width, int height, bool border,
                                 wxWindow* window)
{
    return new wxImage(image_render_sheet_preview(s, f, v, vec, volume_index, volume_id, sheets,
                                                  sheet_count, index, width, height, border,
                                                  window));
}
