// Old configuration-format files on the toolkit's configuration parser,
// fed from memory so that the bytes are decoded once with the chosen
// fallback code page, and written back through the one replace mechanism.
#include "projects/legacy_config.h"

#include "core/util_file.h"
#include "core/util_file_replace.h"

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// `text` without leading and trailing blanks.
std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::unique_ptr<wxFileConfig> legacy_config_open(const char* path)
{
    int length = 0;
    char* bytes = path ? util_read_file(path, &length) : nullptr;
    wxMemoryInputStream stream(bytes ? bytes : "", bytes ? (size_t)length : 0);
    std::unique_ptr<wxFileConfig> config(
        new wxFileConfig(stream, wxConvAuto(wxFONTENCODING_CP1252)));
    free(bytes);
    config->SetExpandEnvVars(false);
    return config;
}

std::string legacy_config_text(wxFileConfig& config, const char* key, const char* fallback)
{
    wxString value;
    if (!config.Read(wxString::FromUTF8(key), &value))
        return fallback;
    return std::string(value.utf8_str());
}

int legacy_config_int(wxFileConfig& config, const char* key, int fallback)
{
    if (!config.HasEntry(wxString::FromUTF8(key)))
        return fallback;
    std::string text = trimmed(legacy_config_text(config, key));
    const char* first = text.c_str();
    if (*first == '+')
        first++;
    long long value = 0;
    auto [end, error] = std::from_chars(first, text.c_str() + text.size(), value);
    if (error != std::errc() || end != text.c_str() + text.size() || value < INT_MIN ||
        value > INT_MAX)
        return fallback;
    return (int)value;
}

double legacy_config_number(wxFileConfig& config, const char* key, double fallback)
{
    if (!config.HasEntry(wxString::FromUTF8(key)))
        return fallback;
    std::string text = trimmed(legacy_config_text(config, key));
    const char* first = text.c_str();
    if (*first == '+')
        first++;
    // Only digits, a point, signs and an exponent: from_chars alone would
    // also take "inf" and "nan".
    for (const char* c = first; *c; c++)
        if (!isdigit((unsigned char)*c) && !strchr(".-+eE", *c))
            return fallback;
    double value = 0;
    auto [end, error] = std::from_chars(first, text.c_str() + text.size(), value);
    if (error != std::errc() || end != text.c_str() + text.size() || !std::isfinite(value))
        return fallback;
    return value;
}

int legacy_config_save(wxFileConfig& config, const char* path)
{
    wxStringOutputStream stream;
    if (!config.Save(stream))
        return 0;
    wxScopedCharBuffer text = stream.GetString().utf8_str();
    return util_write_file(path, (int)text.length(), text.data()) == (int)text.length();
}

int legacy_write_whole(const char* path, const void* data, int length)
{
    if (length > 0)
        return util_write_file(path, length, data) == length;
    util_replacement file;
    return length == 0 && util_replace_open(path, 0666, &file) &&
           util_replace_finish(&file, path, 1);
}

size_t legacy_characters(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xc0) != 0x80;
    return n;
}

int legacy_leading_int(const char* text, bool* overflow)
{
    if (overflow)
        *overflow = false;
    while (*text == ' ' || *text == '\t')
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    long long value = 0;
    for (; isdigit((unsigned char)*text); text++) {
        value = value * 10 + (*text - '0');
        if (value > (long long)INT_MAX + 1) {
            if (overflow)
                *overflow = true;
            return 0;
        }
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN) {
        if (overflow)
            *overflow = true;
        return 0;
    }
    return (int)value;
}
