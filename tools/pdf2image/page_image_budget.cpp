// The pixel budget of a page's images, read with qpdf.
#include "tools/pdf2image/page_image_budget.h"

#include "tools/pdf2image/pdf2image_status.h"
#include "tools/pdf2image/pdf_document.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <string>
#include <vector>

namespace {
// A page that reaches more objects than this is no drawing: the walk would
// only take long.
const long OBJECTS_MAX = 2000000;

// The document as qpdf reads it, opened once for all the pages a command
// checks. No pages when qpdf could not read them.
struct qpdf_pages {
    const pdf_document* pdf = nullptr;
    std::unique_ptr<QPDF> qpdf;
    std::vector<QPDFPageObjectHelper> pages;
};

qpdf_pages& pages_of(const pdf_document* pdf)
{
    static qpdf_pages cached;
    if (cached.pdf == pdf)
        return cached;
    cached.pdf = pdf;
    cached.pages.clear();
    cached.qpdf.reset(new QPDF);
    try {
        cached.qpdf->setSuppressWarnings(true);
        cached.qpdf->processFile(pdf->path.c_str(),
                                 pdf->password.empty() ? nullptr : pdf->password.c_str());
        cached.pages = QPDFPageDocumentHelper(*cached.qpdf).getAllPages();
    } catch (const std::exception&) {
        cached.pages.clear();
    }
    return cached;
}

// A declared image side: a positive number, else 0.
double side(QPDFObjectHandle dict, const char* key)
{
    QPDFObjectHandle value = dict.getKey(key);
    if (!value.isNumber())
        return 0;
    double number = value.getNumericValue();
    return number > 0 ? number : 0;
}

// Another page, or the page tree: reached through a link or a back
// reference, never drawn with this page.
bool is_page_node(QPDFObjectHandle dict)
{
    QPDFObjectHandle type = dict.getKey("/Type");
    return type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages");
}

// What a walk from `roots` finds: the pixels its distinct images declare,
// and whether it stopped at OBJECTS_MAX.
struct image_census {
    double pixels = 0;
    bool too_many_objects = false;
};

// Walks every dictionary, array and stream dictionary reachable from
// `roots` (each indirect object once, back references left out) and adds
// up the Width x Height of the image streams. No stream is decoded. A
// damaged object is skipped; the walk goes on with the others.
image_census count_images(std::vector<QPDFObjectHandle> roots)
{
    image_census census;
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> pending = std::move(roots);
    long visited = 0;
    while (!pending.empty()) {
        if (++visited > OBJECTS_MAX) {
            census.too_many_objects = true;
            return census;
        }
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        try {
            if (object.isIndirect() && !seen.insert(object.getObjGen()).second)
                continue;
            if (object.isArray()) {
                int count = object.getArrayNItems();
                for (int i = 0; i < count; ++i)
                    pending.push_back(object.getArrayItem(i));
                continue;
            }
            QPDFObjectHandle dict;
            if (object.isStream()) {
                dict = object.getDict();
                QPDFObjectHandle subtype = dict.getKey("/Subtype");
                if (subtype.isName() && subtype.getName() == "/Image")
                    census.pixels += side(dict, "/Width") * side(dict, "/Height");
            } else if (object.isDictionary()) {
                if (is_page_node(object))
                    continue;
                dict = object;
            } else {
                continue;
            }
            for (const std::string& key : dict.getKeys())
                if (key != "/Parent" && key != "/P")
                    pending.push_back(dict.getKey(key));
        } catch (const std::exception&) {
            // A damaged object draws nothing poppler would decode at size.
        }
    }
    return census;
}
}  // namespace

long long page_image_budget()
{
    const char* text = std::getenv("PDF2IMAGE_IMAGE_PIXELS");
    if (text && *text) {
        char* end = nullptr;
        long long pixels = std::strtoll(text, &end, 10);
        if (*end == 0 && pixels >= 1)
            return pixels;
    }
    return IMAGE_PIXELS_DEFAULT;
}

int page_image_budget_check(const pdf_document* pdf, int page_number)
{
    qpdf_pages& document = pages_of(pdf);
    if (page_number < 1 || page_number > (int)document.pages.size())
        return PDF2IMAGE_OK;
    image_census census;
    try {
        QPDFPageObjectHelper& page = document.pages[page_number - 1];
        // The resources may be inherited from the page tree.
        census = count_images({page.getAttribute("/Resources", false),
                               page.getObjectHandle().getKey("/Annots")});
    } catch (const std::exception&) {
        return PDF2IMAGE_OK;
    }
    if (census.too_many_objects)
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "page %d draws on more than %ld objects",
                              page_number, OBJECTS_MAX);
    long long budget = page_image_budget();
    if (census.pixels > (double)budget)
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE,
                              "page %d has images of %.0f pixels, more than the %lld allowed",
                              page_number, census.pixels, budget);
    return PDF2IMAGE_OK;
}
