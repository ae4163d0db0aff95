// The texts of the specification import (see spec_rules.h).
#include "ui/documents/spec_rules.h"

#include "core/util_path.h"
#include "core/wx/util_text_wx.h"

#include <wx/string.h>

// Both functions keep no state. The rule texts are constant English strings, valid for the whole
// run, which the caller has to translate.
const char* spec_rule_text(int required_level)
{
    switch (required_level) {
    case 1: return "One or more 12 x 18 or smaller pages.";
    case 2: return "One or more letter size pages.";
    case 3: return "No pages larger than 12 x 18.";
    case 4: return "One or more letter size page, and none larger than 12 x 18.";
    case 5: return "Over half of the pages must be letter size, and none larger than 12 by 18.";
    case 6: return "All pages must be letter size.";
    default: return "";
    }
}

std::string spec_volume_name(const char* path)
{
    wxString name = wxString::FromUTF8(util_file_name(path ? path : ""));
    util_wx_plain_punctuation(name);
    // The length counts characters, not UTF-8 bytes, so the cut cannot split a multi-byte
    // character, but the returned text may exceed 100 bytes.
    if (name.length() > 100)
        name = name.Left(100);
    return name.utf8_string();
}
