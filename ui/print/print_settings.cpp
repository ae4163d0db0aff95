/*
 * Turns ten 16-bit fields of a devmode into one line of text and back. saved_field and saved_keys
 * pair a field with its key by index, and both directions walk that index from 0 to 9. Reading
 * goes key by key, so a bad piece costs only its own field; print_settle_paper can then bring the
 * size in line with a changed paper code.
 */
#include "ui/print/print_settings.h"

#include "ui/print/print_paper_table.h"
#include "ui/print/print_words.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char settings_format[] =
    "dmOrientation=%d,dmPaperSize=%d,dmPaperLength=%d,dmPaperWidth=%d,dmScale=%d,dmCopies=%d,"
    "dmDefaultSource=%d,dmPrintQuality=%d,dmColor=%d,dmDuplex=%d";

// The ten saved fields in the order of the string.
int16_t* saved_field(print_devmode* dm, int index)
{
    switch (index) {
    case 0: return &dm->dmOrientation;
    // dmPaperSize is unsigned, so a code above 32767 is written as a negative number, 40000 as
    // -25536; the mask on reading turns it back into 40000.
    case 1: return reinterpret_cast<int16_t*>(&dm->dmPaperSize);
    case 2: return &dm->dmPaperLength;
    case 3: return &dm->dmPaperWidth;
    case 4: return &dm->dmScale;
    case 5: return &dm->dmCopies;
    case 6: return &dm->dmDefaultSource;
    case 7: return &dm->dmPrintQuality;
    case 8: return &dm->dmColor;
    default: return &dm->dmDuplex;
    }
}

// Must keep the order of saved_field, which is also that of settings_format.
const char* const saved_keys[10] = {"dmOrientation=", "dmPaperSize=", "dmPaperLength=",
                                    "dmPaperWidth=", "dmScale=", "dmCopies=",
                                    "dmDefaultSource=", "dmPrintQuality=", "dmColor=",
                                    "dmDuplex="};

}  // namespace

std::string print_settings_to_string(const print_info* info)
{
    if (!info || !info->devmode)
        return std::string();
    print_devmode dm = *info->devmode;
    int v[10];
    for (int k = 0; k < 10; ++k)
        v[k] = *saved_field(&dm, k);
    char text[512];
    std::snprintf(text, sizeof text, print_translate_pattern(settings_format), v[0], v[1], v[2],
                  v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    return text;
}

void print_settings_from_string(print_info* info, const char* settings)
{
    if (!info || !info->devmode || !settings)
        return;
    for (int k = 0; k < 10; ++k) {
        int32_t value = 0;
        if (print_get_dm_value(settings, saved_keys[k], &value))
            *saved_field(info->devmode, k) = int16_t(uint16_t(uint32_t(value) & 0xffffu));
    }
}

bool print_get_dm_value(const char* settings, const char* key, int32_t* value)
{
    if (!settings || !key || !*key)
        return false;
    const char* at = std::strstr(settings, key);
    if (!at)
        return false;
    const char* piece = at + std::strlen(key);
    const char* end = std::strchr(piece, ',');
    std::string text = end ? std::string(piece, end) : std::string(piece);
    // strtoll would skip leading blanks, so they are refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* stop = nullptr;
    long long read = std::strtoll(text.c_str(), &stop, 10);
    // Nothing may remain after the digits: "2" passes, "2x" does not, and "abc" stops at its first
    // letter.
    if (errno || *stop || read < INT32_MIN || read > INT32_MAX)
        return false;
    *value = int32_t(read);
    return true;
}

void print_settle_paper(print_devmode* dm, uint16_t previous_code)
{
    // An unchanged code keeps the width and length as they are, saved ones included.
    if (!dm || dm->dmPaperSize == previous_code)
        return;
    const print_paper_row* row = print_paper_row_of(dm->dmPaperSize);
    if (!row)
        return;
    dm->dmFields &= ~uint32_t(PRINT_DM_FORMNAME);
    dm->dmFields |= PRINT_DM_PAPERSIZE | PRINT_DM_PAPERWIDTH | PRINT_DM_PAPERLENGTH;
    // An inch has 254 tenths of a millimetre, and the added half rounds: 8.5 inches gives 2159, 11
    // inches 2794.
    dm->dmPaperWidth = int16_t(row->width_in * 254 + 0.5);
    dm->dmPaperLength = int16_t(row->height_in * 254 + 0.5);
}
