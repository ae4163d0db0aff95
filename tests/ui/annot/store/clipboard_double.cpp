// A clipboard double: the text the typing tests paste.
#include "core/util_clipboard.h"
#include "tests/ui/annot/store/annot_driver.h"

#include <cstdlib>
#include <cstring>

std::string& annot_test_clipboard()
{
    static std::string text;
    return text;
}

int util_wx_clipboard_get_c(char** text)
{
    *text = nullptr;
    if (annot_test_clipboard().empty()) return 0;
    *text = strdup(annot_test_clipboard().c_str());
    return *text ? 1 : 0;
}
