// The program-wide message box on the toolkit. It uses the generic message
// dialog rather than the native one, so that closing all modal dialogs (on
// suspend, at exit) can end it.
#include "core/wx/message_box_wx.h"

#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/wx/modal_stack.h"

#include <string>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/generic/msgdlgg.h>
#include <wx/intl.h>

// Shows a modal box and turns its result into one of the toolkit's answer flags. The helpers for
// multibyte texts convert them and go through MessageBox_replace, which logs the message, picks a
// parent, completes the style, enlarges the font on a large display and maps the dialog's id. The
// log path and the display flag are state kept between calls, so they affect only boxes shown
// after they are set.
static_assert(MB_YES == wxYES && MB_OK == wxOK && MB_NO == wxNO && MB_CANCEL == wxCANCEL,
              "answers must be the toolkit's");
static_assert(MB_ICON_EXCLAMATION == wxICON_EXCLAMATION && MB_ICON_ERROR == wxICON_ERROR &&
                  MB_ICON_QUESTION == wxICON_QUESTION && MB_ICON_INFORMATION == wxICON_INFORMATION,
              "icons must be the toolkit's");

uint8_t large_display = 0;

namespace {

std::string trace_log_path;

// Accepts null, so the parent lookups can pass on a window they did not find.
bool shown_window(wxWindow* window)
{
    return window && !window->IsBeingDeleted() && window->IsShownOnScreen();
}

// One trace line with the box's text, its lines joined by blanks.
void trace_message(const wxString& message)
{
    if (trace_log_path.empty())
        return;
    std::string text(message.utf8_str());
    // Each character is replaced singly: "a\r\nb" is logged with two blanks between the letters.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    report__log(trace_log_path.c_str(), __FILE__, __LINE__, REPORT_TRACE, "message box:",
                text.c_str());
}

} // namespace

void message_box_set_log_path(const char* log_path)
{
    trace_log_path = log_path ? log_path : "";
}

wxWindow* message_box_parent(wxWindow* requested)
{
    wxDialog* modal = modal_stack__innermost();
    if (shown_window(modal))
        return modal;
    wxWindow* top_level = requested ? wxGetTopLevelParent(requested) : nullptr;
    if (shown_window(top_level))
        return top_level;
    wxWindow* app_top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return shown_window(app_top) ? app_top : nullptr;
}

// Every icon bit a style may carry: exclamation, hand, question,
// information, none and authentication.
static const int ICON_MASK = 0xC0F00;

int message_box_style(int style)
{
    // The mask includes the "none" bit, so a style that asks for no icon is left as it is.
    if (style & ICON_MASK)
        return style;
    return style | ((style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION);
}

// ShowModal gives window ids such as wxID_YES, while callers compare with style bits such as
// wxYES; the two sets have different values.
int message_box_answer(int id)
{
    switch (id) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    case wxID_CANCEL:
        return wxCANCEL;
    default:
        wxFAIL_MSG("unexpected return code from wxMessageDialog");
        return wxCANCEL;
    }
}

int MessageBox_replace(const wxString& message, const wxString& caption, int style,
                       wxWindow* parent)
{
    trace_message(message);
    wxGenericMessageDialog dialog(message_box_parent(parent), message, caption,
                                  message_box_style(style), wxDefaultPosition);
    if (large_display) {
        wxFont font = dialog.GetFont();
        // A 9-point font becomes 12. This has to come before ShowModal, which returns only once
        // the box is closed.
        font.SetPointSize(font.GetPointSize() + 3);
        dialog.SetFont(font);
    }
    return message_box_answer(dialog.ShowModal());
}

void message_box_info(const char* message, const char* caption, wxWindow* parent)
{
    // Read in the current conversion, not as UTF-8 like the bridge's texts; null becomes an empty
    // text.
    MessageBox_replace(wxString(message ? message : "", *wxConvCurrent),
                       wxString(caption ? caption : "", *wxConvCurrent),
                       wxOK | wxICON_INFORMATION, parent);
}

bool message_box_ask(const char* question, const char* caption, wxWindow* parent)
{
    // Only wxYES counts as consent: No and Cancel both give false.
    return MessageBox_replace(wxString(question ? question : "", *wxConvCurrent),
                              wxString(caption ? caption : "", *wxConvCurrent),
                              wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}
