// Typing limits that never cut or refuse a written text (util_wx_text_limit.h).
#include "core/wx/util_wx_text_limit.h"

#include <wx/clntdata.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The typing limit a field was given, kept with the field itself.
struct typing_limit : wxClientData {
    explicit typing_limit(int c) : chars(c) {}
    int chars;
};

int remembered_limit(wxTextCtrl* field)
{
    auto* limit = dynamic_cast<typing_limit*>(field->GetClientObject());
    return limit ? limit->chars : 0;
}

// The remembered limit, raised to the field's text when that is longer.
void apply_limit(wxTextCtrl* field)
{
    const int chars = remembered_limit(field);
    field->SetMaxLength(chars > 0 ? std::max<unsigned long>((unsigned long)chars,
                                                            field->GetValue().length())
                                  : 0);
}

} // namespace

void util_wx_text_limit(wxTextCtrl* field, int chars)
{
    if (!field || field->IsMultiLine())
        return;
    field->SetClientObject(new typing_limit(std::max(chars, 0)));
    apply_limit(field);
}

void util_wx_text_write(wxTextCtrl* field, const wxString& value, bool typed)
{
    if (!field)
        return;
    const bool limited = !field->IsMultiLine() && remembered_limit(field) > 0;
    if (limited)
        field->SetMaxLength(0);
    if (typed)
        field->SetValue(value);
    else
        field->ChangeValue(value);
    if (limited)
        apply_limit(field);
}
