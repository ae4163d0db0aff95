// The folder backend: each printer is a file "<name>.printer" in a folder,
// of lines
//   resolution <x dpi> <y dpi>
//   media <width> <length> <bottom> <left> <right> <top> <name>
//   fail <create|start_doc|start_page|end_page|end_doc>
//   device <address>
// (hundredths of a millimetre; the name is the rest of the line; the first
// media is the default; a fail line makes the printer refuse that stage of
// a job; the device address says what the printer stands for, as CUPS
// reports a queue's device). The file "default" names the default printer.
// Each finished job is kept beside the printer file as "<name>.job<N>.pdf".
// Tests use it in place of a print server.
#include "ui/print/print_backend_impl.h"

#include "core/util_string.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

std::string printer_path(const char* folder, const char* printer)
{
    return std::string(folder) + "/" + printer + ".printer";
}

const char* const stage_words[] = {"create", "start_doc", "start_page", "end_page", "end_doc"};

// 1 when the printer file names a device that writes files.
int writes_files(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    char line[512];
    int found = 0;
    while (!found && std::fgets(line, sizeof line, file)) {
        util_strip_line_end(line);
        if (std::strncmp(line, "device ", 7) == 0)
            found = print_device_writes_files(line + 7);
    }
    std::fclose(file);
    return found;
}

}  // namespace

int print_folder_list(const char* folder, std::vector<std::string>* names,
                      std::string* default_name, int* writes_files_out)
{
    *writes_files_out = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    if (error)
        return 0;
    for (; it != end; it.increment(error)) {
        if (error)
            return 0;
        std::string file = it->path().filename().string();
        const std::string suffix = ".printer";
        if (file.size() > suffix.size() &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names->push_back(file.substr(0, file.size() - suffix.size()));
            if (writes_files(it->path().string()))
                *writes_files_out = 1;
        }
    }
    std::sort(names->begin(), names->end());
    FILE* file = std::fopen((std::string(folder) + "/default").c_str(), "r");
    if (file) {
        char line[512] = "";
        if (std::fgets(line, sizeof line, file)) {
            util_strip_line_end(line);
            *default_name = line;
        }
        std::fclose(file);
    }
    return 1;
}

int print_folder_opens(const char* folder, const char* printer)
{
    if (!is_safe_name(printer))
        return 0;
    FILE* file = std::fopen(printer_path(folder, printer).c_str(), "r");
    if (!file)
        return 0;
    std::fclose(file);
    return 1;
}

int print_folder_accepts(const char* folder, const char* printer, print_job_stage stage)
{
    if (!is_safe_name(printer))
        return 0;
    FILE* file = std::fopen(printer_path(folder, printer).c_str(), "r");
    if (!file)
        return 0;
    char line[512];
    int accepts = 1;
    while (std::fgets(line, sizeof line, file)) {
        util_strip_line_end(line);
        if (std::strncmp(line, "fail ", 5) == 0 && std::strcmp(line + 5, stage_words[stage]) == 0)
            accepts = 0;
    }
    std::fclose(file);
    return accepts;
}

int print_folder_submit(const char* folder, const char* printer, const char* path)
{
    if (!print_folder_accepts(folder, printer, PRINT_STAGE_END_DOC))
        return 0;
    for (int n = 1; n < 100000; ++n) {
        std::string target = std::string(folder) + "/" + printer + ".job" + std::to_string(n) + ".pdf";
        std::error_code error;
        if (std::filesystem::exists(target, error))
            continue;
        std::filesystem::copy_file(path, target, error);
        return error ? 0 : 1;
    }
    return 0;
}

int print_folder_media(const char* folder, const char* printer, double size_w_in,
                       double size_h_in, print_media* media, double* dpi_x, double* dpi_y)
{
    if (!is_safe_name(printer))
        return 0;
    std::string path = printer_path(folder, printer);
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
