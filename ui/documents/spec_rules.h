// The texts of the specification import: the page-size rule a PDF must
// meet, and the volume name a specification file becomes.
#pragma once

#include <string>

// The rule of `required_level` (1 to 6) as the user reads it; "" for any
// other level.
const char* spec_rule_text(int required_level);

// The volume name of the specification file at `path`: its file name with
// the extension, typographic dashes and quotes made plain, at most 100
// characters (before any volume number).
std::string spec_volume_name(const char* path);
