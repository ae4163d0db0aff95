// The core's message box bridge on the toolkit's message box, in a file of
// its own so that a test program can take the toolkit's box for its own
// code while the core's calls go to a recording double.
#include "core/bridge_message_box.h"
#include "core/wx/message_box_wx.h"

#include <wx/intl.h>

int MessageBox_replace(const char* message, const char* caption, int style, wxWindow* parent)
{
    // The core hands English texts: they are translated here.
    return MessageBox_replace(wxGetTranslation(wxString::FromUTF8(message ? message : "")),
                              wxString::FromUTF8(caption ? caption : ""), style, parent);
}
