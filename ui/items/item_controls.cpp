// Control helpers of the item windows (item_controls.h).
#include "ui/items/item_controls.h"

#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <algorithm>

// Reads and changes dialog controls that are looked up by name on each call, so no control pointer
// is kept between calls. The two text setters differ only in the flag that decides whether a
// change event follows.
void item_enable(wxWindow* dialog, const char* name, bool enabled)
{
    if (wxWindow* control = ui_control<wxWindow>(dialog, name))
        control->Enable(enabled);
}

void item_show(wxWindow* dialog, const char* name, bool shown)
{
    if (wxWindow* control = ui_control<wxWindow>(dialog, name))
        control->Show(shown);
}

void item_set_label(wxWindow* dialog, const char* name, const wxString& label)
{
    if (wxWindow* control = ui_control<wxWindow>(dialog, name))
        if (control->GetLabel() != label)
            control->SetLabel(label);
}

void item_set_text_quiet(wxWindow* dialog, const char* name, const wxString& text)
{
    util_wx_text_write(ui_control<wxTextCtrl>(dialog, name), text, false);
}

void item_set_text(wxWindow* dialog, const char* name, const wxString& text)
{
    util_wx_text_write(ui_control<wxTextCtrl>(dialog, name), text, true);
}

std::string item_text(wxWindow* dialog, const char* name)
{
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    // The UTF-8 buffer is temporary, so it is copied into the returned string.
    return field ? std::string(field->GetValue().utf8_str()) : std::string();
}

void item_set_max_length(wxWindow* dialog, const char* name, int characters)
{
    // The toolkit limits single-line fields only; a multi-line field's
    // handler keeps its own limit (item_keep_max_length).
    util_wx_text_limit(ui_control<wxTextCtrl>(dialog, name), characters);
}

bool item_keep_max_length(wxWindow* dialog, const char* name, int characters)
{
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    if (!field)
        return false;
    const wxString text = field->GetValue();
    if ((int)text.length() <= characters)
        return false;
    // The cursor is read before the text is replaced, since that moves it. With a limit of 10 and
    // 12 characters typed, a cursor at 12 goes to 10 and one at 4 stays. ChangeValue raises no
    // event, so a change handler can call this without being entered again.
    const long at = field->GetInsertionPoint();
    field->ChangeValue(text.Left((size_t)characters));
    field->SetInsertionPoint(std::min<long>(at, characters));
    return true;
}

// Takes ownership of `image`: it is deleted even when it holds no valid picture, and the result is
// then still true.
bool item_set_button_image(wxWindow* dialog, const char* name, wxImage* image)
{
    if (!image)
        return false;
    if (image->IsOk())
        util_wx_set_xrc_button_bitmap(name, dialog, wxBitmap(*image));
    delete image;
    return true;
}

std::string item_tr(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}
