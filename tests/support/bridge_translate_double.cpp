// Test double of the translation look-up: no translation unless a test has
// set one with bridge_translate_double_set.
#include "core/bridge_translate.h"
#include "tests/support/bridge_translate_double.h"

#include <map>
#include <string>

namespace {

std::map<std::string, std::string>& translations()
{
    static std::map<std::string, std::string> table;
    return table;
}

}  // namespace

const char* bridge_translate(const char* english)
{
    if (!english)
        return "";
    auto found = translations().find(english);
    return found == translations().end() ? english : found->second.c_str();
}

void bridge_translate_double_set(const char* english, const char* translated)
{
    translations()[english] = translated;
}

void bridge_translate_double_clear()
{
    translations().clear();
}
