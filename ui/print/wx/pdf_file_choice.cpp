/*
 * Runs a modal save dialog and turns its answer into one path ending in ".pdf". An empty string
 * stands alike for a cancelled dialog, an empty choice and a refused replacement, so a caller has
 * one value to test.
 */
#include "ui/print/wx/pdf_file_choice.h"

#include "core/bridge_message_box.h"
#include "ui/print/download_words.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

std::string pdf_file_ask(wxWindow* parent, const char* message, const char* folder,
                         const char* default_name, const char* caption)
{
    wxFileDialog dialog(parent, wxGetTranslation(wxString::FromUTF8(message)),
                        wxString::FromUTF8(folder ? folder : ""),
                        wxString::FromUTF8(default_name ? default_name : ""), "*.pdf;*.PDF",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK)
        return "";
    // The whole path: the dialog's folder and file name alone would drop
    // a folder typed into the name field.
    const std::string chosen(dialog.GetPath().utf8_str());
    if (chosen.empty())
        return "";
    const std::string path = download_output_pdf(chosen);
    // Typing "plan" while plan.pdf exists: the dialog saw no clash, `path` now differs from
    // `chosen`, so the question is put here. When both are equal the dialog's own prompt has
    // covered the file.
    if (path != chosen && wxFileName::FileExists(wxString::FromUTF8(path))) {
        const wxString name = wxFileName(wxString::FromUTF8(path)).GetFullName();
        const wxString rest = wxGetTranslation(" already exists.\nDo you want to replace it?");
        const std::string question = ("\"" + name + "\"" + rest).utf8_string();
        if (MessageBox_replace(question.c_str(), caption, MB_YES_NO | MB_ICON_QUESTION, parent) !=
            MB_YES)
            return "";
    }
    return path;
}
