// Loading the resolution a new zoom needs, and asking the sheet-image
// thread to prepare it ahead.
#include "imaging/view_load.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/image_kind.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/prefetch_bridge.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/rle_rgb_jpeg.h"
#include "imaging/bridge_speed_thread.h"
#include "imaging/view_log.h"
#include "imaging/bridge_view_hooks.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_load_wx.h"

#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>

namespace {

// True for a non-empty path of an existing file.
bool exists(const char* path)
{
    // Reads the first character before the file check, so `path` may be empty but not null.
    return path[0] && image_file_exists_with_suffix(path, "");
}

// True for a sheet of an open linked project, which has an address.
bool linked_sheet(const session_info* s, const sheet_images* images)
{
    return s && s->kdv_volume_count > 0 && images->full_url[0];
}

// Makes the full-resolution file of a linked sheet local: a finished
// prefetch, a cached copy, or a fetch now.
void make_full_local(session_info* s, frame_info* f, view* v)
{
    sheet_images* images = &v->images;
    // A sheet without an address has nowhere to be fetched from, and a file already here needs no
    // fetch.
    if (!images->full_url[0] || exists(images->full_path))
        return;
    wxWindow* parent = f ? f->window : nullptr;
    // Both image outputs are null, so this call hands back no picture; whatever it made local is
    // found by the cache lookup that follows.
    volume_wx__take_prefetched(s, true, images->full_url, "", nullptr, nullptr, parent);
    char cached[1024] = "";
    unsigned char needs_check = 0;
    volume_cache__check_cache(s, images->full_url, cached, sizeof cached, &needs_check, 1);
    // The cache may name a file that is no longer there, so the name is taken over only when the
    // file exists.
    if (cached[0] && image_file_exists_with_suffix(cached, ""))
        util_strncpy(images->full_path, cached, sizeof images->full_path);
    else
        volume_get__internet_sheet(s, f, v);
}

// Replaces the half-resolution mono image by the full one when that loads.
void load_full_mono(session_info* s, frame_info* f, view* v)
{
    sheet_images* images = &v->images;
    VIEW_LOG(s, REPORT_TRACE, "mono_half, loading full");
    make_full_local(s, f, v);
    // Load first and replace on success: a failed load keeps the half image.
    rle_mono_image* full = exists(images->full_path) ? rle_mono_image_from_tiff(images->full_path)
                                                     : nullptr;
    if (full) {
        // The call releases what the record holds, then free releases the record itself, so the
        // order cannot be swapped.
        rle_mono_image_free(images->mono_image);
        free(images->mono_image);
        images->mono_image = full;
        images->mono_half = 0;
        // The size held so far was the half image's doubled, which can be a pixel off: a half
        // width of 1,275 counts as 2,550 where the full sheet may have 2,551. The exact values
        // replace it here and in the view's transform.
        images->width = full->width;
        images->height = full->height;
        images->dpi = full->dpi;
        v->xform.image_w = full->width;
        v->xform.image_h = full->height;
        v->xform.dpi = full->dpi;
    } else {
        VIEW_LOG(s, REPORT_TRACE, "fail still mono_half");
    }
    if (f && f->window) {
        // Clears the progress text whether or not the full image loaded, and Update repaints the
        // window at once.
        bridge_status_text(f->window, 0, "");
        f->window->Update();
    }
}

// Loads the full-resolution colour image: a prefetch, the thread, else a decode here.
void load_full_color(session_info* s, frame_info* f, view* v)
{
    sheet_images* images = &v->images;
    if (linked_sheet(s, images)) {
        wxImage* half = nullptr;
        rle_rgb_image* raster = nullptr;
        // The half image is asked for only when the sheet has none, so a prefetched one never
        // replaces an image in use.
        volume_wx__take_prefetched(s, true, images->full_url, "",
                                   images->half_image ? nullptr : &half, &raster,
                                   f ? f->window : nullptr);
        if (half && !images->half_image)
            images->half_image = half;
        else
            delete half;
        // Overwrites without freeing, which is right only because the caller comes here with no
        // colour image.
        images->color_image = raster;
    }
    // From here on each source is tried only while the ones before it gave nothing, the cheapest
    // first: the decode below holds up the calling thread.
    if (!images->color_image && exists(images->full_path) && s && s->speed_thread)
        images->color_image = speed_thread__take_raster(s->speed_thread, images->full_path);
    if (!images->color_image && exists(images->full_path)) {
        // The decoder is chosen by the file's kind. JPEG and KDI files decode straight to a run
        // image, other kinds go through a toolkit image first.
        int kind = image_type_of_file(images->full_path);
        if (kind == IMAGE_KIND_JPEG)
            images->color_image = rle_rgb_image_from_jpeg(images->full_path, nullptr, 0);
        else if (kind == IMAGE_KIND_KDI)
            kdi_read(2, images->full_path, "", nullptr, &images->color_image);
        else
            images->color_image = image_color_from_file_wx(images->full_path);
    }
    VIEW_LOG(s, REPORT_TRACE, images->color_image ? "image__load_res_needed: backup success (1)"
                                                  : "image__load_res_needed: backup failed (1)");
}

// Loads the half-resolution image: a prefetch, the thread, else a reduced decode here.
void load_half_color(session_info* s, frame_info* f, view* v)
{
    sheet_images* images = &v->images;
    if (linked_sheet(s, images)) {
        wxWindow* parent = f ? f->window : nullptr;
        wxImage* half = nullptr;
        volume_wx__take_prefetched(s, true, images->full_url, ".50", &half, nullptr, parent);
        // Plain assignment, as in load_full_color: the caller has checked that there is neither a
        // half nor a colour image.
        images->half_image = half;
        // A finished full-resolution raster serves this zoom as well, so it is taken now and
        // spares the decode below.
        if (!images->color_image) {
            rle_rgb_image* raster = nullptr;
            volume_wx__take_prefetched(s, false, images->full_url, "", nullptr, &raster, parent);
            images->color_image = raster;
        }
    }
    SpeedThread* thread = s ? s->speed_thread : nullptr;
    if (thread && !images->half_image && exists(images->half_path))
        images->half_image = speed_thread__take_image(thread, images->half_path);
    // The thread's results are looked up by path, and image_prefetch_sheet asks for the full file
    // when there is no half file, so both names are tried in the same order.
    if (thread && !images->half_image && exists(images->full_path))
        images->half_image = speed_thread__take_image(thread, images->full_path);
    // The divisor follows the file: the ".50" copy is already half size and is read with 1, the
    // full file with 2. Both give an image of the same scale.
    if (!images->half_image && !images->color_image) {
        if (exists(images->half_path))
            images->half_image = load_jpeg_res(s ? s->log_path : nullptr, images->half_path, 1);
        else if (exists(images->full_path))
            images->half_image = load_jpeg_res(s ? s->log_path : nullptr, images->full_path, 2);
        VIEW_LOG(s, REPORT_TRACE, images->half_image
                                      ? "image__load_res_needed: backup success (2)"
                                      : "image__load_res_needed: backup failed (2)");
    }
}

} // namespace

// Adds what `target_zoom` needs to the images already there: nothing up to 0.25, the half image
// above 0.25 up to 0.5, the full one above 0.5. A zoom of exactly 0.5 is content with the half
// image, 0.51 loads the full one. A mono sheet changes only above 0.5, and only while it is the
// half copy.
void image__load_res_needed(session_info* s, frame_info* f, view* v, double target_zoom)
{
    VIEW_LOG(s, REPORT_TRACE, "image__load_res_needed: target_zoom = %g", target_zoom);
    sheet_images* images = &v->images;
    if (images->mono_image) {
        VIEW_LOG(s, REPORT_TRACE, "is_mono");
        if (target_zoom > 0.5 && images->mono_half)
            load_full_mono(s, f, v);
        return;
    }
    VIEW_LOG(s, REPORT_TRACE, "not mono");
    // The null tests keep the loaders' precondition, since they assign without freeing. A colour
    // image serves the lower zooms too, so with one present no half image is loaded.
    if (target_zoom > 0.5 && !images->color_image)
        load_full_color(s, f, v);
    else if (target_zoom > 0.25 && target_zoom <= 0.5 && !images->half_image &&
             !images->color_image)
        load_half_color(s, f, v);
    VIEW_LOG(s, REPORT_TRACE, "bottom");
}

// Queues the resolutions the sheet still lacks, under the same paths load_half_color and
// load_full_color later ask the thread for.
void image_prefetch_sheet(session_info* s, view* v, wxWindow*)
{
    if (!s || !s->speed_thread)
        return;
    // Comes before the mono test, so requests for the sheet shown before are dropped even when the
    // new sheet asks for nothing.
    speed_thread__clear_requests(s->speed_thread);
    sheet_images* images = &v->images;
    if (images->mono_image)
        return;
    if (!images->half_image && !images->color_image) {
        if (exists(images->half_path))
            speed_thread__request_file(s->speed_thread, images->half_path, 1, SPEED_REQUEST_JPEG,
                                       nullptr);
        else
            speed_thread__request_file(s->speed_thread, images->full_path, 2, SPEED_REQUEST_JPEG,
                                       images->half_path[0] ? images->half_path : nullptr);
    }
    if (!images->color_image && exists(images->full_path))
        speed_thread__request_file(s->speed_thread, images->full_path, 1, SPEED_REQUEST_RASTER,
                                   nullptr);
}

void image_request_save_jpeg(session_info* s, wxImage* image, const char* path)
{
    if (!s || !s->speed_thread || !path || !path[0] || !image || !image->IsOk())
        return;
    speed_thread__request_save_jpeg(s->speed_thread, image, image_wx_dpi(*image), path);
}

// Writes the reduced copy from the loaded colour image, under the name the sheet loader left in
// `half_path`. An empty name, a half image in memory or an existing file means there is nothing to
// do.
void image_write_half_copy(view* v)
{
    sheet_images* images = &v->images;
    if (!images->color_image || !images->half_path[0] || images->half_image ||
        exists(images->half_path))
        return;
    // A copy that could not be written loses its name, so later loads do not look for it and later
    // calls do not try again.
    if (!rle_rgb_image_write_reduced(images->color_image, 2, images->half_path))
        images->half_path[0] = 0;
}
