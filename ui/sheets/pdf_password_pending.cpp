// Least stand-in of the PDF Password dialog (see pdf_password_pending.h).
#include "ui/sheets/pdf_password_pending.h"

#include "app/pending_calls.h"
#include "core/records/import_file_entry.h"

#include <string>

// Passes the call on as one text made of the mode, the entry count and, when there is an entry,
// the first one's path, such as "2 3 plans.pdf".
void m_pdf_password_dlg(wxWindow*, int mode, const import_file_entry* files, int count, int,
                        const volume_record*, bool, bool)
{
    std::string argument = std::to_string(mode) + " " + std::to_string(count);
    if (files && count > 0)
        argument += std::string(" ") + files[0].path;
    pending_call("m_pdf_password_dlg", argument);
}
