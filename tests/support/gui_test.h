// The toolkit side of GUI tests: an application object started in-process
// (under Xvfb) and a temporary configuration file installed as the global
// configuration for the whole run.
#pragma once

#include <string>

class wxFileConfig;

// The run's configuration object (also wxConfigBase::Get()).
wxFileConfig* kd_test_config();
// Path of the run's configuration file.
const std::string& kd_test_config_path();
