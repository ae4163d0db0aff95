// The program-wide message box on the toolkit. It uses the generic message
// dialog rather than the native one, so that closing all modal dialogs (on
// suspend, at exit) can end it.
#include "core/bridge_message_box.h"

#include <wx/generic/msgdlgg.h>
#include <wx/intl.h>

static_assert(MB_YES == wxYES && MB_OK == wxOK && MB_NO == wxNO && MB_CANCEL == wxCANCEL,
              "answers must be the toolkit's");
static_assert(MB_ICON_EXCLAMATION == wxICON_EXCLAMATION && MB_ICON_ERROR == wxICON_ERROR &&
                  MB_ICON_QUESTION == wxICON_QUESTION && MB_ICON_INFORMATION == wxICON_INFORMATION,
              "icons must be the toolkit's");

int MessageBox_replace(const char* message, const char* caption, int style, wxWindow* parent)
{
    wxString text = wxGetTranslation(wxString::FromUTF8(message ? message : ""));
    wxString title = wxString::FromUTF8(caption ? caption : "");
    wxGenericMessageDialog dialog(parent, text, title, style);
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return MB_YES;
    case wxID_NO:
        return MB_NO;
    case wxID_CANCEL:
        return MB_CANCEL;
    default:
        return MB_OK;
    }
}
