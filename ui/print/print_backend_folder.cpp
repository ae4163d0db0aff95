// The folder backend: each printer is a file "<name>.printer" in a folder,
// of lines
//   resolution <x dpi> <y dpi>
//   media <width> <length> <bottom> <left> <right> <top> <name>
// (hundredths of a millimetre; the name is the rest of the line; the first
// media is the default). Tests use it in place of a print server.
#include "ui/print/print_backend_impl.h"

#include "core/util_string.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A printer name may not leave the folder.
bool is_safe_name(const char* printer)
{
    return *printer && *printer != '.' && !std::strchr(printer, '/');
}

bool read_media(const char* rest, print_media* media)
{
    int used = 0;
    print_media read{};
    if (std::sscanf(rest, "%d %d %d %d %d %d %n", &read.width, &read.length, &read.bottom,
                    &read.left, &read.right, &read.top, &used) < 6)
        return false;
    util_strncpy(read.name, rest + used, sizeof read.name);
    util_strip_line_end(read.name);
    *media = read;
    return true;
}

bool matches(const print_media& media, double size_w_in, double size_h_in)
{
    return size_w_in > 0 && size_h_in > 0 && std::fabs(media.width - size_w_in * 2540) <= 100 &&
           std::fabs(media.length - size_h_in * 2540) <= 100;
}

}  // namespace

int print_folder_media(const char* folder, const char* printer, double size_w_in,
                       double size_h_in, print_media* media, double* dpi_x, double* dpi_y)
{
    if (!is_safe_name(printer))
        return 0;
    std::string path = std::string(folder) + "/" + printer + ".printer";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    print_media first{}, chosen{};
    bool have_first = false, have_chosen = false;
    double x = 300, y = 300;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        print_media read{};
        double rx = 0, ry = 0;
        if (std::sscanf(line, "resolution %lf %lf", &rx, &ry) == 2) {
            x = rx;
            y = ry;
        } else if (std::strncmp(line, "media ", 6) == 0 && read_media(line + 6, &read)) {
            if (!have_first) {
                first = read;
                have_first = true;
            }
            if (!have_chosen && matches(read, size_w_in, size_h_in)) {
                chosen = read;
                have_chosen = true;
            }
        }
    }
    std::fclose(file);
    if (!have_first)
        return 0;
    *media = have_chosen ? chosen : first;
    *dpi_x = x;
    *dpi_y = y;
    return 1;
}
