// Stand-in for the PDF password dialog (pdf_password_pending.h): says that
// the document stays closed.
#include "ui/documents/pdf_password_pending.h"

#include "core/bridge_message_box.h"

#include <wx/frame.h>
#include <wx/intl.h>

void m_pdf_password_dlg(wxFrame* main_frame, const char*)
{
    MessageBox_replace(wxGetTranslation("This PDF file is protected by a password.").utf8_str(),
                       wxGetTranslation("Kendavor").utf8_str(), MB_OK | MB_ICON_INFORMATION,
                       main_frame);
}
