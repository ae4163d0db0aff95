// Program-wide state of the application module, and letting the event
// loop run from inside a long transfer.
#include "app/kendavor_app.h"

#include "core/bridge_yield_check_cancel.h"
#include "core/util_config.h"
#include "core/util_string.h"

#include <wx/config.h>
#include <wx/intl.h>

// Holds globals for the file dialogs, the command line and transfers, with small helpers around
// them. A long transfer calls yield_check_cancel() repeatedly: it lets pending events run, then
// reports the cancel flag.
wxString open_file_filter = wxGetTranslation(
    "All Supported "
    "Types|*.pdf;*.PDF;*.jpg;*.jpeg;*.tif;*.tiff;*.kdi;*.JPG;*.JPEG;*.TIF;*.TIFF;*.KDI;*.png;*."
    "PNG;*.cal;*.CAL;*.bmp;*.BMP;*.zip;*.ZIP;*.zad;*.ZAD|PDF files|*.pdf;*.PDF|JPEG "
    "files|*.jpg;*.jpeg;*.JPG;*.JPEG|TIFF files|*.tif;*.tiff;*.TIF;*.TIFF|KDI "
    "files|*.kdi;*.KDI|PNG files|*.png;*.PNG|CALS files|*.cal;*.CAL|BMP files|*.bmp;*.BMP|ZIP "
    "files|*.zip;*.ZIP|ZAD files|*.zad;*.ZAD|Text files|*.txt;*.TXT|All files|*.*");
wxString command_line_file;
int download_cancel = 0;
int in_yield = 0;
char ca_bundle_path[1024] = "";

int yield_check_cancel()
{
    // Raised only around the Yield, so a handler run from inside it can tell that it is nested.
    in_yield = 1;
    if (wxTheApp)
        wxTheApp->Yield(false);
    in_yield = 0;
    // Read after the events ran, so a cancel set by one of them counts in this same call.
    return download_cancel;
}

const char* app_ca_bundle_path(const char* program_folder)
{
    char setting[1024] = "";
    util_wx_config_read_text(wxConfigBase::Get(false), "/Server/CABundle", setting,
                             sizeof setting, "");
    if (setting[0]) {
        util_strncpy(ca_bundle_path, setting, sizeof ca_bundle_path);
    } else {
        util_strncpy(ca_bundle_path, program_folder, sizeof ca_bundle_path);
        // The name is appended directly, so program_folder must end with a separator.
        util_strncat(ca_bundle_path, "ca-bundle.crt", sizeof ca_bundle_path);
    }
    return ca_bundle_path;
}

uint8_t app_is_large_display(int client_width)
{
    // A width of exactly 3000 already counts as large.
    return client_width >= 3000;
}
