// Pages to image files: one page, or all pages with rendering and writing
// overlapped on two threads.
#include "tools/pdf2image/page_extract.h"

#include "tools/pdf2image/page_image.h"
#include "tools/pdf2image/page_image_budget.h"
#include "tools/pdf2image/page_plan.h"
#include "tools/pdf2image/pdf2image_status.h"
#include "tools/pdf2image/pdf_document.h"
#include "tools/pdf2image/render_deadline.h"

#include <climits>
#include <exception>
#include <cstdio>
#include <memory>
#include <new>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <string>
#include <thread>

namespace {
// Plans one page of the document and renders it: a black-and-white page
// into `raster`, a colour page band by band straight into its JPEG file at
// `base` (*written then set).
int render_planned(const pdf_document* pdf, int page_number, int asked_dpi, int colour_mode,
                   const char* base, page_raster* raster, bool* written)
{
    if (page_number < 1 || page_number > pdf->document->pages())
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "no page %d in the PDF file", page_number);
    int images = page_image_budget_check(pdf, page_number);
    if (images != PDF2IMAGE_OK)
        return images;
    std::unique_ptr<poppler::page> page(pdf->document->create_page(page_number - 1));
    page_plan plan;
    if (!page || !page_plan_size(page.get(), asked_dpi, &plan))
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "page %d has no usable size", page_number);
    if (!plan.renderable)
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "page %d is too large to render", page_number);
    page_image_prepare_memory(&plan);
    plan.mono = page_plan_mono(page.get(), &plan, colour_mode);
    if (!plan.mono) {
        *written = true;
        return page_image_write_colour(page.get(), &plan, page_number, base);
    }
    return page_image_render(page.get(), &plan, page_number, raster);
}

// As render_planned, under the render time bound (the colour test and the
// page image both render; a colour page's bands and their encoding fall
// under one bound).
int render(const pdf_document* pdf, int page_number, int asked_dpi, int colour_mode,
           const char* base, page_raster* raster, bool* written)
{
    render_deadline_scope bound(page_number);
    return render_planned(pdf, page_number, asked_dpi, colour_mode, base, raster, written);
}

// As render, with poppler's out-of-memory exception turned into a page
// failure, so that the writer thread is always joined.
int render_page(const pdf_document* pdf, int page_number, int asked_dpi, int colour_mode,
                const char* base, page_raster* raster, bool* written)
{
    *written = false;
    try {
        return render(pdf, page_number, asked_dpi, colour_mode, base, raster, written);
    } catch (const std::exception&) {
        raster->image = poppler::image();
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "cannot render page %d", page_number);
    }
}

// One page being written on the writer thread.
struct page_write {
    page_raster raster;
    std::string base;
    int code = PDF2IMAGE_OK;
};

void write_page(page_write* job)
{
    try {
        job->code = page_image_save(&job->raster, job->base.c_str());
    } catch (const std::bad_alloc&) {
        job->code = pdf2image_fail(PDF2IMAGE_WRITE, "out of memory writing %s", job->base.c_str());
    }
    job->raster.image = poppler::image();
}
}  // namespace

int page_extract_one(const pdf_document* pdf, int page_number, int asked_dpi, int colour_mode,
                     const char* base)
{
    page_raster raster;
    bool written = false;
    int code = render_page(pdf, page_number, asked_dpi, colour_mode, base, &raster, &written);
    if (code != PDF2IMAGE_OK || written)
        return code;
    return page_image_save(&raster, base);
}

int page_extract_all(const pdf_document* pdf, int first_number, int asked_dpi, int colour_mode,
                     const char* base)
{
    int count = pdf->document->pages();
    if (first_number < 1 || first_number > INT_MAX - (count - 1))
        return pdf2image_fail(PDF2IMAGE_USAGE, "bad first output number %d", first_number);
    int result = PDF2IMAGE_OK;
    bool write_failed = false;
    std::unique_ptr<page_write> writing;  // the job on the writer thread
    std::thread writer;
    auto finish_writing = [&]() {
        if (!writing)
            return;
        if (writer.joinable())
            writer.join();
        if (writing->code == PDF2IMAGE_WRITE)
            write_failed = true;
        if (writing->code != PDF2IMAGE_OK && result == PDF2IMAGE_OK)
            result = writing->code;
        writing.reset();
    };
    for (int page = 1; page <= count && !write_failed; ++page) {
        std::unique_ptr<page_write> job(new page_write);
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "_%04d", first_number + page - 1);
        job->base = std::string(base) + suffix;
        // A colour page is written band by band as it renders, here; a
        // black-and-white one is handed to the writer thread.
        bool written = false;
        int code = render_page(pdf, page, asked_dpi, colour_mode, job->base.c_str(), &job->raster,
                               &written);
        finish_writing();
        if (code == PDF2IMAGE_WRITE)
            write_failed = true;
        if (code != PDF2IMAGE_OK) {
            if (result == PDF2IMAGE_OK)
                result = code;
            continue;
        }
        if (write_failed || written)
            continue;
        writing = std::move(job);
        try {
            writer = std::thread(write_page, writing.get());
        } catch (const std::exception&) {
            write_page(writing.get());  // no thread to be had: write it here
        }
    }
    finish_writing();
    return result;
}
