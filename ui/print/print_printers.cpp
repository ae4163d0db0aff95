/*
 * Keeps the chosen printer and its settings in print_info for the length of a print.
 * print_get_info fills the lists and takes up the saved or the default printer,
 * print_load_settings switches to another, and both leave the devmode to print_get_paper, which
 * lays the saved string over the printer's own settings. print_save_settings comes last: it writes
 * the configuration from the list and the devmode, then frees them. An empty printer_name means
 * that no printer is chosen, whatever printer_index holds.
 */
#include "ui/print/print_printers.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_translate.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "ui/print/print_backend.h"
#include "ui/print/print_paper.h"
#include "ui/print/print_settings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char printer_name_key[] = "/UserPreferences/Drawing_Print/Printer_Name";
const char scale_choice_key[] = "/UserPreferences/Drawing_Print/Scale_Choice";
const char custom_scale_key[] = "/UserPreferences/Drawing_Print/Custom_Scale";
const char settings_key[] = "/UserPreferences/Printer_Settings/";

// An index outside the list gives an empty name and never null, so callers can test the first
// character.
const char* listed_name(const print_info* info, int index)
{
    if (!info->printer_list || index < 0 || index >= info->printer_list_count)
        return "";
    return info->printer_list[index].name;
}

std::string saved_settings(wxConfigBase* config, const char* printer)
{
    char text[512] = "";
    std::string key = std::string(settings_key) + printer;
    util_wx_config_read_text(config, key.c_str(), text, sizeof text, "");
    return text;
}

// The printer's own settings: its default media, one copy, full size.
bool fetch_settings(const char* printer, print_devmode* dm)
{
    print_media media{};
    double dpi_x = 0, dpi_y = 0;
    if (!print_backend_media(printer, -1, -1, &media, &dpi_x, &dpi_y))
        return false;
    *dm = print_devmode{};
    // The assignments below follow this call so that they stand over whatever it set; dmFields
    // gains a bit and keeps the others.
    print_devmode_from_media(&media, dm);
    dm->dmFields |= PRINT_DM_ORIENTATION;
    dm->dmOrientation = 1;
    dm->dmScale = 100;
    dm->dmCopies = 1;
    dm->dmDefaultSource = 7;
    // The field holds 16 signed bits: 600 dpi is stored as 600, while 40000 becomes 0 instead of
    // wrapping.
    dm->dmPrintQuality = int16_t(dpi_x > 0 && dpi_x < 32768 ? dpi_x : 0);
    dm->dmYResolution = int16_t(dpi_y > 0 && dpi_y < 32768 ? dpi_y : 0);
    dm->dmColor = 2;
    dm->dmDuplex = 1;
    return true;
}

void release_devmode(print_info* info)
{
    std::free(info->devmode);
    info->devmode = nullptr;
}

}  // namespace

const char* print_caption(int organizer)
{
    return app_title(organizer, bridge_translate("Print"));
}

void print_message(int organizer, const char* message, wxWindow* window)
{
    std::string caption = print_caption(organizer);
    MessageBox_replace(message, caption.c_str(), MB_OK | MB_ICON_INFORMATION, window);
}

bool print_get_info(session_info* s, frame_info* f, wxWindow* window)
{
    print_info* info = f->print_ctx;
    int organizer = s->organizer_mode;
    std::vector<std::string> names;
    std::string default_name;
    if (!print_backend_list(&names, &default_name)) {
        print_message(organizer, "Error - could not retreive list of installed printers", window);
        return false;
    }
    if (names.empty()) {
        print_message(organizer, "Error - could not find any installed printers", window);
        return false;
    }
    info->printer_list =
        static_cast<print_printer_entry*>(std::calloc(names.size(), sizeof(print_printer_entry)));
    if (!info->printer_list) {
        print_message(organizer, "Error - could not retreive list of installed printers", window);
        return false;
    }
    info->printer_list_count = int32_t(names.size());
    for (size_t k = 0; k < names.size(); ++k)
        util_strncpy(info->printer_list[k].name, names[k].c_str(), sizeof info->printer_list[k].name);
    // printer_names has room for 20, so with 35 printers it holds the first 20 while printer_list
    // holds all 35.
    info->printer_count = int32_t(names.size() < 20 ? names.size() : 20);
    for (int k = 0; k < info->printer_count; ++k)
        util_strncpy(info->printer_names[k], names[k].c_str(), sizeof info->printer_names[k]);

    // Every printer is offered in the choice, so the saved one is looked
    // for among all of them.
    char saved[256] = "";
    util_wx_config_read_text(s->config, printer_name_key, saved, sizeof saved, "");
    int index = -1;
    for (size_t k = 0; *saved && k < names.size() && index < 0; ++k)
        if (names[k] == saved)
            index = int(k);
    // A saved printer that is listed but does not open counts as not found, so that the default
    // gets its turn.
    if (index >= 0 && !print_backend_opens(saved))
        index = -1;
    if (index < 0) {
        // Without a default that opens, the list is still good: the call succeeds with no printer
        // chosen, and the user can pick one.
        if (default_name.empty() || !print_backend_opens(default_name.c_str())) {
            info->printer_index = 0;
            info->printer_name[0] = 0;
            return true;
        }
        for (size_t k = 0; k < names.size() && index < 0; ++k)
            if (names[k] == default_name)
                index = int(k);
        if (index < 0) {
            // Empties the lists just filled, so that this failure leaves no printers on offer.
            print_save_settings(s, info);
            print_message(organizer, "Error - default printer not found in list of printers",
                          window);
            return false;
        }
    }
    // Both the index and the name must be set before print_get_paper, which finds the printer by
    // the index and quotes the name in its messages.
    info->printer_index = index;
    std::string settings = saved_settings(s->config, names[index].c_str());
    util_strncpy(info->printer_name, names[index].c_str(), sizeof info->printer_name);
    if (!print_get_paper(organizer, info, settings.c_str(), window))
        info->printer_name[0] = 0;
    return true;
}

bool print_get_paper(int organizer, print_info* info, const char* settings, wxWindow* window)
{
    const char* printer = listed_name(info, info->printer_index);
    release_devmode(info);
    // calloc matches the free in release_devmode. The block passes to info only once
    // fetch_settings has succeeded; until then it is freed here, and free accepts null.
    print_devmode* dm = static_cast<print_devmode*>(std::calloc(1, sizeof(print_devmode)));
    if (!dm || !fetch_settings(printer, dm)) {
        std::free(dm);
        std::string text = std::string(bridge_translate("Error retreiving info about printer:\n")) +
                           info->printer_name + bridge_translate("\nYou may select another.");
        print_message(organizer, text.c_str(), window);
        return false;
    }
    info->devmode = dm;
    if (settings && *settings) {
        // Taken before the string is laid over the settings: print_settle_paper compares it with
        // the saved code and sets the size anew only when the two differ.
        uint16_t fetched_code = dm->dmPaperSize;
        print_settings_from_string(info, settings);
        print_settle_paper(dm, fetched_code);
    }
    if (!print_paper_name(info)) {
        std::string text =
            std::string(bridge_translate("Error - could not determine paper size for printer:\n")) +
            info->printer_name + bridge_translate("\nYou may select another.");
        // The text quotes printer_name, so it is built before the name is cleared.
        print_message(organizer, text.c_str(), window);
        release_devmode(info);
        info->printer_name[0] = 0;
        return false;
    }
    return true;
}

bool print_load_settings(session_info* s, frame_info* f, int index, wxWindow* window)
{
    print_info* info = f->print_ctx;
    // The old choice is dropped before the new one is tried, so a failure at a later step leaves
    // no printer chosen rather than the former one with mixed settings.
    release_devmode(info);
    info->printer_name[0] = 0;
    info->paper_text[0] = 0;
    const char* printer = listed_name(info, index);
    if (!print_backend_opens(printer)) {
        print_message(s->organizer_mode, "Error - could not open printer", window);
        return false;
    }
    info->printer_index = index;
    std::string settings = saved_settings(s->config, printer);
    util_strncpy(info->printer_name, printer, sizeof info->printer_name);
    if (!print_get_paper(s->organizer_mode, info, settings.c_str(), window))
        info->printer_name[0] = 0;
    // An empty name is the sign that print_get_paper failed, whichever of its steps did.
    if (!info->printer_name[0]) {
        info->printer_index = 0;
        return false;
    }
    return true;
}

void print_save_settings(session_info* s, print_info* info)
{
    if (!info)
        return;
    // Saving comes before the release below, because the printer's key is read from printer_list
    // and its settings string from devmode.
    if (info->keep_settings) {
        // Stored one higher than in memory: choice 3, the one that carries a custom scale, is
        // saved as 4.
        util_wx_config_write_int(s->config, scale_choice_key, info->scale_choice + 1);
        if (info->scale_choice == 3)
            util_wx_config_write_double(s->config, custom_scale_key, info->custom_scale);
        // Without a chosen printer there is nothing true to remember: the
        // last good printer and its settings stay as they were saved.
        const char* printer = listed_name(info, info->printer_index);
        if (info->printer_name[0] && *printer) {
            util_wx_config_write_text(s->config, printer_name_key, printer);
            std::string key = std::string(settings_key) + printer;
            util_wx_config_write_text(s->config, key.c_str(), print_settings_to_string(info).c_str());
        }
    }
    for (int k = 0; k < info->printer_count && k < 20; ++k)
        info->printer_names[k][0] = 0;
    info->printer_count = 0;
    // With the pointer null and the count 0 afterwards, listed_name gives empty names and a second
    // call frees nothing twice.
    std::free(info->printer_list);
    info->printer_list = nullptr;
    info->printer_list_count = 0;
    release_devmode(info);
    info->printer_name[0] = 0;
    info->paper_text[0] = 0;
}
