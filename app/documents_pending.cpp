// Stand-ins for the document opening module and the sheet chooser (see
// documents_pending.h). A PDF's first page is rendered by the PDF converter
// into a scratch image; a TIFF (or another image) is read as it is; the
// sheet's picture is kept as the view's canvas bitmap, fitted to the canvas.
#include "app/documents_pending.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/wx/message_box_wx.h"
#include "imaging/file_cache_temp.h"
#include "imaging/file_load_document_pending.h"
#include "imaging/image_load.h"
#include "imaging/pdf_fetch_page.h"
#include "ui/documents/pdf_read.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace {

bool has_suffix(const std::string& path, const char* suffix)
{
    size_t n = strlen(suffix);
    if (path.size() < n)
        return false;
    return strcasecmp(path.c_str() + path.size() - n, suffix) == 0;
}

bool file_exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Lists the PDF's pages and renders page 1 at 100 DPI into a private
// scratch file; the image's path, "" on failure. *password_needed is set
// when the PDF asks for a password.
std::string render_first_page(session_info* session, const char* pdf, int* password_needed,
                              wxWindow* parent)
{
    int pages = 0, oversized = 0;
    uint8_t password = 0;
    pdf_page_info* info = pdf_get_page_info(
        session->pdf2image_path, session->server_cache_path, false, pdf, false, 1, &pages, 100,
        &oversized, session->log_path, &password, session->pdf_password, parent);
    free(info);
    *password_needed = password;
    if (!info)
        return "";
    char name[1024];
    if (!volume_cache__temp_file_name(name, sizeof name))
        return "";
    std::string base = name;
    bool ok = pdf_fetch_page_image(session->pdf2image_path, session->server_cache_path, pdf,
                                   name, 1, 1, false, 1, 100, 1, nullptr, nullptr,
                                   session->log_path, session->pdf_password, parent);
    unlink(base.c_str());
    if (ok)
        for (const char* suffix : {".jpg", ".tif", ".kdi"})
            if (file_exists(base + suffix))
                return base + suffix;
    return "";
}

} // namespace

int file_load_random_file(session_info* session, frame_info* frame, view* v, vector* vec,
                          const char* path, int* password_needed, int* login_needed,
                          const char* program_path, wxFrame* main_frame)
{
    *password_needed = 0;
    *login_needed = 0;
    std::string file = path ? path : "";
    if (!file_exists(file)) {
        MessageBox_replace(wxString::Format(wxGetTranslation("Cannot open the file:\n%s"),
                                            wxString::FromUTF8(file.c_str())),
                           wxGetTranslation("Kendavor"), wxOK | wxICON_EXCLAMATION, main_frame);
        return 0;
    }
    std::string image_path = file;
    if (has_suffix(file, ".pdf")) {
        image_path = render_first_page(session, file.c_str(), password_needed, main_frame);
        if (*password_needed)
            return 0;
    } else if (!has_suffix(file, ".tif") && !has_suffix(file, ".tiff")) {
        image_path.clear();
    }
    if (image_path.empty()) {
        MessageBox_replace(
            wxString::Format(wxGetTranslation("This document cannot be viewed:\n%s"),
                             wxString::FromUTF8(file.c_str())),
            wxGetTranslation("Kendavor"), wxOK | wxICON_EXCLAMATION, main_frame);
        return 0;
    }
    session->project_kind = 6;
    frame->sheet_ct = 1;
    frame->volume_pdf = has_suffix(file, ".pdf");
    util_strncpy(frame->volume_doc_path, file.c_str(), sizeof frame->volume_doc_path);
    util_strncpy(v->images.full_path, image_path.c_str(), sizeof v->images.full_path);
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE, "opened single document",
                file.c_str());
    return 1;
}

int volume_sheet__set(session_info* session, int, frame_info* frame, view* v, vector* vec,
                      int index, int, const init_view*)
{
    if (index < 0 || index >= frame->sheet_ct || !v->images.full_path[0])
        return 0;
    // The single document's page image goes through the sheet view's own
    // loader, which fits it to the canvas and regenerates on the next paint.
    char path[sizeof v->images.full_path];
    util_strncpy(path, v->images.full_path, sizeof path);
    v->sheet_id = -1;
    v->sheet_index = index;
    if (!file_load_document_file(session, frame, v, vec, path, 0, -1, frame->window))
        return 0;
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE, "sheet shown", path);
    return 1;
}

bool m_find_goto_sheet(KendavorFrame*, int, int, int, const char*, KendavorFrame*)
{
    return false;
}

void m_volume_select_sheet(KendavorFrame*) {}

void select_project(KendavorFrame*) {}
