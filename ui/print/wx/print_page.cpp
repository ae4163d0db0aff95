/*
 * Renders sheets into pages of one print job and closes that job. print_sheet opens the job on its
 * first call, starts a page, lets calc_and_print render the sheet in an offscreen view and place
 * the picture, then ends the page. The open job stays in the frame's print context, so later calls
 * add pages to it until print_end_doc finishes it. Failures that are reported to the user also
 * clear keep_settings in that context.
 */
#include "ui/print/wx/print_page.h"

#include "core/bridge_translate.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file_name.h"
#include "core/util_string.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_regen.h"
#include "ui/print/print_backend.h"
#include "ui/print/print_fit.h"
#include "ui/print/print_job.h"
#include "ui/print/print_layout.h"
#include "ui/print/print_printers.h"
#include "ui/print/wx/pdf_file_choice.h"
#include "volume/download_files.h"
#include "volume/loaded_sheets.h"

#include <wx/image.h>

#include <cstring>
#include <vector>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "print", line, REPORT_TRACE, text, nullptr);
}

// Fails the job: the message, and the settings of this print are not kept.
bool fail(session_info* s, print_info* info, const char* message, wxWindow* window)
{
    print_message(s->organizer_mode, message, window);
    info->keep_settings = 0;
    return false;
}

// The device size and resolution come from the open job, so job must not be null; calc_and_print
// checks this before it calls. The extent and its centre are worked out by print_get_extent, the
// rest is copied over.
print_layout_input layout_input(const print_info* info, const view* v, const print_job* job)
{
    print_layout_input in{};
    print_get_extent(info, v, &in.extent_w, &in.extent_h, &in.centre_x, &in.centre_y);
    in.image_w = v->xform.image_w;
    in.image_h = v->xform.image_h;
    in.sheet_dpi = v->xform.dpi;
    in.scale = info->scale;
    in.scale_choice = info->scale_choice;
    in.include_view = info->include_view;
    in.rotated = info->rotated;
    in.device_w = job->device_w;
    in.device_h = job->device_h;
    in.dpi_x = job->dpi_x;
    in.dpi_y = job->dpi_y;
    return in;
}

const char pdf_folder_key[] = "/UserPreferences/Drawing_Print/PDF_Folder";

// The file a print to the file destination writes, asked when its job
// opens: named after the sheet shown, in the folder of the last one.
// Empty when the user cancelled.
std::string ask_output_file(session_info* s, frame_info* f, view* v, wxWindow* window)
{
    // The name stays empty when no sheet record is found, and the file name below then starts from
    // "Sheet". The extension is cut before the cleaning, so the ".pdf" added later does not follow
    // an older one.
    char sheet[256] = "";
    if (const sheet_record* shown = volume_sheet__loaded_sheet(s, f, v->sheet_index))
        util_strncpy(sheet, shown->description, sizeof sheet);
    util_cut_doc_extension(sheet);
    volume_aux__clean_name(sheet, sizeof sheet);
    char name[300] = "";
    util_make_file_name(name, sizeof name, 0, *sheet ? sheet : "Sheet", ".pdf", false);
    char folder[1024] = "";
    util_wx_config_read_text(s->config, pdf_folder_key, folder, sizeof folder, "");
    std::string path = pdf_file_ask(window, "Save the Printed Sheets as a PDF File", folder, name,
                                    print_caption(s->organizer_mode));
    // Only a confirmed choice changes the remembered folder. For "/tmp/plans/A1.pdf" the part
    // before the last slash, "/tmp/plans", is stored.
    if (!path.empty())
        util_wx_config_write_text(s->config, pdf_folder_key,
                                  path.substr(0, path.rfind('/')).c_str());
    return path;
}

// The rendered picture as unpadded RGB rows, copied in one pass.
std::vector<uint8_t> rgb_of(const wxImage& image)
{
    // Widening before the multiplication keeps large pictures from overflowing a 32-bit int: 30000
    // x 30000 x 3 is 2,700,000,000 bytes.
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight()) * 3;
    // The pointer belongs to the image, so the bytes are copied into a vector that can outlive it.
    const unsigned char* data = image.GetData();
    return std::vector<uint8_t>(data, data + count);
}

}  // namespace

// Needs an open job and a loaded image. The layout is settled before anything is rendered, and a
// false return means that nothing was placed on the page.
bool calc_and_print(session_info* s, frame_info* f, view* v, vector* vec)
{
    print_info* info = f->print_ctx;
    if (!info || !info->job || !image_is_loaded(&v->images))
        return false;
    print_layout_input in = layout_input(info, v, info->job);
    print_layout layout{};
    if (!print_layout_page(in, &layout))
        return false;

    // The page's size, zoom and pan are set on this local view, not on v. They must all be in
    // place before image_update_geometry and image_regen, which work from them.
    view print_view{};
    print_view.offscreen = 1;
    image_copy_state(v, &print_view);
    print_view_fit(&print_view, layout.view_w, layout.view_h, info->rotated ? 1 : 0);
    print_view.xform.zoom = layout.reduction;
    print_view.xform.pan_x = layout.pan_x;
    print_view.xform.pan_y = layout.pan_y;
    image_update_geometry(&print_view);
    trace(s, __LINE__, "calc_and_print, calling image_regen");
    image_regen(s, f, &print_view, vec);
    trace(s, __LINE__, "calc_and_print, back from image_regen");
    image_adopt_state(v, &print_view);
    // Taking the pointer out of the view leaves this function as the owner of the picture, so each
    // path below deletes it exactly once. Deleting a null pointer does nothing.
    wxImage* rendered = print_view.offscreen_image;
    print_view.offscreen_image = nullptr;
    if (!rendered || !rendered->IsOk()) {
        delete rendered;
        return false;
    }
    int32_t dest_w = 0, dest_h = 0;
    // The size on paper is computed from the picture as it was really rendered, not from the size
    // the layout asked for.
    print_layout_destination(in, layout, rendered->GetWidth(), rendered->GetHeight(), &dest_w,
                             &dest_h);
    // Size and pixels are taken out before the image is deleted. The check of the destination
    // comes after the delete, so its early return leaks nothing.
    int32_t width = rendered->GetWidth(), height = rendered->GetHeight();
    std::vector<uint8_t> rgb = rgb_of(*rendered);
    delete rendered;
    if (dest_w <= 0 || dest_h <= 0)
        return false;
    print_job_place(info, std::move(rgb), width, height, dest_w, dest_h);
    return true;
}

bool print_sheet(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* window)
{
    print_info* info = f->print_ctx;
    if (!info)
        return false;
    // Only the first page of a job gets here, so the output file is asked for once and all later
    // sheets go into the same document. Cancelling the file choice returns false without a
    // message.
    if (!info->job) {
        std::string output;
        if (print_backend_is_file_destination(print_chosen_printer(info))) {
            output = ask_output_file(s, f, v, window);
            if (output.empty()) {
                trace(s, __LINE__, "print_sheet, no file chosen");
                info->keep_settings = 0;
                return false;
            }
        }
        // A null file name tells the job that it goes to a printer and not to a file.
        print_open_result opened = print_job_open(info, output.empty() ? nullptr : output.c_str());
        if (opened == PRINT_OPEN_NO_DEVICE)
            return fail(s, info,
                        "Error - CreateDC returned null, printer not configured or reachable",
                        window);
        if (opened == PRINT_OPEN_NO_DOCUMENT)
            return fail(s, info, "Error - StartDocument returned error code", window);
    }
    if (!print_job_start_page(info))
        return fail(s, info, "Error - StartPage returned error code", window);
    // The result of fail is not returned here: the page has been started and must still be ended.
    // The user sees the message, the page is closed without the picture, and a run over several
    // sheets goes on.
    if (!calc_and_print(s, f, v, vec))
        fail(s, info, "Error - could not transfer image. Likely caused by lack of memory", window);
    if (!print_job_end_page(info))
        return fail(s, info, "Error - EndPage returned error code", window);
    return true;
}

void print_end_doc(int organizer, print_info* info, wxWindow* window)
{
    if (!info || !info->job)
        return;
    // Copied before print_job_finish, because the message below needs the name after the job has
    // ended. An empty name means a printer job and selects the other message.
    const std::string file = info->job->output_file;
    if (!print_job_finish(info)) {
        if (!file.empty()) {
            std::string text =
                std::string(bridge_translate("Error - could not write the PDF file:\n")) + file;
            print_message(organizer, text.c_str(), window);
        } else {
            print_message(organizer,
                          "Error - EndDocument returned error code.\nThis indicates that there "
                          "was a\nproblem finishing your print job.",
                          window);
        }
        info->keep_settings = 0;
    }
}
