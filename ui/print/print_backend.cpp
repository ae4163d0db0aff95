#include "ui/print/print_backend.h"

#include "ui/print/print_backend_impl.h"
#include "ui/print/print_paper_table.h"
#include "ui/print/print_words.h"

#include <string>
#include <utility>

namespace {

std::string& folder_backend()
{
    static std::string folder;
    return folder;
}

bool is_landscape(const print_devmode* settings)
{
    return settings && (settings->dmFields & PRINT_DM_ORIENTATION) &&
           settings->dmOrientation == PRINT_ORIENT_LANDSCAPE;
}

}  // namespace

void print_backend_use_folder(const char* folder)
{
    folder_backend() = folder ? folder : "";
}

int print_backend_media(const char* printer, double size_w_in, double size_h_in,
                        print_media* media, double* dpi_x, double* dpi_y)
{
    if (!printer || !*printer)
        return 0;
    return folder_backend().empty()
        ? print_cups_media(printer, size_w_in, size_h_in, media, dpi_x, dpi_y)
        : print_folder_media(folder_backend().c_str(), printer, size_w_in, size_h_in, media,
                             dpi_x, dpi_y);
}

int print_backend_list(std::vector<std::string>* names, std::string* default_name)
{
    names->clear();
    default_name->clear();
    return folder_backend().empty() ? print_cups_list(names, default_name)
                                    : print_folder_list(folder_backend().c_str(), names,
                                                        default_name);
}

int print_backend_opens(const char* printer)
{
    if (!printer || !*printer)
        return 0;
    return folder_backend().empty() ? print_cups_opens(printer)
                                    : print_folder_opens(folder_backend().c_str(), printer);
}

int print_backend_accepts(const char* printer, print_job_stage stage)
{
    if (!printer || !*printer)
        return 0;
    return folder_backend().empty() ? 1
                                    : print_folder_accepts(folder_backend().c_str(), printer, stage);
}

int print_backend_submit(const char* printer, const char* path, const char* title)
{
    if (!printer || !*printer || !path)
        return 0;
    return folder_backend().empty()
        ? print_cups_submit(printer, path, title)
        : print_folder_submit(folder_backend().c_str(), printer, path);
}

int print_backend_measure(const char* printer, const print_devmode* settings,
                          double size_w_in, double size_h_in, print_page_measure* out)
{
    print_media media{};
    double dpi_x = 0, dpi_y = 0;
    if (!print_backend_media(printer, size_w_in, size_h_in, &media, &dpi_x, &dpi_y))
        return 0;
    print_measure_of_media(&media, is_landscape(settings), dpi_x, dpi_y, out);
    return 1;
}

int print_backend_default_media(const char* printer, print_media* out)
{
    if (!printer || !*printer)
        return 0;
    double dpi_x = 0, dpi_y = 0;
    return folder_backend().empty()
        ? print_cups_media(printer, -1, -1, out, &dpi_x, &dpi_y)
        : print_folder_media(folder_backend().c_str(), printer, -1, -1, out, &dpi_x, &dpi_y);
}

void print_measure_of_media(const print_media* media, int landscape, double dpi_x, double dpi_y,
                            print_page_measure* out)
{
    double width = (double(media->width) - media->left - media->right) / 2540.0;
    double height = (double(media->length) - media->top - media->bottom) / 2540.0;
    out->dpi_x = dpi_x;
    out->dpi_y = dpi_y;
    out->width_in = width > 0 ? width : 0;
    out->height_in = height > 0 ? height : 0;
    if (landscape)
        std::swap(out->width_in, out->height_in);
}

void print_devmode_from_media(const print_media* media, print_devmode* settings)
{
    print_utf8_to_utf32(media->name, settings->dmFormName, PRINT_FORM_NAME_CHARS);
    settings->dmFields |= PRINT_DM_FORMNAME;
    uint16_t code = print_paper_code_for_size(media->width / 100.0, media->length / 100.0);
    settings->dmPaperSize = code;
    if (code)
        settings->dmFields |= PRINT_DM_PAPERSIZE;
    else
        settings->dmFields &= ~uint32_t(PRINT_DM_PAPERSIZE);
    long long width = (media->width + 5LL) / 10, length = (media->length + 5LL) / 10;
    if (width > 0 && width <= 32767 && length > 0 && length <= 32767) {
        settings->dmPaperWidth = int16_t(width);
        settings->dmPaperLength = int16_t(length);
        settings->dmFields |= PRINT_DM_PAPERWIDTH | PRINT_DM_PAPERLENGTH;
    } else {
        settings->dmFields &= ~uint32_t(PRINT_DM_PAPERWIDTH | PRINT_DM_PAPERLENGTH);
    }
}
