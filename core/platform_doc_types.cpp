// The table of document types handed to other programs.
#include "core/platform_doc_types.h"

#include <strings.h>

namespace {

// Maps a file extension to its MIME type through a fixed table, which also decides what counts as
// a document. The look-up drops a leading dot, compares the rest with the rows in turn and returns
// the matching row's static text, or null.
struct doc_type {
    const char* extension;
    const char* mime;
};

// Extensions are stored without the dot, and each stands once, so the order of rows does not
// affect the result.
const doc_type doc_types[] = {
    {"pdf", "application/pdf"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"odp", "application/vnd.oasis.opendocument.presentation"},
    {"rtf", "application/rtf"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"bmp", "image/bmp"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"dwg", "image/vnd.dwg"},
    {"dxf", "image/vnd.dxf"},
};

} // namespace

const char* platform_doc_mime_type(const char* extension)
{
    if (!extension)
        return nullptr;
    // Just one dot is skipped: ".XLSX" is compared as "XLSX" and matches, while "..pdf" becomes
    // ".pdf" and does not.
    if (*extension == '.')
        extension++;
    for (const doc_type& type : doc_types)
        if (strcasecmp(type.extension, extension) == 0)
            return type.mime;
    return nullptr;
}
