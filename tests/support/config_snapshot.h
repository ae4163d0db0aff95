// Every entry of a configuration, kept so that a later state can be put
// back: the GUI test programs run the tests of a suite one after another in
// one process, and each test starts from the configuration the first one
// found.
#pragma once

#include <string>
#include <utility>
#include <vector>

class wxConfigBase;

// Full key ("/Group/Sub/Key") and value of each entry, values as the file
// keeps them (text).
using config_snapshot = std::vector<std::pair<std::string, std::string>>;

config_snapshot config_snapshot__take(wxConfigBase* config);

// Makes `config` hold exactly the entries of `snapshot` (every other entry
// and group removed) and writes it to its file.
void config_snapshot__restore(wxConfigBase* config, const config_snapshot& snapshot);
