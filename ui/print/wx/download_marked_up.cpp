// The marked-up PDF: rendering a sheet with its measurements into a page,
// the run over a volume's checked sheets and phases, and the one-page
// export of the sheet shown (see download_marked_up.h).
#include "ui/print/wx/download_marked_up.h"

#include "app/kendavor_app.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_app_title.h"
#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/bridge_session_state.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "imaging/pdf_writer.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_regen.h"
#include "imaging/wx/image_wx.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_write_sheets.h"
#include "ui/print/download_words.h"
#include "ui/print/wx/download_tree.h"
#include "ui/print/wx/pdf_file_choice.h"
#include "volume/loaded_sheets.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <wx/image.h>
#include <wx/treectrl.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_download", line, 7, text, nullptr);
}

std::string producer(const session_info* s)
{
    return app_title(s->organizer_mode, s->version);
}

// Drops a document that cannot be finished: nothing is left at `path`.
void drop_pdf(pdf_writer* writer, const char* path)
{
    pdf_writer_abandon(writer);
    std::remove(path);
}

// A sheet without measurements in its phase: its own pixels at full
// resolution, bilevel when it is a mono sheet.
bool add_plain_page(session_info* s, frame_info* f, view* v, vector* vec, pdf_writer* writer,
                    const char* title)
{
    image__load_res_needed(s, f, v, 1.0);
    const int rotation = v->xform.rotation;
    if (v->images.mono_image && !v->images.mono_half) {
        wxImage* image = image_mono_to_wx(v->images.mono_image);
        if (!image) {
            trace(s, __LINE__, "image null");
            return false;
        }
        trace(s, __LINE__, "writing image to pdf");
        int written = pdf_writer_add_page(writer, image->GetData(), (uint32_t)image->GetWidth(),
                                          (uint32_t)image->GetHeight(), 24, true,
                                          (uint32_t)v->xform.dpi, rotation, title);
        delete image;
        return written == 1;
    }
    if (v->images.color_image) {
        trace(s, __LINE__, "writing image to pdf");
        return pdf_writer_add_rle_page(writer, v->images.color_image, rotation, title) == 1;
    }
    // Neither run image at full resolution (a sheet held only as reduced
    // copies): the renderer draws whatever is loaded, with an empty layer.
    return download_add_marked_up_page(s, f, v, vec, writer, title, "m_perform_download");
}

// The checked (sheet, phase) items of volume `volume` in the tree, in
// sheet order and phase order within a sheet.
struct page_key {
    int sheet, phase;
};

std::vector<page_key> checked_pages(wxTreeCtrl* tree, int volume, int sheet_count, int phases)
{
    std::vector<page_key> pages;
    if (!tree || !tree->GetRootItem().IsOk())
        return pages;
    for (int j = 0; j < sheet_count; j++)
        for (int p = 0; p < phases; p++) {
            wxTreeItemId item = tree_find_item(tree, tree->GetRootItem(), volume, j, p);
            if (item.IsOk() && tree->GetItemState(item) == 2)
                pages.push_back({j, p});
        }
    return pages;
}

// "Error creating PDF file", the file and why it could not be made.
void tell_pdf_not_made(const session_info* s, wxWindow* parent, const std::string& path,
                       int error)
{
    std::string text = "Error creating PDF file\n" + path;
    std::string reason = download_write_reason(path.c_str(), error);
    if (!reason.empty())
        text += ": " + reason;
    trace(s, __LINE__, text.c_str());
    MessageBox_replace(text.c_str(), app_title(s->organizer_mode, nullptr),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

// A run that finds no page to write keeps the dialog open; without a word
// the user could not tell that no file was made.
download_result nothing_to_write(const session_info* s, wxWindow* parent)
{
    trace(s, __LINE__, "nothing to export");
    MessageBox_replace("Nothing to export: no sheet or page is checked.",
                       app_title(s->organizer_mode, "Download"),
                       MB_OK | MB_ICON_INFORMATION, parent);
    return DOWNLOAD_RESULT_NOTHING;
}

} // namespace

void download_page_title(const char* description, char* out, int out_size)
{
    char plain[1024];
    util_strncpy(plain, description ? description : "", sizeof plain);
    util_wx_plain_text_c(plain, sizeof plain, 1);
    util_strncpy(out, plain, out_size < 201 ? out_size : 201);
}

bool download_add_marked_up_page(session_info* s, frame_info* f, view* v, vector* vec,
                                 pdf_writer* writer, const char* title, const char* who)
{
    // The full resolution, so that the page is as sharp as the sheet.
    image__load_res_needed(s, f, v, 1.0);
    view page{};
    page.offscreen = 1;
    image_copy_state(v, &page);
    page.xform.rotation = 0;
    page.client_w = page.phy_client_w = page.xform.image_w;
    page.client_h = page.phy_client_h = page.xform.image_h;
    page.content_scale = 1.0;
    page.xform.zoom = 1.0;
    page.fit_zoom = 1.0;
    page.xform.pan_x = 0.5;
    page.xform.pan_y = 0.5;
    image_update_geometry(&page);
    std::string line = std::string(who) + ", calling image__regen";
    trace(s, __LINE__, line.c_str());
    image_regen(s, f, &page, vec);
    line = std::string(who) + ", back from image__regen";
    trace(s, __LINE__, line.c_str());
    image_adopt_state(v, &page);
    wxImage* rendered = page.offscreen_image;
    page.offscreen_image = nullptr;
    if (!rendered || !rendered->IsOk()) {
        delete rendered;
        trace(s, __LINE__, "no image");
        return false;
    }
    trace(s, __LINE__, "writing image to pdf");
    int written = pdf_writer_add_page(writer, rendered->GetData(), (uint32_t)rendered->GetWidth(),
                                      (uint32_t)rendered->GetHeight(), 24, false,
                                      (uint32_t)v->xform.dpi, v->xform.rotation, title);
    delete rendered;
    return written == 1;
}

download_result download_marked_up_run(KendavorFrame* frame, std::string* failure)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* dialog = frame->DLG_DownloadExport;
    wxTreeCtrl* tree = download_tree(frame);
    const int index = tree_checked_volume(tree);
    if (index < 0)
        return nothing_to_write(s, dialog);
    const int kind = s->project_kind;
    if (kind == 3 || kind == 4) {
        if (!volume_aux__set_tmp_volumes(s->local_volume_count, s->local_volumes, f))
            return nothing_to_write(s, dialog);
    } else if (kind != 1) {
        return nothing_to_write(s, dialog);
    }
    if (index >= f->tmp_volume_ct || f->tmp_volumes[index].sheet_count <= 0)
        return nothing_to_write(s, dialog);
    download_tree_checks(tree, false).volume_reached(index, "");
    // The list is not kept once the volume is loaded: its name is kept for
    // the failure line.
    const std::string volume_name = f->tmp_volumes[index].name;

    // The server table stays for the dialog's tree; a copy of a stored
    // project's list is not needed once the volume is loaded.
    vector__save_to_server(s, f, &frame->vector, false, nullptr);
    if (volume__set(s, f, &frame->view, &frame->vector, index, kind == 1, frame, dialog) != 1) {
        trace(s, __LINE__, "");
        return DOWNLOAD_RESULT_NOTHING;
    }
    meas_write__mark_sheets(s, &frame->vector, f->volume_id, f->sheet_ct, f->sheets, 1);
    if (f->sheet_ct <= 0 || !f->sheets)
        return nothing_to_write(s, dialog);
    const int phases = s->phase_count > 0 ? (s->phase_count < 12 ? s->phase_count : 12) : 1;
    std::vector<page_key> pages = checked_pages(tree, index, f->sheet_ct, phases);
    if (pages.empty())
        return nothing_to_write(s, dialog);

    const std::string output = s->download_folder;
    errno = 0;
    pdf_writer* writer =
        pdf_writer_open(output.c_str(), (uint32_t)pages.size(), producer(s).c_str(), true);
    if (!writer) {
        const int error = errno;
        trace(s, __LINE__, "");
        tell_pdf_not_made(s, dialog, output, error);
        return DOWNLOAD_RESULT_NOTHING;
    }
    std::string why;
    s->prefetch_paused = 1;
    bool failed = false;
    for (const page_key& key : pages) {
        init_view start{1.0, 0.5, 0.5};
        // A sheet that does not load must not leave the sheet shown before
        // it on its page: the page fails instead.
        bool loaded = volume_sheet__set(s, 0, f, &frame->view, &frame->vector, key.sheet,
                                        key.phase, &start) == 1 &&
                      frame->view.sheet_index == key.sheet &&
                      image_is_loaded(&frame->view.images);
        trace(s, __LINE__, "calling yield");
        if (yield_check_cancel()) {
            trace(s, __LINE__, "back from yield, aborting");
            s->prefetch_paused = 0;
            drop_pdf(writer, output.c_str());
            return DOWNLOAD_RESULT_CANCELLED;
        }
        trace(s, __LINE__, "back from yield");
        if (!loaded) {
            trace(s, __LINE__, "sheet not loaded");
            why = download_failure_line(volume_name.c_str(), f->sheets[key.sheet].description,
                                        "could not be loaded", "");
            failed = true;
            break;
        }
        sheet_record& sheet = f->sheets[key.sheet];
        util_wx_plain_text_c(sheet.description, sizeof sheet.description, 1);
        char title[201];
        download_page_title(sheet.description, title, sizeof title);
        errno = 0;
        bool written = sheet.phase_marks[key.phase][0]
                           ? download_add_marked_up_page(s, f, &frame->view, &frame->vector,
                                                         writer, title, "m_perform_download")
                           : add_plain_page(s, f, &frame->view, &frame->vector, writer, title);
        if (!written) {
            const int error = errno;
            trace(s, __LINE__, "");
            // Only a writer that failed has a cause in the place it writes.
            why = download_failure_line(
                volume_name.c_str(), sheet.description, "could not be added to the PDF",
                writer->error ? download_write_reason(output.c_str(), error) : "");
            failed = true;
            break;
        }
        if (wxTreeItemId item = tree_find_item(tree, tree->GetRootItem(), index, key.sheet,
                                               key.phase);
            item.IsOk())
            tree->SetItemState(item, 0);
    }
    if (failed) {
        drop_pdf(writer, output.c_str());
    } else {
        errno = 0;
        if (pdf_writer_close(writer) != 1) {
            const int error = errno;
            trace(s, __LINE__, "");
            std::remove(output.c_str());
            why = "The PDF file could not be written";
            std::string reason = download_write_reason(output.c_str(), error);
            if (!reason.empty())
                why += ": " + reason;
            failed = true;
        }
    }
    if (failed && failure)
        *failure = why;
    if (failed)
        trace(s, __LINE__, why.c_str());
    s->prefetch_paused = 0;
    image_zoom(s, f, &frame->view, &frame->vector, false, VIEW_WHEEL_FIT, nullptr);
    update_toolbar(s, f, &frame->view, 0);
    return failed ? DOWNLOAD_RESULT_ERROR : DOWNLOAD_RESULT_COMPLETE;
}

void review_export(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* parent)
{
    trace(s, __LINE__, "review_export");
    busy_cursor_scope busy;
    char folder[1024] = "";
    util_wx_config_read_text(s->config, "/Export/Marked_Up_Output_Folder", folder, sizeof folder,
                             "");
    const std::string output =
        pdf_file_ask(parent, "Select Export PDF File Name", folder, "",
                     app_title(s->organizer_mode, "Download"));
    if (output.empty())
        return;
    errno = 0;
    pdf_writer* writer = pdf_writer_open(output.c_str(), 1, producer(s).c_str(), true);
    if (!writer) {
        tell_pdf_not_made(s, parent, output, errno);
        return;
    }
    char title[201] = "";
    if (const sheet_record* sheet = volume_sheet__loaded_sheet(s, f, v->sheet_index))
        download_page_title(sheet->description, title, sizeof title);
    errno = 0;
    bool written = image_is_loaded(&v->images) &&
                   download_add_marked_up_page(s, f, v, vec, writer, title, "review_export");
    // A sheet that could not be drawn is no fault of the place written to;
    // a writer that failed, or a close that did, is.
    // The error is read as each step leaves it: abandoning the writer
    // removes its file and may set another.
    bool place_failed = !written && writer->error;
    int error = errno;
    if (written) {
        written = pdf_writer_close(writer) == 1;
        place_failed = !written;
        error = errno;
    } else {
        pdf_writer_abandon(writer);
    }
    std::string text = written ? "Download Complete" : "Error during Download";
    if (!written) {
        std::remove(output.c_str());
        std::string reason = place_failed ? download_write_reason(output.c_str(), error) : "";
        text += "\n" + output + (reason.empty() ? "" : ": " + reason);
        trace(s, __LINE__, text.c_str());
    }
    MessageBox_replace(text.c_str(), app_title(s->organizer_mode, "Download"),
                       MB_OK | MB_ICON_INFORMATION, parent);
}
