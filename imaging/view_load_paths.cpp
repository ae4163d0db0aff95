// Small plain helpers of sheet loading: the reduced copies beside a sheet
// file and the DPI a PDF page is rendered at.
#include "imaging/view_load.h"

#include <string>
#include <sys/stat.h>

bool image_file_exists_with_suffix(const char* path, const char* suffix)
{
    if (!path || !*path)
        return false;
    std::string joined = std::string(path) + (suffix ? suffix : "");
    if (joined.size() > 1024)
        joined.resize(1024);
    struct stat st;
    return stat(joined.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int image_render_dpi(bool flag_a, bool flag_b, int asked_dpi)
{
    if (asked_dpi == 400)
        return 400;
    return flag_a || flag_b ? 300 : -1;
}
