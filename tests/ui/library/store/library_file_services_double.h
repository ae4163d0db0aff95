// Doubles of the services that the library file needs of other subsystems:
// a recorded upgrade notice and a scripted version 1 converter. The symbol
// and generic description blocks go through the real readers and writer,
// so that a round trip shows what the real reader refuses.
#pragma once

#include <string>
#include <vector>

// Messages of the upgrade notice since the last reset.
std::vector<std::string>& library_double_upgrade_notices();
// Paths handed to the version 1 converter since the last reset.
std::vector<std::string>& library_double_conversions();
// The text the converter writes to "<path>_upgraded"; empty: it fails.
void library_double_set_conversion(const std::string& text);
void library_double_reset();
