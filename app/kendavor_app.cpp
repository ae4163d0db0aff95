// Start-up of the program: per-user folders, the configuration file, the
// report level, and the main window.
#include "app/kendavor_app.h"

#include "core/report_log.h"
#include "imaging/tiff_io.h"

#include <ctime>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

bool KendavorApp::OnInit()
{
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    SetVendorName("Tollbrook LLC");
    SetAppName("Kendavor");
    wxInitAllImageHandlers();

    m_config = new wxFileConfig("Kendavor", "Tollbrook LLC", wxEmptyString, wxEmptyString,
                                wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR);
    // The configuration holds account data: readable by its owner only.
    m_config->SetUmask(0077);
    wxConfigBase::Set(m_config);

    if (!user_folders__create(&m_folders)) {
        wxLogError("Cannot create the folder %s.", wxString::FromUTF8(m_folders.data.c_str()));
        return false;
    }
    report__choose_level_at_startup(m_config, m_folders.log_path.c_str(), (long long)time(nullptr));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Kendavor", wxDefaultPosition, wxSize(1024, 768));
    frame->Show();
    // libtiff's texts go to the standard output, replacing the handlers
    // that the toolkit's TIFF image handler installed.
    tiff_install_handlers();
    return true;
}

int KendavorApp::OnExit()
{
    if (m_config) {
        m_config->Flush();
        delete wxConfigBase::Set(nullptr);
        m_config = nullptr;
    }
    return wxApp::OnExit();
}
