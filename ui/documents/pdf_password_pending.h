// Stand-in for the PDF password dialog, until it lands.
#pragma once

class wxFrame;

// Asks for the password of the PDF at `path` and opens it again with it.
void m_pdf_password_dlg(wxFrame* main_frame, const char* path);
