/*
 * Carries one print from opening to release, with the print_job that info->job points to as the
 * state shared by all steps. Opening checks the printer, measures the page and starts a PDF in a
 * scratch folder. For each page, start clears the previous picture, place stores the new one and
 * end writes it into the PDF. Finish sends the document or copies it to the chosen file, while
 * discard drops it; both free the job and set info->job to null.
 */
#include "ui/print/print_job.h"

#include "core/util_file.h"
#include "imaging/scratch_folder.h"
#include "ui/print/print_backend.h"

#include <cmath>
#include <utility>

#include <sys/stat.h>

// The pointer belongs to the printer listing. print_job_open copies the name into the job, so
// later stages do not depend on the listing.
const char* print_chosen_printer(const print_info* info)
{
    if (!info->printer_list || info->printer_index < 0 ||
        info->printer_index >= info->printer_list_count)
        return "";
    return info->printer_list[info->printer_index].name;
}

namespace {

// Null settings, or settings without the orientation flag, count as upright.
bool landscape(const print_devmode* dm)
{
    return dm && (dm->dmFields & PRINT_DM_ORIENTATION) && dm->dmOrientation == PRINT_ORIENT_LANDSCAPE;
}

// The paper the settings ask for (upright inches; -1 when they name none).
void asked_size(const print_devmode* dm, double* w, double* h)
{
    *w = *h = -1;
    // Both flags and both positive sizes are needed, because half a size cannot select a medium.
    // The fields are tenths of a millimetre: 2100 / 254 gives 8.27 inches.
    if (dm && (dm->dmFields & PRINT_DM_PAPERWIDTH) && (dm->dmFields & PRINT_DM_PAPERLENGTH) &&
        dm->dmPaperWidth > 0 && dm->dmPaperLength > 0) {
        *w = dm->dmPaperWidth / 254.0;
        *h = dm->dmPaperLength / 254.0;
    }
}

// The paper and its printable area as the page lies: a landscape page is
// the upright one turned a quarter clockwise, its bottom margin on the left.
void measure(print_job* job, const print_media& media, bool turned)
{
    // Media lengths are hundredths of a millimetre, 2540 to the inch. An A4 width of 21000 becomes
    // 595.3 points.
    const double pt = 72.0 / 2540.0;
    double printable_w = (double(media.width) - media.left - media.right) / 2540.0;
    double printable_h = (double(media.length) - media.top - media.bottom) / 2540.0;
    job->paper_w_pt = media.width * pt;
    job->paper_h_pt = media.length * pt;
    job->origin_x_pt = media.left * pt;
    job->origin_y_pt = media.top * pt;
    // The resolutions are not swapped: dpi_x applies across the page as it lies, so the sizes must
    // be turned before the device pixels are computed below.
    if (turned) {
        std::swap(job->paper_w_pt, job->paper_h_pt);
        std::swap(printable_w, printable_h);
        job->origin_x_pt = media.bottom * pt;
        job->origin_y_pt = media.left * pt;
    }
    // The small addition keeps a product that lands just under a whole number from losing a pixel:
    // 8.5 inches at 600 dpi must give 5100, not 5099.
    job->device_w = int32_t(std::trunc(printable_w * job->dpi_x + 1e-6));
    job->device_h = int32_t(std::trunc(printable_h * job->dpi_y + 1e-6));
}

}  // namespace

print_open_result print_job_open(print_info* info, const char* output_file)
{
    const char* printer = print_chosen_printer(info);
    const bool to_file = print_backend_is_file_destination(printer);
    if (to_file && (!output_file || !*output_file))
        return PRINT_OPEN_NO_DOCUMENT;
    print_media media{};
    double dpi_x = 0, dpi_y = 0, w = -1, h = -1;
    // The size stays upright even for landscape, since measure does the turning afterwards.
    asked_size(info->devmode, &w, &h);
    if (!print_backend_opens(printer) || !print_backend_accepts(printer, PRINT_STAGE_CREATE) ||
        !print_backend_media(printer, w, h, &media, &dpi_x, &dpi_y) || dpi_x <= 0 || dpi_y <= 0)
        return PRINT_OPEN_NO_DEVICE;
    print_job* job = new print_job{};
    job->printer = printer;
    if (to_file)
        job->output_file = output_file;
    job->dpi_x = dpi_x;
    job->dpi_y = dpi_y;
    measure(job, media, landscape(info->devmode));
    if (job->device_w <= 0 || job->device_h <= 0) {
        delete job;
        return PRINT_OPEN_NO_DEVICE;
    }
    // From here a failure has to undo what was already made: first the job, and after this step
    // the scratch folder too.
    if (!print_backend_accepts(printer, PRINT_STAGE_START_DOC) ||
        !scratch_folder_make(job->folder, sizeof job->folder)) {
        delete job;
        return PRINT_OPEN_NO_DOCUMENT;
    }
    job->path = std::string(job->folder) + "/print.pdf";
    if (!print_pdf_open(&job->pdf, job->path.c_str())) {
        scratch_folder_remove(job->folder);
        delete job;
        return PRINT_OPEN_NO_DOCUMENT;
    }
    // Set last, so a failed open leaves info->job as it was.
    info->job = job;
    return PRINT_OPEN_OK;
}

// Emptying the picture here means a page that is ended without print_job_place is written without
// an image.
bool print_job_start_page(print_info* info)
{
    print_job* job = info->job;
    if (!job || !print_backend_accepts(job->printer.c_str(), PRINT_STAGE_START_PAGE))
        return false;
    job->page_open = true;
    job->pixels.clear();
    job->pixels_w = job->pixels_h = job->dest_w = job->dest_h = 0;
    return true;
}

void print_job_place(print_info* info, std::vector<uint8_t>&& rgb, int32_t width, int32_t height,
                     int32_t dest_w, int32_t dest_h)
{
    print_job* job = info->job;
    if (!job || !job->page_open)
        return;
    job->pixels = std::move(rgb);
    job->pixels_w = width;
    job->pixels_h = height;
    job->dest_w = dest_w;
    job->dest_h = dest_h;
}

bool print_job_end_page(print_info* info)
{
    print_job* job = info->job;
    if (!job || !job->page_open)
        return false;
    // Cleared before the printer is asked, so a refused page is closed as well and is not added to
    // the document.
    job->page_open = false;
    if (!print_backend_accepts(job->printer.c_str(), PRINT_STAGE_END_PAGE))
        return false;
    const uint8_t* rgb = job->pixels.empty() ? nullptr : job->pixels.data();
    // Device pixels become points over each axis's own resolution: 5100 pixels at 600 dpi are 612
    // points.
    bool written = print_pdf_add_page(&job->pdf, job->paper_w_pt, job->paper_h_pt, rgb,
                                      job->pixels_w, job->pixels_h, job->origin_x_pt,
                                      job->origin_y_pt, job->dest_w * 72.0 / job->dpi_x,
                                      job->dest_h * 72.0 / job->dpi_y);
    // Assigning a new vector gives the memory back between pages; clear() would keep the capacity.
    job->pixels = std::vector<uint8_t>();
    return written;
}

bool print_job_finish(print_info* info)
{
    print_job* job = info->job;
    if (!job)
        return false;
    // A job whose every page failed has nothing to print: the failure has
    // been told already, and an empty document is not worth a job.
    if (job->pdf.pages.empty()) {
        print_job_discard(info);
        return true;
    }
    bool closed = print_pdf_close(&job->pdf);
    bool sent = false;
    if (!job->output_file.empty()) {
        // The scratch document is private (0600); the user's own file
        // takes the usual mode of a new file.
        sent = closed && chmod(job->path.c_str(), 0666) == 0 &&
               util_copy_file(job->output_file.c_str(), job->path.c_str()) == 1;
    } else {
        sent = closed && print_backend_submit(job->printer.c_str(), job->path.c_str(), "Kendavor");
    }
    // The folder goes as soon as the copy or submission returns, so print_backend_submit must be
    // done with the file by then.
    scratch_folder_remove(job->folder);
    delete job;
    info->job = nullptr;
    return sent;
}

void print_job_discard(print_info* info)
{
    print_job* job = info->job;
    if (!job)
        return;
    // The file is closed without print_pdf_close because the unfinished document is thrown away
    // with its folder.
    if (job->pdf.file)
        std::fclose(job->pdf.file);
    scratch_folder_remove(job->folder);
    delete job;
    info->job = nullptr;
}
