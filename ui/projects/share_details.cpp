// Contact information (DLG_ContactInfo) and project details
// (DLG_EditDetails) published with the Document Room: each read from the
// server when it opens and written back when it closes with Save. The
// details text is read whole up to SHARE_DETAILS_CAP bytes, and a longer
// one is refused at Save, so what is saved can always be opened again.
#include "ui/projects/share_dlg.h"
#include "ui/projects/share_rules.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "core/util_reply_tags.h"
#include "core/util_text_convert.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_share.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

// Handed to share_tell as plain text, while the messages beside it are translated by the caller.
const char* const SHARING = "Kendavor Sharing";

struct contact_field {
    const char* control;
    int limit;
};
// The order is a contract: entry i belongs to values[i] when loading and v[i] when saving, and
// matches the argument order of the two contact calls. Moving an entry would put one field's text
// under another's name.
const contact_field k_contact[6] = {{"contact_name", 60},  {"contact_title", 40},
                                    {"contact_phone", 20}, {"contact_extension", 5},
                                    {"contact_email", 60}, {"contact_site", 60}};

wxString tr(const char* text)
{
    return wxString::FromUTF8(projects_tr(text).c_str());
}

void fill_regions(wxChoice* state, const char* first, const share_region* table, int count)
{
    if (!state)
        return;
    state->Clear();
    state->Append(tr(first));
    // Each item carries a pointer to its code in the table. The choice does not own or copy that
    // text, so the table must outlive the control. Item 0, the prompt, carries none.
    for (int i = 0; i < count; i++)
        state->Append(tr(table[i].name), (void*)table[i].code);
    state->SetSelection(0);
}

// Selects the item of `state` that carries `code`, else item 0.
void select_region(wxChoice* state, const share_region* table, int count, const char* code)
{
    int index = share_region_index(table, count, code);
    // The prompt takes item 0, so table entry 4 is item 5, and an unknown code (-1) falls back to
    // the prompt. The choice must already be filled from the same table.
    state->SetSelection(index < 0 ? 0 : index + 1);
}

// The details dialog's header: the shared project's bid date and title.
void details_header(session_info* s, wxWindow* details)
{
    std::string when = s->project.bid_date;
    // The zone is added just when there is a time: date, time and zone give all three separated by
    // spaces, but a date and a zone without a time give the date alone.
    if (s->project.bid_time[0]) {
        when += std::string(" ") + s->project.bid_time;
        if (s->project.bid_zone[0])
            when += std::string(" ") + s->project.bid_zone;
    }
    proj_set_label(details, "bid_date", wxString::FromUTF8(when.c_str()));
    proj_set_label(details, "project_title", wxString::FromUTF8(s->project.name));
}

} // namespace

// The count 50 is repeated where select_region searches this table; change both together. The same
// goes for the 13 provinces below.
void m_fill_states(wxChoice* state)
{
    fill_regions(state, "< Select State >", share_us_states, 50);
}

void m_fill_provinces(wxChoice* state)
{
    fill_regions(state, "< Select Province >", share_ca_provinces, 13);
}

void KendavorFrame::OnShare_Contact(wxCommandEvent&)
{
    wxWindow* dialog = DLG_ContactInfo;
    // Four bytes a character and four more: the site with the "https://"
    // that saving may have put before it.
    char values[6][4 * KDS_CONTACT_SITE_CHARS + 4] = {};
    // The sizes follow the field limits at four bytes a character and four more: 60 gives 244, 40
    // gives 164, 20 gives 84 and 5 gives 24. If the fetch fails the dialog is not shown, so stale
    // or empty fields cannot be saved over the stored ones.
    if (!kds_get_publish_contact(&session_info, values[0], 244, values[1], 164, values[2], 84,
                                 values[3], 24, values[4], 244, values[5], sizeof values[5],
                                 DLG_Share))
        return;
    for (int i = 0; i < 6; i++)
        proj_set_limited_text(dialog, k_contact[i].control, k_contact[i].limit,
                              wxString::FromUTF8(values[i]), false);
    util_wx_fit_xrc_bitmap(1, "ID_close_contact", dialog);
    dialog->Centre(wxBOTH);
    // No result is read here. The return code arrives in OnContactInfo_ModalClose, which does the
    // saving.
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnContactInfo_Save(wxCommandEvent&)
{
    // Sends nothing itself; ending with a code other than wxID_CANCEL is what makes the close
    // handler publish the fields.
    static_cast<wxDialog*>(DLG_ContactInfo)->EndModal(wxID_OK);
}

void KendavorFrame::OnContactInfo_Close(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_ContactInfo)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnContactInfo_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s) || event.GetReturnCode() == wxID_CANCEL)
        return;
    std::string v[6];
    // Ending the dialog hides it without destroying it, so the controls still hold the typed text.
    for (int i = 0; i < 6; i++)
        v[i] = proj_text(DLG_ContactInfo, k_contact[i].control);
    const std::string body = kds_publish_contact_body(s->user_id, v[0].c_str(), v[1].c_str(),
                                                      v[2].c_str(), v[3].c_str(), v[4].c_str(),
                                                      v[5].c_str());
    // Messages use DLG_Share as parent because the contact dialog has just closed.
    if (kds_set_publish_contact(s, body.c_str(), DLG_Share))
        share_tell(projects_tr("Successfully updated contact information."), SHARING, DLG_Share);
}

void KendavorFrame::OnShare_Details(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* dialog = DLG_EditDetails;
    details_header(s, dialog);
    // One byte more than the cap leaves room for the closing zero. The buffer is on the heap
    // because of its size and starts out zeroed.
    std::vector<char> text(SHARE_DETAILS_CAP + 1);
    char country[26] = "", state_code[3] = "", category[76] = "";
    // On failure the dialog stays closed, so an empty text cannot be saved over the published
    // details.
    if (!kds_get_details(s, text.data(), (int)text.size(), country, sizeof country, state_code,
                         sizeof state_code, category, sizeof category, DLG_Share))
        return;
    // ChangeValue sends no text event, so loading the text is not taken for typing.
    if (auto* details = ui_control<wxTextCtrl>(dialog, "project_details"))
        details->ChangeValue(wxString::FromUTF8(text.data()));
    auto* countries = ui_control<wxChoice>(dialog, "ID_country");
    auto* state = ui_control<wxChoice>(dialog, "state");
    if (!countries || !state)
        return;
    countries->Clear();
    if (share_current_state()->publish_enabled) {
        countries->Enable(true);
        state->Enable(true);
        // This order fixes the numbers used by the other handlers: 0 prompt, 1 United States, 2
        // Canada, 3 outside both.
        for (const char* item : {"< Select Country >", "United States", "Canada", "Outside US/Canada"})
            countries->Append(tr(item));
        const wxString stored = wxString::FromUTF8(country);
        // Saving stores the item's displayed, translated text for these two countries, so the
        // comparison uses the translation too. "Other Country" is stored as a fixed word and
        // compared as it is.
        if (stored == tr("United States")) {
            countries->SetSelection(1);
            // Setting a selection from code sends no event, so OnEditDetails_Country does not run
            // and the states must be filled here, before one can be selected.
            m_fill_states(state);
            select_region(state, share_us_states, 50, state_code);
        } else if (stored == tr("Canada")) {
            countries->SetSelection(2);
            m_fill_provinces(state);
            select_region(state, share_ca_provinces, 13, state_code);
        } else {
            // An empty or unrecognised country selects the prompt.
            countries->SetSelection(strcmp(country, "Other Country") == 0 ? 3 : 0);
            state->Clear();
        }
        proj_enable(dialog, "publish_category", true);
        if (auto* field = ui_control<wxTextCtrl>(dialog, "publish_category"))
            field->ChangeValue(wxString::FromUTF8(category));
        proj_enable(dialog, "ID_publish_category_pd", true);
    } else {
        // Without publishing, both choices are empty and the four controls disabled; the close
        // handler then sends country, state and category as empty strings.
        state->Clear();
        for (const char* name : {"ID_country", "state", "publish_category", "ID_publish_category_pd"})
            proj_enable(dialog, name, false);
    }
    util_wx_fit_xrc_bitmap(0, "ID_publish_category_pd", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_details", dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnEditDetails_Country(wxCommandEvent&)
{
    auto* countries = ui_control<wxChoice>(DLG_EditDetails, "ID_country");
    auto* state = ui_control<wxChoice>(DLG_EditDetails, "state");
    if (!countries || !state)
        return;
    switch (countries->GetSelection()) {
    case 1:
        m_fill_states(state);
        break;
    case 2:
        m_fill_provinces(state);
        break;
    case 3:
        state->Clear();
        break;
    // Going back to the prompt leaves the old states listed. They have no effect, as saving reads
    // the state just for countries 1 and 2.
    default:
        break;
    }
}

void KendavorFrame::OnEditDetails_Category(wxCommandEvent&)
{
    int length = 0;
    char* reply = kds_get_publish_categories(&session_info, &length, DLG_EditDetails);
    if (!reply)
        return;
    int position = 0;
    char tag[31], value[1001];
    wxMenu menu;
    // The categories as the server holds them (unescaped); a menu label
    // doubles "&", which would otherwise mark the next letter's key.
    std::vector<wxString> categories;
    // The reply must begin with category_count of at least 1, followed by that many category tags.
    // The tag is compared just after a successful read, so old buffer contents are not examined.
    bool ok = util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) &&
              strcmp(tag, "category_count") == 0 && atoi(value) >= 1;
    const int count = ok ? atoi(value) : 0;
    for (int i = 1; ok && i <= count; i++) {
        ok = util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) &&
             strcmp(tag, "category") == 0;
        // One missing or wrong tag discards the whole menu: with a count of 3 and a bad second
        // tag, nothing is shown.
        if (!ok)
            break;
        categories.push_back(wxString::FromUTF8(util_wx_xml_unescape_c(value, sizeof value)));
        wxString label = categories.back();
        label.Replace("&", "&&");
        // Menu ids run from 1 and the vector from 0, so id 3 stands for categories[2].
        menu.Append(i, label);
    }
    // The reply belongs to this method. It can go before the menu opens because categories holds
    // its own copies, and freeing it ahead of the test covers the failed case as well.
    free(reply);
    if (!ok)
        return;
    const int chosen = DLG_EditDetails->GetPopupMenuSelectionFromUser(menu);
    // Dismissing the menu gives wxID_NONE. The range test protects the index below.
    if (chosen == wxID_NONE || chosen < 1 || chosen > (int)categories.size())
        return;
    if (auto* field = ui_control<wxTextCtrl>(DLG_EditDetails, "publish_category"))
        field->SetValue(categories[(size_t)chosen - 1]);
}

void KendavorFrame::OnEditDetails_Save(wxCommandEvent&)
{
    wxWindow* dialog = DLG_EditDetails;
    auto* countries = ui_control<wxChoice>(dialog, "ID_country");
    auto* state = ui_control<wxChoice>(dialog, "state");
    const int country = countries ? countries->GetSelection() : 0;
    // Item 0 is the prompt and -1 means no selection, so both count as no state chosen. Countries
    // 0 and 3 need none.
    if (share_current_state()->publish_enabled && (country == 1 || country == 2) &&
        (!state || state->GetSelection() <= 0)) {
        share_tell(projects_tr("Please select a State or Province.\n( Or set Country back to "
                               "'< Select Country >'. )"),
                   SHARING, dialog);
        // Returning without EndModal keeps the dialog open with everything typed still in it.
        return;
    }
    // Counts bytes, not characters, so accented letters use up more of the limit. A text of
    // exactly SHARE_DETAILS_CAP bytes is refused; one byte less is the longest accepted.
    if (proj_text(dialog, "project_details").size() >= SHARE_DETAILS_CAP) {
        share_tell(projects_tr("The project details are too long to publish.\nPlease shorten "
                               "them to less than 256 KB."),
                   SHARING, dialog);
        return;
    }
    static_cast<wxDialog*>(dialog)->EndModal(wxID_OK);
}

void KendavorFrame::OnEditDetails_Close(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_EditDetails)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnEditDetails_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s) || event.GetReturnCode() == wxID_CANCEL)
        return;
    wxWindow* dialog = DLG_EditDetails;
    const std::string text = proj_text(dialog, "project_details");
    std::string country, state_code, category;
    if (share_current_state()->publish_enabled) {
        auto* countries = ui_control<wxChoice>(dialog, "ID_country");
        auto* state = ui_control<wxChoice>(dialog, "state");
        const int selection = countries ? countries->GetSelection() : 0;
        if (selection == 3) {
            country = "Other Country";
        } else if (selection == 1 || selection == 2) {
            // Takes the displayed text, which OnShare_Details compares with the same translation
            // when it loads the country again.
            country = std::string(countries->GetString(selection).utf8_str());
            // Skips the prompt, which has no code attached. Item 5 yields the code of table entry
            // 4, stored there by fill_regions.
            if (state && state->GetSelection() > 0)
                if (const char* code = (const char*)state->GetClientData(state->GetSelection()))
                    state_code = code;
        }
        category = proj_text(dialog, "publish_category");
    }
    // The details text is sent even when publishing is off. The parent is DLG_Share, as the
    // details dialog has already closed.
    kds_set_details(s, text.c_str(), country.c_str(), state_code.c_str(), category.c_str(),
                    DLG_Share);
}
