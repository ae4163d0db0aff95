// The layout file of the explore command.
#include "tools/pdf2image/layout_file.h"

#include "core/util_number.h"
#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/page_image_budget.h"
#include "tools/pdf2image/page_plan.h"
#include "tools/pdf2image/page_title.h"
#include "tools/pdf2image/pdf2image_status.h"
#include "tools/pdf2image/pdf_document.h"
#include "tools/pdf2image/render_deadline.h"

#include <cstdio>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

// Builds the layout page by page in a temporary file and renames it over the target at the end.
// Each page passes the image budget check, is planned under a time bound, then gets its two lines.
// The first page that fails ends the run and discards the file, so earlier pages' lines are lost
// too.
int layout_file_write(const pdf_document* pdf, int asked_dpi, int colour_mode,
                      const char* layout_path)
{
    output_file out;
    if (!output_file_begin(&out, layout_path))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", layout_path);
    int count = pdf->document->pages();
    bool ok = std::fprintf(out.file, "Sheets=%d\n", count) > 0;
    // The index counts from 0 as poppler does, while checks and messages take i + 1. With no pages
    // the file holds just "Sheets=0".
    for (int i = 0; i < count && ok; ++i) {
        std::unique_ptr<poppler::page> page(pdf->document->create_page(i));
        page_plan plan;
        // The colour test renders the page small, but a hostile image may
        // still take poppler for ever: it runs under the time bound.
        int planned = 0;
        // Must come before the planning, whose colour test already renders the page.
        int images = page_image_budget_check(pdf, i + 1);
        if (images != PDF2IMAGE_OK) {
            output_file_discard(&out);
            return images;
        }
        // A null page leaves `planned` at 0 and so fails below. The bound ends with this block.
        if (page) {
            render_deadline_scope bound(i + 1);
            planned = page_plan_make(page.get(), asked_dpi, colour_mode, &plan);
        }
        if (!planned) {
            output_file_discard(&out);
            return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "page %d has no usable size", i + 1);
        }
        char title[PAGE_TITLE_MAX + 1];
        int default_title = page_title_get(page.get(), i + 1, title, sizeof title);
        char width[64], height[64];
        util_format_number(plan.width_in, width, sizeof width);
        util_format_number(plan.height_in, height, sizeof height);
        ok = std::fprintf(out.file, "Title=%s\nDefaultTitle=%d,Width=%s,Height=%s,Dpi=%d,Mono=%d,"
                                    "Scaled=%d\n",
                          title, default_title, width, height, plan.dpi, plan.mono ? 1 : 0,
                          plan.scaled ? 1 : 0) > 0;
    }
    // A positive fprintf result may mean only that the text was buffered; commit's flush catches a
    // full disk. After a failed print, commit is skipped, so a partial file cannot replace the
    // target.
    if (!ok || !output_file_commit(&out)) {
        output_file_discard(&out);
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", layout_path);
    }
    return PDF2IMAGE_OK;
}
