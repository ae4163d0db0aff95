// Stand-ins for the document opening module and the sheet chooser (see
// documents_pending.h). A PDF becomes a document volume of one sheet per
// page (listed by the PDF converter), a TIFF a volume of one sheet; the
// sheet loading shows them.
#include "app/documents_pending.h"

#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/wx/message_box_wx.h"
#include "imaging/file_cache_temp.h"
#include "imaging/file_load_document_pending.h"
#include "imaging/image_load.h"
#include "imaging/pdf_fetch_page.h"
#include "app/bridge_pdf_pages.h"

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

// The PDF's page count (0 when it cannot be listed); *password_needed is
// set when the PDF asks for a password.
int pdf_page_count(session_info* session, const char* pdf, int* password_needed,
                   wxWindow* parent)
{
    int pages = 0, oversized = 0;
    uint8_t password = 0;
    pdf_page_info* info = pdf_get_page_info(
        session->pdf2image_path, session->server_cache_path, false, pdf, false, 1, &pages, 100,
        &oversized, session->log_path, &password, session->pdf_password, parent);
    free(info);
    *password_needed = password;
    return info ? pages : 0;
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
    bool pdf = has_suffix(file, ".pdf");
    int pages = 1;
    if (pdf) {
        pages = pdf_page_count(session, file.c_str(), password_needed, main_frame);
        if (*password_needed)
            return 0;
    } else if (!has_suffix(file, ".tif") && !has_suffix(file, ".tiff")) {
        pages = 0;
    }
    sheet_record* sheets = pages > 0 ? (sheet_record*)calloc(pages, sizeof(sheet_record)) : nullptr;
    if (!sheets) {
        MessageBox_replace(
            wxString::Format(wxGetTranslation("This document cannot be viewed:\n%s"),
                             wxString::FromUTF8(file.c_str())),
            wxGetTranslation("Kendavor"), wxOK | wxICON_EXCLAMATION, main_frame);
        return 0;
    }
    // A PDF is one document volume shown page by page (a sheet's id is its
    // page); an image is one sheet whose address is the file itself.
    for (int i = 0; i < pages; i++) {
        sheets[i].sheet_id = pdf ? i + 1 : -1;
        snprintf(sheets[i].description, sizeof sheets[i].description, "Page %d", i + 1);
        if (!pdf)
            util_strncpy(sheets[i].source_url, file.c_str(), sizeof sheets[i].source_url);
    }
    session->project_kind = 6;
    session->project.kind = 6;
    free(frame->sheets);
    frame->sheets = sheets;
    frame->sheet_ct = pages;
    frame->volume_id = 0;
    frame->volume_pdf = pdf;
    util_strncpy(frame->volume_file_base, file.c_str(), sizeof frame->volume_file_base);
    util_strncpy(frame->volume_doc_path, file.c_str(), sizeof frame->volume_doc_path);
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE, "opened single document",
                file.c_str());
    return 1;
}

bool m_find_goto_sheet(KendavorFrame*, int, int, int, const char*, KendavorFrame*)
{
    return false;
}

void m_volume_select_sheet(KendavorFrame*) {}

