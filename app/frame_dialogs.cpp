// The question dialog (a question the server sends with two to four answer
// buttons) and the upgrade dialog (a newer program version is needed or
// available). The dialogs are loaded with the user interface and found by
// their names; the work on their controls is in plain helpers beside the
// handlers so that it can be tested on any dialog with the same controls.
#include "app/frame_dialogs.h"
#include "app/dialog_load.h"

#include "volume/kds_account.h"
#include "app/kendavor_frame.h"
#include "core/bridge_upgrade_required.h"
#include "core/platform_web_page.h"
#include "core/report_log.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "core/wx/message_box_wx.h"
#include "app/shell_calls.h"

#include <cstring>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/stattext.h>

namespace {

wxWindow* control(wxDialog* dialog, const char* name)
{
    return dialog ? dialog->FindWindow(name) : nullptr;
}

void set_label(wxDialog* dialog, const char* name, const wxString& label)
{
    if (wxWindow* window = control(dialog, name))
        window->SetLabel(label);
}

// The option (1..4, 0 hidden) each button shows, by the number of options.
const int PLACEMENT[3][4] = {
    {0, 0, 1, 2},  // two options: the lower row
    {1, 2, 0, 3},  // three
    {1, 2, 3, 4},  // four
};

const char* const BUTTON_NAMES[4] = {"custom_button_1", "custom_button_2", "custom_button_3",
                                     "custom_button_4"};

// The next tag of the reply; 0 at its end or when it does not parse.
int next_tag(const char* reply, int* position, int length, char* tag, char* value)
{
    return util_next_tag_value(reply, position, length, tag, 31, value, 2001);
}

} // namespace

int question_dialog__fill(::session_info* session, wxDialog* dialog, const char* reply)
{
    for (auto& url : session->question_urls)
        url[0] = 0;
    char text[2800];
    util_strncpy(text, reply ? reply : "", sizeof text);
    int length = (int)strlen(text);
    int position = 0;
    char tag[31], value[2001];

    if (!next_tag(text, &position, length, tag, value) || strcmp(tag, "question") != 0)
        return 0;
    set_label(dialog, "checkout_question", wxString::FromUTF8(value));
    if (!next_tag(text, &position, length, tag, value) || strcmp(tag, "q_id") != 0)
        return 0;
    util_strncpy(session->question_id, value, sizeof session->question_id);
    const int options_start = position;

    // First pass: the order of the options and their addresses.
    int options = 0;
    int read_ok = next_tag(text, &position, length, tag, value);
    for (int n = 1; n <= 4; n++) {
        char option_tag[16], url_tag[16];
        snprintf(option_tag, sizeof option_tag, "option%d", n);
        snprintf(url_tag, sizeof url_tag, "url%d", n);
        if (!read_ok || strcmp(tag, option_tag) != 0) {
            if (n <= 2)
                return 0;
            break;
        }
        options = n;
        read_ok = next_tag(text, &position, length, tag, value);
        if (read_ok && strcmp(tag, url_tag) == 0) {
            util_strncpy(session->question_urls[n - 1], value, sizeof session->question_urls[0]);
            read_ok = next_tag(text, &position, length, tag, value);
        }
    }

    // Second pass: the texts onto the buttons by the number of options.
    wxString labels[5];
    position = options_start;
    for (int n = 1; n <= options;) {
        if (!next_tag(text, &position, length, tag, value))
            break;
        if (strncmp(tag, "option", 6) == 0)
            labels[n++] = wxString::FromUTF8(value);
    }
    for (int b = 0; b < 4; b++) {
        wxWindow* button = control(dialog, BUTTON_NAMES[b]);
        if (!button)
            continue;
        int option = PLACEMENT[options - 2][b];
        button->Show(option != 0);
        if (option)
            button->SetLabel(labels[option]);
    }
    if (dialog)
        dialog->Layout();
    return options;
}

int question_dialog__option_of(const wxDialog* dialog, int button)
{
    if (!dialog || button < 1 || button > 4)
        return 0;
    int visible = 0;
    for (const char* name : BUTTON_NAMES) {
        wxWindow* window = dialog->FindWindow(name);
        visible += window && window->IsShown();
    }
    if (visible < 2 || visible > 4)
        return 0;
    return PLACEMENT[visible - 2][button - 1];
}

int question_dialog__answer(::session_info* session, wxDialog* dialog, int code)
{
    if (!session->local_projects_path[0])
        return QUESTION_NOTHING;
    int button = 0;
    switch (code) {
    case END_QUESTION_BUTTON_1: button = 1; break;
    case END_QUESTION_BUTTON_2: button = 2; break;
    case END_QUESTION_BUTTON_3: button = 3; break;
    case END_QUESTION_BUTTON_4: button = 4; break;
    default: return QUESTION_NOTHING;
    }
    int result = QUESTION_NOTHING;
    int option = question_dialog__option_of(dialog, button);
    const char* url = option ? session->question_urls[option - 1] : "";
    if (url[0]) {
        // Only web addresses go to the browser: the server's text must not
        // start a program or run a script.
        if (strcmp(url, "cancel") != 0 && platform_open_web_page(url))
            result = QUESTION_OPENED;
    } else {
        wxWindow* pressed = control(dialog, BUTTON_NAMES[button - 1]);
        wxString label = pressed ? pressed->GetLabel() : wxString();
        if (!label.empty()) {
            kds_answer(session, session->question_id, label.utf8_str());
            result = QUESTION_ANSWERED;
        }
    }
    session->question_id[0] = 0;
    return result;
}

wxString upgrade_dialog__skip_label(uint8_t daily, uint8_t upgrade_required)
{
    if (daily)
        return wxGetTranslation("Not Today");
    return upgrade_required ? wxGetTranslation("Exit Now") : wxGetTranslation("Not Now");
}

wxDialog* KendavorFrame::m_find_dialog(const char* name)
{
    // The members, so that dialogs loaded as children of a dialog are found too.
    return dynamic_cast<wxDialog*>(dialog_load__member(this, name));
}

wxDialog* KendavorFrame::m_find_dialog_if_created(const char* name)
{
    return dynamic_cast<wxDialog*>(dialog_load__member_if_created(this, name));
}

void KendavorFrame::m_checkout_question(const char* reply)
{
    wxDialog* dialog = m_find_dialog("DLG_Question");
    if (!question_dialog__fill(&session_info, dialog, reply) || !dialog)
        return;
    dialog->Centre();
    dialog->ShowWindowModal();
}

void KendavorFrame::OnQuestion_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    question_dialog__answer(&session_info, dialog, dialog ? dialog->GetReturnCode() : 0);
}

void KendavorFrame::m_show_upgrade_dialog(const wxString& message, uint8_t resume, uint8_t daily)
{
    wxDialog* dialog = m_find_dialog("DLG_Upgrade");
    upgrade_resume_startup = resume;
    if (!dialog) {
        // No dialog loaded: the notice still reaches the user, and a
        // required upgrade still ends the program.
        MessageBox_replace(message, wxGetTranslation("Kendavor Upgrade"),
                           wxOK | wxICON_EXCLAMATION, this);
        if (upgrade_required)
            system_stop(&session_info);
        if (resume)
            m_open_command_line_file();
        return;
    }
    // The window carries the notice's name in its caption, as the message
    // box did, so the desktop's window list names it.
    dialog->SetTitle(wxGetTranslation("Kendavor Upgrade"));
    set_label(dialog, "update_message", message);
    set_label(dialog, "ID_upgrade_skip", upgrade_dialog__skip_label(daily, upgrade_required));
    dialog->Layout();
    dialog->Centre();
    dialog->ShowWindowModal();
}

namespace {

// Ends the frame's dialog `name` with `code`, when it has been made.
void end_dialog(KendavorFrame* frame, const char* name, int code)
{
    if (wxDialog* dialog = frame->m_find_dialog_if_created(name))
        dialog->EndModal(code);
}

} // namespace

void KendavorFrame::OnUpgrade_Site(wxCommandEvent&)
{
    end_dialog(this, "DLG_Upgrade", END_UPGRADE_SITE);
}

void KendavorFrame::OnUpgrade_Skip(wxCommandEvent&)
{
    end_dialog(this, "DLG_Upgrade", wxID_CANCEL);
}

void KendavorFrame::OnQuestion_CustomButton1(wxCommandEvent&)
{
    end_dialog(this, "DLG_Question", END_QUESTION_BUTTON_1);
}

void KendavorFrame::OnQuestion_CustomButton2(wxCommandEvent&)
{
    end_dialog(this, "DLG_Question", END_QUESTION_BUTTON_2);
}

void KendavorFrame::OnQuestion_CustomButton3(wxCommandEvent&)
{
    end_dialog(this, "DLG_Question", END_QUESTION_BUTTON_3);
}

void KendavorFrame::OnQuestion_CustomButton4(wxCommandEvent&)
{
    end_dialog(this, "DLG_Question", END_QUESTION_BUTTON_4);
}

void show_checkout_question(const char* reply, wxWindow* frame)
{
    if (KendavorFrame* main = dynamic_cast<KendavorFrame*>(frame))
        main->m_checkout_question(reply);
}

void show_upgrade_required(const char* message, int end_program, wxWindow* frame)
{
    KendavorFrame* main = dynamic_cast<KendavorFrame*>(frame);
    if (!main && wxTheApp)
        main = dynamic_cast<KendavorFrame*>(wxTheApp->GetTopWindow());
    if (!main)
        return;
    if (end_program)
        main->upgrade_required = 1;
    main->m_show_upgrade_dialog(wxString::FromUTF8(message ? message : ""), 0, 0);
}
