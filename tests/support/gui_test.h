// The toolkit side of GUI tests: an application object started in-process
// (under Xvfb) and a temporary configuration file installed as the global
// configuration for the whole run.
#pragma once

#include <functional>
#include <string>

#include <wx/event.h>

class wxFileConfig;

// The run's configuration object (also wxConfigBase::Get()).
wxFileConfig* kd_test_config();
// Path of the run's configuration file.
const std::string& kd_test_config_path();

// Called with every event handler the toolkit is about to run from an event
// table (the application's HandleEvent); returning true skips running it.
// Empty (the default) runs every handler.
using kd_test_event_hook = std::function<bool(wxEvtHandler* handler, wxEventFunction function, wxEvent& event)>;
void kd_test_set_event_hook(kd_test_event_hook hook);
