// The settings functions of the core, over the toolkit's configuration
// object.
#include "core/util_config.h"

#include "core/util_string.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <wx/colour.h>
#include <wx/config.h>
#include <wx/datetime.h>

namespace {

wxString key_of(const char* key)
{
    return wxString::FromUTF8(key ? key : "");
}

// While alive, texts are read from the object exactly as they were stored:
// the toolkit would otherwise replace "$NAME" and "${NAME}" in them by the
// environment's values, so a stored path or name holding a "$" would come
// back changed.
class verbatim_reads {
public:
    explicit verbatim_reads(wxConfigBase* config)
        : config_(config), expanding_(config->IsExpandingEnvVars())
    {
        config_->SetExpandEnvVars(false);
    }
    ~verbatim_reads() { config_->SetExpandEnvVars(expanding_); }

private:
    wxConfigBase* config_;
    bool expanding_;
};

} // namespace

void util_wx_config_read_int(wxConfigBase* config, const char* key, int* value, int default_value)
{
    if (!config || !value)
        return;
    long number = default_value;
    config->Read(key_of(key), &number, (long)default_value);
    // A stored number an int cannot hold is no reading of this key: cut to
    // 32 bits it would be another number altogether.
    *value = number < INT_MIN || number > INT_MAX ? default_value : (int)number;
}

void util_wx_config_write_int(wxConfigBase* config, const char* key, int value)
{
    if (!config)
        return;
    config->Write(key_of(key), (long)value);
}

void util_wx_config_read_bool(wxConfigBase* config, const char* key, unsigned char* value,
                              unsigned char default_value)
{
    if (!config || !value)
        return;
    bool flag = default_value != 0;
    config->Read(key_of(key), &flag, default_value != 0);
    *value = flag ? 1 : 0;
}

void util_wx_config_read_double(wxConfigBase* config, const char* key, double* value,
                                double default_value)
{
    if (!config || !value)
        return;
    verbatim_reads verbatim(config);
    wxString text;
    double number;
    // The point form first, then the current locale's.
    if (config->Read(key_of(key), &text) && (text.ToCDouble(&number) || text.ToDouble(&number)))
        *value = number;
    else
        *value = default_value;
}

void util_wx_config_write_double(wxConfigBase* config, const char* key, double value)
{
    if (!config)
        return;
    // "%g" with a point whatever the locale.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
    *result.ptr = 0;
    config->Write(key_of(key), wxString::FromAscii(text));
}

void util_wx_config_read_text(wxConfigBase* config, const char* key, char* buffer, int size,
                              const char* default_value)
{
    if (!config || !buffer || size < 1)
        return;
    verbatim_reads verbatim(config);
    wxString text;
    if (default_value) {
        text = config->Read(key_of(key), wxString::FromUTF8(default_value));
    } else if (!config->Read(key_of(key), &text)) {
        return;
    }
    util_strncpy(buffer, text.utf8_str(), size);
}

void util_wx_config_write_text(wxConfigBase* config, const char* key, const char* text)
{
    if (!config)
        return;
    config->Write(key_of(key), wxString::FromUTF8(text ? text : ""));
}

void util_wx_config_read_int64(wxConfigBase* config, const char* key, long long* value,
                               long long default_value)
{
    if (!config || !value)
        return;
    verbatim_reads verbatim(config);
    // The stored number's format is not translated either.
    wxString default_text = wxString::Format("%lld", default_value);
    wxString text = config->Read(key_of(key), default_text);
    // A leading number counts even when other characters follow it.
    wxString digits;
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        digits += text[i++];
    size_t first_digit = digits.length();
    while (i < text.length() && text[i] >= '0' && text[i] <= '9')
        digits += text[i++];
    if (digits.length() == first_digit)
        return;
    wxLongLong_t number;
    if (digits.ToLongLong(&number, 10))
        *value = number;
}

void util_wx_config_write_int64(wxConfigBase* config, const char* key, long long value)
{
    if (!config)
        return;
    config->Write(key_of(key), wxString::Format("%lld", value));
}

void util_wx_config_read_colour(wxConfigBase* config, const char* key, rgb_color* value,
                                const rgb_color* default_value)
{
    if (!config || !value)
        return;
    verbatim_reads verbatim(config);
    wxString text;
    bool present = config->Read(key_of(key), &text);
    wxColour colour;
    bool parsed = false;
    if (present) {
        if (text.empty()) {
            colour = wxColour(0, 0, 0);
            parsed = true;
        } else {
            parsed = wxFromString(text, &colour) && colour.IsOk();
        }
    }
    if (!parsed) {
        if (!default_value)
            return;
        *value = *default_value;
        return;
    }
    value->r = colour.Red();
    value->g = colour.Green();
    value->b = colour.Blue();
}

void util_wx_config_write_colour(wxConfigBase* config, const char* key, const rgb_color* value)
{
    if (!config || !value)
        return;
    wxColour colour((unsigned char)value->r, (unsigned char)value->g, (unsigned char)value->b, 255);
    config->Write(key_of(key), wxToString(colour));
}

void util_wx_config_flush(wxConfigBase* config)
{
    if (!config)
        return;
    config->Flush(false);
}

int util_wx_first_time_today(wxConfigBase* config, const char* name)
{
    assert(config);
    if (!config)
        return 0;
    wxString today = wxDateTime::Now().Format("%x");
    // Keys are never translated: a catalogue must not move the marks.
    wxString key = "/Daily_Message/" + wxString::FromUTF8(name ? name : "");
    wxString stored;
    {
        verbatim_reads verbatim(config);
        stored = config->Read(key, wxString());
    }
    if (stored == today)
        return 0;
    config->Write(key, today);
    return 1;
}
