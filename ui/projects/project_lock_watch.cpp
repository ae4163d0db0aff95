// Locked local projects in the document center (see project_lock_watch.h).
#include "ui/projects/project_lock_watch.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/project_record.h"
#include "core/util_clock.h"
#include "core/wx/modal_stack.h"
#include "projects/project_lock.h"
#include "ui/projects/projects_dlg.h"

#include <wx/clntdata.h>
#include <wx/datetime.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>

namespace {

// The document center's timer. It belongs to the dialog (as its client
// object), so that it goes when the dialog goes.
class lock_expiry_timer : public wxTimer {
public:
    explicit lock_expiry_timer(KendavorFrame* owner) : frame(owner) {}
    // Called from the event loop when the one-shot interval has passed.
    void Notify() override;

private:
    // Borrowed, not owned: the frame must outlive the dialog that holds the timer.
    KendavorFrame* frame;
};

// The window deletes its client object along with itself, and destroying the wxTimer inside stops
// it.
struct lock_timer_holder : public wxClientData {
    explicit lock_timer_holder(KendavorFrame* frame) : timer(frame) {}
    lock_expiry_timer timer;
};

// With `make` false neither the dialog nor a timer is created, so callers must be ready for null.
lock_expiry_timer* dialog_timer(KendavorFrame* frame, bool make)
{
    // Only a timer to be made needs the document center; one never opened
    // has no timer to stop.
    wxWindow* dialog = !frame ? nullptr : make ? frame->DLG_Projects.get() : frame->DLG_Projects.if_created();
    if (!dialog)
        return nullptr;
    // The cast gives null both for no client object and for one of another type.
    auto* holder = dynamic_cast<lock_timer_holder*>(dialog->GetClientObject());
    if (!holder && make) {
        holder = new lock_timer_holder(frame);
        dialog->SetClientObject(holder);
    }
    return holder ? &holder->timer : nullptr;
}

bool is_local_kind(const project_record& p)
{
    return p.kind == project_kind_local || p.kind == project_kind_file_server;
}

// Whether `p` is the project this session has open (its own lock).
bool is_current(const session_info* s, const project_record& p)
{
    // Kind and path must both agree, and the path is compared exactly. Without this test the
    // session's own live lock would be reported as someone else's.
    return (s->project_kind == project_kind_local || s->project_kind == project_kind_file_server) &&
           (int)p.kind == s->project_kind && strcmp(p.path, s->project.path) == 0;
}

void lock_expiry_timer::Notify()
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_Projects;
    // Returning without a new start ends the watch until projects_lock_watch is called again.
    if (!projects_frame_live(s) || !dialog || !dialog->IsShown())
        return;
    if (modal_stack__innermost() != dialog) {
        // A dialog or message over the document center may be working on
        // the listed projects: the list is rebuilt once it has closed.
        StartOnce(1000);
        return;
    }
    projects_trace(s, __LINE__, "projects_lock_watch: a lock ran out, refreshing the list");
    setup_projects_dialog(s, &frame->frame_info, &frame->view, &frame->vector, dialog, dialog);
}

} // namespace

std::string projects_lock_message(bool basic_mode, const std::string& free_at_text)
{
    std::string text = projects_tr(basic_mode ? "This project is already locked. (If you crashed "
                                                "out, wait 3 minutes.)"
                                              : "This project is already locked by another user. "
                                                "(If you crashed out, wait 3 minutes.)");
    char when[256];
    // The translated sentence serves as the format, so a translation must keep exactly one %s. The
    // result is cut to 255 bytes.
    snprintf(when, sizeof when,
             projects_tr("Its lock runs out at %s, unless the program holding it is still "
                         "running; the list then shows it free.")
                 .c_str(),
             free_at_text.c_str());
    return text + "\n\n" + when;
}

bool projects_tell_locked(KendavorFrame* frame, const project_record& p)
{
    session_info* s = &frame->session_info;
    // Asked before the lock is looked up, so server projects and the one open here stay silent.
    if (!is_local_kind(p) || is_current(s, p))
        return false;
    long long free_at = volume_zad__lock_free_at(p.path, p.zipped);
    // Zero or less means no live lock; a positive value is a clock time in seconds, used as a
    // time_t below.
    if (free_at <= 0)
        return false;
    projects_trace(s, __LINE__, "projects_tell_locked: the project's lock is live");
    wxString clock = wxDateTime((time_t)free_at).FormatTime();
    std::string text = projects_lock_message(s->basic_mode != 0, std::string(clock.utf8_str()));
    MessageBox_replace(text.c_str(), projects_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                       frame->DLG_Projects);
    return true;
}

void projects_lock_watch(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // 0 stands for none found yet, which works because only positive times are taken. Times of 0,
    // 1000 and 940 leave 940.
    long long earliest = 0;
    for (int i = 0; s->project_list && i < s->project_count; i++) {
        const project_record& p = s->project_list[i];
        if (!is_local_kind(p) || is_current(s, p))
            continue;
        long long free_at = volume_zad__lock_free_at(p.path, p.zipped);
        if (free_at > 0 && (earliest == 0 || free_at < earliest))
            earliest = free_at;
    }
    // A timer is made only when there is a lock to wait for; otherwise an existing one is merely
    // looked up so that it can be stopped.
    lock_expiry_timer* timer = dialog_timer(frame, earliest > 0);
    if (!timer)
        return;
    // Stopped before the decision, so an earlier shot does not survive when no lock is left.
    timer->Stop();
    if (earliest == 0)
        return;
    // The times are in seconds and the timer wants milliseconds: a lock ending in 90 seconds gives
    // 90000.
    long long wait_ms = (earliest - util_clock_now()) * 1000;
    // A lock that has just run out gives zero or less. The floor keeps the interval positive and
    // stops refreshes from following each other without a pause.
    if (wait_ms < 200)
        wait_ms = 200;
    char line[96];
    snprintf(line, sizeof line, "projects_lock_watch: refreshing in %lld ms", wait_ms);
    projects_trace(s, __LINE__, line);
    // One shot is enough, since the refresh it sets off arms the timer for the next lock.
    timer->StartOnce((int)wait_ms);
}

void projects_lock_watch_stop(KendavorFrame* frame)
{
    if (lock_expiry_timer* timer = dialog_timer(frame, false))
        timer->Stop();
}
