// The application object: start-up and shut-down of the program.
#pragma once

#include "app/user_folders.h"

#include <wx/app.h>

class wxFileConfig;

class KendavorApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    user_folders m_folders;
    wxFileConfig* m_config = nullptr;
};

wxDECLARE_APP(KendavorApp);
