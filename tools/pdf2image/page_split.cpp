// One page as its own PDF file, copied with qpdf.
#include "tools/pdf2image/page_split.h"

#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/pdf2image_status.h"

#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace {
// qpdf reports failures by exception; this is the only place that meets
// them. Returns an exit code.
int copy_page(const char* pdf_path, const char* password, int page_number, output_file* out)
{
    QPDF source;
    source.setSuppressWarnings(true);
    try {
        source.processFile(pdf_path, password && *password ? password : nullptr);
    } catch (const QPDFExc& error) {
        if (error.getErrorCode() == qpdf_e_password)
            return pdf2image_fail(PDF2IMAGE_PASSWORD, "%s", PDF2IMAGE_PASSWORD_TEXT);
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot read the PDF file %s", pdf_path);
    } catch (const std::exception&) {
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot read the PDF file %s", pdf_path);
    }
    QPDF single;
    try {
        // Attributes a page inherits from the page tree must travel with it.
        source.pushInheritedAttributesToPage();
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
        if (page_number > (int)pages.size())
            return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "no page %d in the PDF file", page_number);
        single.setSuppressWarnings(true);
        single.emptyPDF();
        QPDFPageDocumentHelper(single).addPage(pages[page_number - 1], false);
    } catch (const std::exception&) {
        // A damaged page tree (a loop, a missing page) is the input's fault.
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot read the pages of %s", pdf_path);
    }
    try {
        QPDFWriter writer(single, out->target_path, out->file, false);
        // The new file is made from scratch: it carries no encryption.
        writer.setPreserveEncryption(false);
        writer.write();
    } catch (const QPDFExc&) {
        // Objects are read as they are copied: damage found now is the input's.
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot read page %d of %s", page_number,
                              pdf_path);
    } catch (const std::exception&) {
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write page %d to %s", page_number,
                              out->target_path);
    }
    return PDF2IMAGE_OK;
}
}  // namespace

int page_split_write(const char* pdf_path, const char* password, int page_number,
                     const char* out_path)
{
    if (page_number < 1)
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "no page %d in the PDF file", page_number);
    output_file out;
    if (!output_file_begin(&out, out_path))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", out_path);
    int code = copy_page(pdf_path, password, page_number, &out);
    if (code == PDF2IMAGE_OK && !output_file_commit(&out))
        code = pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", out_path);
    if (code != PDF2IMAGE_OK)
        output_file_discard(&out);
    return code;
}
