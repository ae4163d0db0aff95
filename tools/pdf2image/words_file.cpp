// The words file of the extract_text command.
#include "tools/pdf2image/words_file.h"

#include "core/util_number.h"
#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/page_plan.h"
#include "tools/pdf2image/pdf2image_status.h"
#include "tools/pdf2image/pdf_document.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {
// Readers stop at a longer line.
const int WORDS_LINE_MAX = 100;

// A box value in pixels, two decimals at most.
void box_number(double points, double scale, char* text, int size)
{
    util_format_number(std::round(points * scale * 100) / 100, text, size);
}

// The character lines of one word; false on a write error.
bool write_word(FILE* file, const poppler::text_box& word, double scale)
{
    poppler::ustring text = word.text();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned int code = text[i];
        char c = code > 32 && code < 127 ? (char)code : '?';
        poppler::rectf box = word.char_bbox(i);
        char left[40], top[40], width[40], height[40], line[WORDS_LINE_MAX + 40];
        box_number(box.x(), scale, left, sizeof left);
        box_number(box.y(), scale, top, sizeof top);
        box_number(box.width(), scale, width, sizeof width);
        box_number(box.height(), scale, height, sizeof height);
        int length = std::snprintf(line, sizeof line, "c %c  %s,%s,%s,%s\n", c, left, top, width,
                                   height);
        // A box too far out to be written in a line is no place on the sheet.
        if (length > WORDS_LINE_MAX + 1)
            continue;
        if (std::fputs(line, file) < 0)
            return false;
    }
    return std::fputs("s\n", file) >= 0;
}
}  // namespace

int words_file_write(const pdf_document* pdf, int asked_dpi, const char* words_path)
{
    output_file out;
    if (!output_file_begin(&out, words_path))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", words_path);
    int count = pdf->document->pages();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        ok = std::fprintf(out.file, "p%d\n", i + 1) > 0;
        std::unique_ptr<poppler::page> page(pdf->document->create_page(i));
        page_plan plan;
        // A page without a usable size has no text to place.
        if (!ok || !page || !page_plan_make(page.get(), asked_dpi, COLOUR_MODE_FORCE_MONO, &plan))
            continue;
        // The boxes come at 72 per inch on the page as shown.
        double scale = (asked_dpi > 0 ? asked_dpi : plan.dpi) / 72.0;
        std::vector<poppler::text_box> words = page->text_list();
        for (size_t w = 0; w < words.size() && ok; ++w)
            ok = write_word(out.file, words[w], scale);
    }
    ok = ok && std::fputs("end\n", out.file) >= 0;
    if (!ok || !output_file_commit(&out)) {
        output_file_discard(&out);
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", words_path);
    }
    return PDF2IMAGE_OK;
}
