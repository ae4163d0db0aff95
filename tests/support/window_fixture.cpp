// The window-test fixture (window_fixture.h): the driver of the real main
// frame (window_driver.h) with the running test failed where it goes wrong.
#include "tests/support/window_fixture.h"

#include "app/kendavor_frame.h"
#include "tests/support/gui_test_reset.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Ends the frame as the program's close does, minus the end of the
// process: the project is checked in and the windows destroyed.
class frame_closer : public ::testing::Environment {
public:
    void TearDown() override { window_driver_end_frame(); }
};

} // namespace

KendavorFrame* window_test_frame()
{
    if (KendavorFrame* frame = window_driver_frame())
        return frame;
    static bool registered = false;
    if (!registered) {
        ::testing::AddGlobalTestEnvironment(new frame_closer);
        kd_test_reset_before_each_test(window_driver_reset_frame);
        registered = true;
    }
    KendavorFrame* frame = window_driver_make_frame();
    if (!frame)
        ADD_FAILURE() << "the per-user folders could not be made";
    // Later tests of this process start from the configuration the frame
    // left, not from what this test goes on to change.
    kd_test_keep_config();
    return frame;
}

bool window_test_wait_mapped(wxWindow* window, int ms)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (!top)
        return false;
    const std::string title = "\n" + top->GetTitle().utf8_string() + "\n";
    const std::string list =
        std::string(KD_X_CLOSE_WINDOW) + " -list " + std::to_string(getpid());
    for (int waited = 0; waited < ms; waited += 50) {
        if (("\n" + kd_test_run(list)).find(title) != std::string::npos) {
            window_test_pump(100); // the map's notice reaches the toolkit
            return true;
        }
        window_test_pump(50);
    }
    return false;
}

void window_test_when_shown(const char* name, std::function<void(wxWindow*)> act, int timeout_ms)
{
    std::string window_name = name;
    window_driver_when_shown(name, std::move(act), timeout_ms, [window_name, timeout_ms] {
        ADD_FAILURE() << window_name << " was not shown within " << timeout_ms << " ms";
    });
}

bool window_test_close_when_shown(const char* name, const char* button, int ms)
{
    bool shown = false;
    std::string close = button;
    window_test_when_shown(
        name,
        [&shown, close](wxWindow* window) {
            shown = true;
            window_test_click(window, close.c_str());
        },
        ms);
    return window_test_run_until([&] { return shown; }, ms + 1000);
}

void window_test_click(wxWindow* window, const char* name)
{
    if (!window_driver_click(window, name))
        ADD_FAILURE() << "no control " << name;
}

void window_test_mouse_click_row(wxGenericListCtrl* list, long row)
{
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    // The rectangle is in the list's own client coordinates (below its header).
    const wxPoint at = list->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    window_test_pump(50);
    sim.MouseClick();
    window_test_pump(150);
}

void window_test_select_row(wxWindow* window, const char* name, long row, bool activate)
{
    // The generic list: the toolkit's list controls here and the program's
    // own (the library's entry list) both derive from it.
    auto* list = window_test_control<wxGenericListCtrl>(window, name);
    if (!list || row < 0 || row >= list->GetItemCount()) {
        ADD_FAILURE() << "no list " << name << " with row " << row;
        return;
    }
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    for (wxEventType type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_ACTIVATED}) {
        if (type == wxEVT_LIST_ITEM_ACTIVATED && !activate)
            break;
        wxListEvent event(type, list->GetId());
        event.m_itemIndex = row;
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
}

void window_test_choose(wxWindow* window, const char* name, int index, bool double_click)
{
    wxWindow* control = window_test_find_control(window, name);
    wxCommandEvent event(wxEVT_NULL, control ? control->GetId() : wxID_ANY);
    if (auto* radio = dynamic_cast<wxRadioBox*>(control)) {
        radio->SetSelection(index);
        event.SetEventType(wxEVT_RADIOBOX);
    } else if (auto* list = dynamic_cast<wxListBox*>(control)) {
        list->SetSelection(index);
        event.SetEventType(wxEVT_LISTBOX);
    } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
        choice->SetSelection(index);
        event.SetEventType(wxEVT_CHOICE);
    } else {
        ADD_FAILURE() << "no radio box, list box or choice " << name;
        return;
    }
    event.SetInt(index);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
    if (double_click && dynamic_cast<wxListBox*>(control)) {
        event.SetEventType(wxEVT_LISTBOX_DCLICK);
        control->GetEventHandler()->ProcessEvent(event);
    }
}

void window_test_type(wxWindow* window, const char* name, const std::string& text)
{
    auto* field = window_test_control<wxTextCtrl>(window, name);
    if (!field) {
        ADD_FAILURE() << "no text control " << name;
        return;
    }
    field->SetFocus();
    // SetValue sends the text event a user's edit sends.
    field->SetValue(wxString::FromUTF8(text.c_str()));
}

void window_test_key_on_canvas(KendavorFrame* frame, int key_code, int modifiers)
{
    if (!window_driver_key_on_canvas(frame, key_code, modifiers))
        ADD_FAILURE() << "the frame has no canvas";
}

namespace {

// Notes the file dialog being shown modal: the toolkit's GTK file chooser
// is no window of the toolkit's list, so it is met where every modal
// dialog starts.
class file_dialog_watch : public wxModalDialogHook {
public:
    wxFileDialog* shown = nullptr;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog))
            shown = chooser;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == shown)
            shown = nullptr;
    }
};

} // namespace

// The path a file dialog reports picked: the first of its paths for a
// dialog that picks several files.
static wxString file_dialog_path(wxFileDialog* dialog)
{
    if (!dialog->HasFlag(wxFD_MULTIPLE))
        return dialog->GetPath();
    wxArrayString paths;
    dialog->GetPaths(paths);
    return paths.empty() ? wxString() : paths[0];
}

void window_test_answer_file_dialog(const std::string& path, int timeout_ms)
{
    auto watch = std::make_shared<file_dialog_watch>();
    watch->Register();
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    auto chosen = std::make_shared<bool>(false);
    auto finish = [timer, watch] {
        timer->Stop();
        watch->Unregister();
        wxTheApp->CallAfter([timer] { delete timer; });
    };
    timer->Bind(wxEVT_TIMER, [path, waited, chosen, timeout_ms, watch, finish](wxTimerEvent&) {
        *waited += 20;
        wxFileDialog* dialog = watch->shown;
        if (!dialog || !dialog->IsShown()) {
            if (*waited > timeout_ms) {
                finish();
                ADD_FAILURE() << "no file dialog was shown within " << timeout_ms << " ms";
            }
            return;
        }
        if (path.empty()) {
            finish();
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        // The chooser takes a new folder in its own time: press OK once it
        // reports the path picked.
        if (!*chosen) {
            dialog->SetPath(wxString::FromUTF8(path));
            *chosen = true;
        }
        if (file_dialog_path(dialog) == wxString::FromUTF8(path) || *waited > timeout_ms) {
            finish();
            EXPECT_EQ(path, std::string(file_dialog_path(dialog).utf8_str()));
            dialog->EndModal(wxID_OK);
        }
    });
    timer->Start(20);
}

namespace {

// The calls of the toolkit's GTK that typing into its file chooser needs,
// found in this process without the GTK headers.
struct gtk_chooser_calls {
    struct list {  // GList
        void* data;
        list* next;
        list* prev;
    };
    void (*set_current_name)(void* chooser, const char* name) = nullptr;
    void* (*focus_of)(void* window) = nullptr;
    const char* (*type_name)(void* instance) = nullptr;
    const char* (*entry_text)(void* entry) = nullptr;
    list* (*toplevels)() = nullptr;
    void (*free_list)(list* l) = nullptr;
    int (*visible)(void* widget) = nullptr;
    void (*respond)(void* dialog, int response) = nullptr;
    void (*get_property)(void* object, const char* name, ...) = nullptr;
    void (*free)(void* memory) = nullptr;

    gtk_chooser_calls()
    {
        find(set_current_name, "gtk_file_chooser_set_current_name");
        find(focus_of, "gtk_window_get_focus");
        find(type_name, "g_type_name_from_instance");
        find(entry_text, "gtk_entry_get_text");
        find(toplevels, "gtk_window_list_toplevels");
        find(free_list, "g_list_free");
        find(visible, "gtk_widget_get_visible");
        find(respond, "gtk_dialog_response");
        find(get_property, "g_object_get");
        find(free, "g_free");
    }
    bool ok() const
    {
        return set_current_name && focus_of && type_name && entry_text && toplevels &&
               free_list && visible && respond && get_property && free;
    }
    // The text of the chooser's own message box when one is shown (its
    // main and secondary lines), and that box.
    void* shown_message(std::string* text) const
    {
        void* found = nullptr;
        list* all = toplevels();
        for (list* at = all; at && !found; at = at->next)
            if (std::string(type_name(at->data)) == "GtkMessageDialog" && visible(at->data))
                found = at->data;
        free_list(all);
        if (found) {
            char *main_text = nullptr, *detail = nullptr;
            get_property(found, "text", &main_text, "secondary-text", &detail, nullptr);
            *text = std::string(main_text ? main_text : "") + "\n" + (detail ? detail : "");
            free(main_text);
            free(detail);
        }
        return found;
    }

private:
    template <class F>
    static void find(F& call, const char* name)
    {
        call = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
};

} // namespace

std::shared_ptr<window_test_file_typing> window_test_type_in_file_dialog(const std::string& name,
                                                                         int timeout_ms)
{
    auto outcome = std::make_shared<window_test_file_typing>();
    auto watch = std::make_shared<file_dialog_watch>();
    watch->Register();
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    auto shown_for = std::make_shared<int>(0);
    auto typed_for = std::make_shared<int>(-1);
    auto typed = std::make_shared<bool>(false);
    auto finish = [timer, watch, outcome] {
        timer->Stop();
        watch->Unregister();
        outcome->done = true;
        wxTheApp->CallAfter([timer] { delete timer; });
    };
    timer->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
        static const gtk_chooser_calls gtk;
        *waited += 20;
        wxFileDialog* dialog = watch->shown;
        if (*typed && !dialog) {
            finish();
            return;
        }
        if (!dialog || !dialog->IsShown()) {
            if (*waited > timeout_ms) {
                finish();
                ADD_FAILURE() << "no file dialog was shown within " << timeout_ms << " ms";
            }
            return;
        }
        if (!gtk.ok()) {
            finish();
            ADD_FAILURE() << "the toolkit's GTK calls were not found";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        void* chooser = dialog->GetHandle();
        if (*typed) {
            // Enter was pressed: the chooser ends, or refuses the name with a
            // message box of its own.
            std::string text;
            if (void* box = gtk.shown_message(&text)) {
                outcome->refusal = text;
                gtk.respond(box, -5);  // its OK
                return;
            }
            if (!outcome->refusal.empty()) {
                finish();
                dialog->EndModal(wxID_CANCEL);
            } else if (*waited > timeout_ms) {
                finish();
                ADD_FAILURE() << "the file dialog neither took nor refused " << name;
                dialog->EndModal(wxID_CANCEL);
            }
            return;
        }
        // The chooser maps and gives its name field the focus in its own time.
        *shown_for += 20;
        void* field = gtk.focus_of(chooser);
        if (*shown_for < 300 || !field)
            return;
        if (*typed_for < 0) {
            outcome->offered = gtk.entry_text(field);
            gtk.set_current_name(chooser, name.c_str());
            if (std::string(gtk.entry_text(field)) != name) {
                finish();
                ADD_FAILURE() << "the name field does not hold " << name;
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            *typed_for = 0;
            return;
        }
        // A person's pause between the last key of the name and Enter: the
        // chooser takes in what was typed in its own time.
        *typed_for += 20;
        if (*typed_for < 300)
            return;
        *typed = true;
        *waited = 0;
        // Enter on the keyboard: it reaches the name field only when the
        // chooser holds the keyboard, as it must for a user.
        kd_test_run("xdotool key Return");
    });
    timer->Start(20);
    return outcome;
}

namespace {

class dir_dialog_watch : public wxModalDialogHook {
public:
    wxDirDialog* shown = nullptr;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog))
            shown = chooser;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == shown)
            shown = nullptr;
    }
};

} // namespace

void window_test_answer_dir_dialog(const std::string& path, int timeout_ms)
{
    auto watch = std::make_shared<dir_dialog_watch>();
    watch->Register();
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    timer->Bind(wxEVT_TIMER, [path, waited, timeout_ms, watch, timer](wxTimerEvent&) {
        *waited += 20;
        wxDirDialog* dialog = watch->shown;
        if ((!dialog || !dialog->IsShown()) && *waited <= timeout_ms)
            return;
        timer->Stop();
        watch->Unregister();
        wxTheApp->CallAfter([timer] { delete timer; });
        if (!dialog) {
            ADD_FAILURE() << "no folder dialog was shown within " << timeout_ms << " ms";
            return;
        }
        // The native chooser reports its choice when its OK button is
        // pressed; the choice is given as that press leaves it.
        if (!path.empty())
            dialog->wxDirDialogBase::SetPath(wxString::FromUTF8(path));
        dialog->EndModal(path.empty() ? wxID_CANCEL : wxID_OK);
    });
    timer->Start(20);
}

struct window_test_answers::watcher {
    wxTimer timer;
};

window_test_answers::window_test_answers() : watch(new watcher)
{
    watch->timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
            if (!box || !box->IsModal())
                continue;
            std::string text = box->GetMessage().utf8_string();
            texts.push_back(text);
            captions.push_back(box->GetTitle().utf8_string());
            int code = wxID_OK;
            long style = box->GetMessageDialogStyle();
            if (answer)
                code = answer(text);
            else if (!(style & wxOK) && (style & wxYES_NO))
                code = wxID_YES;
            box->EndModal(code);
        }
    });
    watch->timer.Start(30);
}

window_test_answers::~window_test_answers()
{
    watch->timer.Stop();
    delete watch;
}

bool window_test_sign_in(KendavorFrame* frame)
{
    return window_driver_sign_in(frame, kd_test_make_dir("library"));
}

bool window_test_open_project(KendavorFrame* frame, const std::vector<window_test_sheet>& sheets,
                              std::string* folder_out)
{
    if (frame->session_info.user_id <= 0 && !window_test_sign_in(frame))
        return false;
    return window_driver_open_project(frame, sheets, folder_out);
}

bool window_test_open_project(KendavorFrame* frame, int count, std::string* folder)
{
    return window_test_open_project(frame, std::vector<window_test_sheet>((size_t)count), folder);
}
