// Library Options' clipboard and file buttons: Export (Copy) and Import
// (Paste) of the own library as exchange text, Copy Complete Item List,
// and the .kdl files: Copy from File, Copy to File and Move to File. Move
// to File empties the library only after the file was written and read
// back through the import's checks.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_clipboard.h"
#include "measure/model/meas_write_save.h"
#include "ui/library/kdl_file.h"
#include "ui/library/kdl_text.h"
#include "ui/library/library_item_list.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "ui/library/store/library_load.h"
#include "ui/library/wx/library_dialog_find.h"
#include "ui/library/wx/library_options.h"
#include "ui/library/wx/library_window.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

const char* const source_name = "library_io";
// One key serves both the save and the open dialog, so a folder chosen in either is where the
// other starts next time.
const char* const folder_key = "/UserPreferences/Export_Library_Folder";

void trace(session_info* s, int line, const char* text)
{
    library_dialog_trace(s, source_name, line, text);
}

void say(const char* text, wxWindow* parent)
{
    // The English text doubles as the translation key, so callers pass plain untranslated
    // literals. The temporary UTF-8 buffer lives until the end of this full expression, which
    // covers the whole call; keeping its pointer in a variable for a later statement would leave
    // it dangling.
    MessageBox_replace(wxGetTranslation(text).utf8_str(), "Kendavor", MB_OK | MB_ICON_INFORMATION,
                       parent);
}

// The folder the file dialogs start in.
wxString start_folder(session_info* s)
{
    char folder[1024] = "";
    util_wx_config_read_text(s->config, folder_key, folder, sizeof folder, "");
    // With no folder stored the dialogs start in the working directory, which wxFD_CHANGE_DIR in
    // both dialogs moves to the folder last used.
    return folder[0] ? wxString::FromUTF8(folder) : wxGetCwd();
}

void remember_folder(session_info* s, const wxString& folder)
{
    util_wx_config_write_text(s->config, folder_key, folder.utf8_str());
}

// The own library's exchange text; empty when it has neither entries nor
// aliases (only the header).
std::string own_library_text(KendavorFrame* frame)
{
    std::string text;
    kdl_text__write(&frame->session_info.item_db, &frame->vector, &text);
    // The header is the first line, so text counts as content only when something follows the
    // first newline. For "HEAD\n" the newline is at 4 and 4 + 1 reaches the size 5, giving an
    // empty result; "HEAD\nx" has size 6 and is returned whole.
    return text.find('\n') == std::string::npos || text.find('\n') + 1 >= text.size()
               ? std::string()
               : text;
}

// Reads a library file into UTF-8 text; false when it cannot be read,
// is empty or does not decode.
bool read_library_file(const wxString& path, std::string* text)
{
    // Binary mode hands the bytes to the decoder unchanged, without any newline translation.
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The emptiness test makes a file that decodes to nothing a failure too, so no caller goes on
    // to import or check an empty text.
    return kdl_file__decode(bytes.str(), text) && !text->empty();
}

// Imports a text as Import (Paste) does.
void import_text(KendavorFrame* frame, const std::string& text)
{
    kdl_text__import(&frame->session_info, &frame->vector, text, frame, library_window(frame),
                     library_options_window(frame));
}

} // namespace

// Saves the own library to a file the user chooses. true when written.
bool kdl_file__save(KendavorFrame* frame, wxWindow* parent, std::string* written_path)
{
    ::session_info* s = &frame->session_info;
    // The text is built before the dialog opens, so an empty library is reported without asking
    // for a name, and what gets written is the library as it stood at this point.
    const std::string text = own_library_text(frame);
    if (text.empty()) {
        say("Your Kenda-Library is empty", parent);
        return false;
    }
    const time_t now = time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    const std::string name = kdl_file__default_name(s->current_user_name, local);
    wxFileDialog dialog(parent, wxGetTranslation("Select library export File Name"),
                        start_folder(s), wxString::FromUTF8(name.c_str()), "*.kdl;*.KDL",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString folder = dialog.GetDirectory();
    const std::string chosen = std::string(dialog.GetFilename().utf8_str());
    // The path is put together from the chosen name after the ending rule has run, so it can
    // differ from the name the dialog's own overwrite prompt saw. If "tools" becomes "tools.kdl",
    // the prompt looked for "tools" only, and the check further down has to ask about "tools.kdl".
    const std::string path = std::string(folder.utf8_str()) + "/" + kdl_file__with_ending(chosen);
    // The folder is stored before the write, so it is kept even when the user declines the
    // replacement or the write fails.
    remember_folder(s, folder);
    // The added ending names a file the dialog never asked about.
    if (path != std::string(folder.utf8_str()) + "/" + chosen &&
        wxFileName::FileExists(wxString::FromUTF8(path.c_str()))) {
        // This text contains the path and so cannot serve as a translation key; it goes straight
        // to the message box instead of through say.
        const std::string question = "The file " + path + " already exists.\n\nReplace it?";
        if (MessageBox_replace(question.c_str(), "Kendavor", MB_YES | MB_NO | MB_ICON_QUESTION,
                               parent) != MB_YES)
            return false;
    }
    if (!kdl_file__write(path, text)) {
        say("Error writing file", parent);
        return false;
    }
    // The path is handed back only after a successful write; on every false return the caller's
    // string is untouched. A null pointer means the caller does not need it, as in
    // OnLibraryOptions_CopyToFile.
    if (written_path)
        *written_path = path;
    say("Success", parent);
    return true;
}

void KendavorFrame::OnLibraryOptions_Export(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibraryOptions_Export");
    const std::string text = own_library_text(this);
    if (text.empty())
        say("No entries are in your Kenda-Library", library_options_window(this));
    else
        util_wx_clipboard_put(wxString::FromUTF8(text.c_str()));
    // The dialog ends whether text was copied or the library was empty. The early return above,
    // taken while the main window is closing, leaves it alone.
    library_options_end(this, wxID_CANCEL);
}

void KendavorFrame::OnLibraryOptions_Import(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnLibraryOptions_Import, top");
    // Stopwatch 1 times reading the clipboard and importing its text.
    report__stopwatch_start(s->log_path, source_name, __LINE__, REPORT_TRACE, 1);
    wxString text;
    if (!util_wx_clipboard_get(text)) {
        say("The Clipboard appears to be empty.", library_options_window(this));
        // Nothing was imported, and Library Options stays open.
        return;
    }
    report__stopwatch_delay(s->log_path, source_name, __LINE__, REPORT_TRACE, 1);
    // Starting the stopwatch again separates the two figures: the report above covers the
    // clipboard, the one below only the import.
    report__stopwatch_start(s->log_path, source_name, __LINE__, REPORT_TRACE, 1);
    import_text(this, std::string(text.utf8_str()));
    report__stopwatch_delay(s->log_path, source_name, __LINE__, REPORT_TRACE, 1);
    trace(s, __LINE__, "OnLibraryOptions_Import, bottom");
}

void KendavorFrame::OnLibraryOptions_CopyAllEntries(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibraryOptions_CopyAllEntries");
    std::string list;
    // A list that cannot be built ends quietly with the dialog still open; a list that is merely
    // empty is reported and then closes it.
    if (!library__item_list(&s->item_db, &list))
        return;
    if (list.empty())
        say("No entries are in your Kenda-Library", library_options_window(this));
    else
        util_wx_clipboard_put(wxString::FromUTF8(list.c_str()));
    library_options_end(this, wxID_CANCEL);
}

void KendavorFrame::OnLibraryOptions_CopyFromFile(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibraryOptions_CopyFromFile");
    wxDialog* options = library_options_window(this);
    wxFileDialog dialog(options, wxGetTranslation("Select Kendavor Library file to import"),
                        start_folder(s), wxString(), "KDL files|*.kdl;*.KDL|All files|*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK)
        return;
    remember_folder(s, dialog.GetDirectory());
    std::string text;
    if (!read_library_file(dialog.GetPath(), &text)) {
        say("Error reading in library file.", options);
        // After a failed read, as after a cancelled file dialog, Library Options stays open so
        // another file can be picked. Only a file that was read reaches the import and the closing
        // call.
        return;
    }
    // The import is handed the options window, so the dialog is ended only after the import has
    // returned.
    import_text(this, text);
    library_options_end(this, wxID_CANCEL);
}

void KendavorFrame::OnLibraryOptions_CopyToFile(wxCommandEvent&)
{
    if (!library_dialog_running(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibraryOptions_CopyToFile");
    // The result is not needed here: the dialog closes after a cancelled or failed save just as
    // after a good one, and kdl_file__save has already told the user about an empty library or a
    // write error.
    kdl_file__save(this, library_options_window(this), nullptr);
    library_options_end(this, wxID_CANCEL);
}

void KendavorFrame::OnLibraryOptions_MoveToFile(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibraryOptions_MoveToFile");
    wxDialog* options = library_options_window(this);
    if (MessageBox_replace(wxGetTranslation("This will move your library to a file and leave it "
                                            "empty in Kendavor.\n\nDo you wish to proceed?")
                               .utf8_str(),
                           "Library Options", MB_YES | MB_NO | MB_ICON_QUESTION,
                           options) != MB_YES)
        return;
    std::string path, text;
    // A false result, whether from a cancelled dialog, an empty library or a write error, skips
    // the whole block and leaves the library untouched. In the test below the read must stay
    // first, because it fills the text that the check then examines; any nonzero check result
    // keeps the library.
    if (kdl_file__save(this, options, &path)) {
        // The library is emptied only when its file gives every entry back.
        if (!read_library_file(wxString::FromUTF8(path.c_str()), &text) ||
            kdl_text__check(text, &vector, options) != 0) {
            say("The library file cannot be read back whole, so your library was not emptied.",
                options);
        } else {
            // The order matters: the emptied library is passed on for saving before it is unloaded
            // and loaded again, and the entries list is refilled last so that it follows the
            // reload.
            library__clear_own(s, &vector);
            measure_server_save(s, s, &vector, nullptr, 0, 0);
            unload_library(s, &vector);
            library_load_all(s, &vector, this, options);
            library__fill_entries_list(s, &vector, false, library_window(this));
        }
    }
    library_options_end(this, wxID_CANCEL);
}
