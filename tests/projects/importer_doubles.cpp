// The importer's neighbour in the program that the store's tests stand in
// for: the PDF Password dialog a locked PDF is handed to. Nothing shows.
#include "ui/sheets/pdf_password.h"

void m_pdf_password_dlg(wxWindow*, int, const import_file_entry*, int, int, const volume_record*,
                        bool, bool, std::shared_ptr<void>)
{
}
