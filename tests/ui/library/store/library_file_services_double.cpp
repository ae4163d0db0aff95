// Doubles of the library file's services (see the header).
#include "tests/ui/library/store/library_file_services_double.h"

#include "ui/library/store/library_file_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Replaces the upgrade notice and the version 1 converter, recording their calls in file-level
// state that outlives a test, so library_double_reset must run before the next one.
static std::vector<std::string> upgrade_notices;
static std::vector<std::string> conversions;
static std::string conversion_text;

std::vector<std::string>& library_double_upgrade_notices() { return upgrade_notices; }
std::vector<std::string>& library_double_conversions() { return conversions; }
void library_double_set_conversion(const std::string& text) { conversion_text = text; }
void library_double_reset()
{
    upgrade_notices.clear();
    conversions.clear();
    conversion_text.clear();
}

void show_upgrade_required(const char* message, int end_program, wxWindow* frame)
{
    upgrade_notices.push_back(message);
}

int legacy__upgrade_library(const char* path)
{
    conversions.push_back(path);
    // Fails before any file is made, so a test can check that the own library stays as it was.
    if (conversion_text.empty())
        return 0;
    // The result goes beside the source: "a.txt" gives "a.txt_upgraded", and "a.txt" itself is not
    // touched.
    std::string target = std::string(path) + "_upgraded";
    FILE* file = fopen(target.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(conversion_text.data(), 1, conversion_text.size(), file);
    fclose(file);
    return 1;
}
