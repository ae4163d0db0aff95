// Document extensions and the MIME types of uploads.
#include "core/wx/util_wx_doc_names.h"

#include <wx/intl.h>

// Cuts known document extensions from names, sets new ones on top of that cut, and looks up MIME
// types in a table of its own. The two tables differ: "tiff" and "jpeg" have a MIME type but are
// not stripped.
void util_wx_strip_doc_extension(wxString& name)
{
    static const char* const extensions[] = {".jpg", ".kdi", ".tif", ".pdf", ".png",
                                             ".JPG", ".KDI", ".TIF", ".PDF", ".PNG"};
    for (const char* extension : extensions) {
        wxString text = wxGetTranslation(extension);
        if (name.EndsWith(text))
            name.Truncate(name.length() - text.length());
    }
}

void util_wx_set_extension(wxString& name, const char* extension)
{
    util_wx_strip_doc_extension(name);
    wxString text = wxString::FromUTF8(extension ? extension : "");
    // An extension outside the strip table may still be there: "a.txt" given ".txt" stays as it
    // is, while "a.tif" given ".pdf" becomes "a.pdf".
    if (!name.EndsWith(text))
        name += text;
}

int util_wx_mime_type(const wxString& extension, wxString& mime)
{
    static const struct {
        const char* extension;
        const char* mime;
    } types[] = {{"tif", "image/tiff"}, {"tiff", "image/tiff"}, {"jpg", "image/jpeg"},
                 {"jpeg", "image/jpeg"}, {"kdi", "image/x-kdi"}, {"png", "image/png"},
                 {"pdf", "application/pdf"}};
    // The whole text is compared, so "PDF" matches but ".pdf" with its dot does not.
    for (const auto& type : types)
        if (extension.IsSameAs(type.extension, false)) {
            mime = type.mime;
            return 1;
        }
    return 0;
}
