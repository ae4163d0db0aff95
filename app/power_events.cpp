// Suspend notifications: logind's PrepareForSleep signal over D-Bus, with
// a delay inhibitor so the project is checked in before the machine sleeps.
#include "app/power_events.h"

#include "app/kendavor_frame.h"
#include "app/session_calls.h"
#include "core/report_log.h"
#include "app/bridge_session.h"

#include <cstdlib>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

// Connects to a message bus, subscribes to the sleep signal and holds a file descriptor that makes
// logind delay the sleep. Before sleep the callback fetches the frame's records through
// power_source, runs the suspend work if a local project is open, then closes the descriptor;
// after waking it takes a new one. The connection, subscription, descriptor and source are
// file-wide statics, so one listener exists at a time and registering again replaces it.
static const char SOURCE[] = "power_events";

static const char LOGIND_NAME[] = "org.freedesktop.login1";
static const char LOGIND_PATH[] = "/org/freedesktop/login1";
static const char LOGIND_MANAGER[] = "org.freedesktop.login1.Manager";

static GDBusConnection* power_bus = nullptr;
static guint sleep_subscription = 0;
static int inhibitor_fd = -1;
static power_records_source power_source = nullptr;
static void* power_data = nullptr;

void power_events_on_suspend(frame_records* r)
{
    session_info* s = r->session;
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "computer going to sleep", nullptr);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "Sleep Event", nullptr);
    // This runs inside the signal callback, so the inhibitor is still held until it returns.
    // logind waits only up to its own time limit.
    project_checkin(s, r->frame, r->main_view, r->measuring, 0, (wxWindow*)r->window);
    update_toolbar(s, r->frame, r->main_view, 0);
    r->calls->modal_close_all(3, "");
}

// Asks logind for a delay inhibitor of sleep; keeps its descriptor.
static void take_inhibitor()
{
    // A descriptor already held is kept, since overwriting it would leak it and leave the delay in
    // force.
    if (!power_bus || inhibitor_fd >= 0)
        return;
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    // The call blocks for at most 2000 milliseconds, so an unresponsive logind can't hang start-up
    // or waking for long.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        power_bus, LOGIND_NAME, LOGIND_PATH, LOGIND_MANAGER, "Inhibit",
        g_variant_new("(ssss)", "sleep", "Kendavor", "Checking the open project in", "delay"),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &fds, nullptr, &error);
    if (reply) {
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        // The reply carries an index into the descriptor list, not the descriptor itself. The
        // getter returns a duplicate, which stays open after the list is released, or -1 on
        // failure, which here means none held.
        if (fds)
            inhibitor_fd = g_unix_fd_list_get(fds, index, nullptr);
        g_variant_unref(reply);
    }
    if (fds)
        g_object_unref(fds);
    if (error) {
        if (power_source) {
            frame_records r = power_source(power_data);
            report__log(r.session->log_path, SOURCE, __LINE__, REPORT_TRACE,
                        "no sleep inhibitor:", error->message);
        }
        g_error_free(error);
    }
}

static void release_inhibitor()
{
    if (inhibitor_fd >= 0) {
        // Closing the descriptor is what tells logind to stop waiting; the -1 lets the next
        // take_inhibitor ask again.
        close(inhibitor_fd);
        inhibitor_fd = -1;
    }
}

// PrepareForSleep(true) before sleeping, (false) after waking.
static void on_prepare_for_sleep(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar*, GVariant* parameters, gpointer)
{
    // The type is checked before unpacking, because g_variant_get requires a matching format.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")) || !power_source)
        return;
    gboolean going = FALSE;
    g_variant_get(parameters, "(b)", &going);
    if (going) {
        frame_records r = power_source(power_data);
        if (r.session->local_projects_path[0])
            power_events_on_suspend(&r);
        // The check-in is done: the system may sleep now.
        release_inhibitor();
    } else {
        take_inhibitor();
    }
}

static frame_records records_of_frame(void* frame)
{
    return static_cast<KendavorFrame*>(frame)->m_records();
}

int suspend__register(KendavorFrame* frame)
{
    return power_events_listen(records_of_frame, frame);
}

int power_events_listen(power_records_source source, void* data)
{
    // Any earlier registration is dropped first, so one signal can't run the handler twice.
    suspend__unregister();
    GError* error = nullptr;
    const char* address = getenv("KENDAVOR_POWER_BUS_ADDRESS");
    if (address && address[0])
        power_bus = g_dbus_connection_new_for_address_sync(
            address,
            (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    else
        power_bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!power_bus)
        return 0;
    // The source is set before the inhibitor is requested, as take_inhibitor needs it to log a
    // failure. Such a failure doesn't stop the listening.
    power_source = source;
    power_data = data;
    sleep_subscription = g_dbus_connection_signal_subscribe(
        power_bus, LOGIND_NAME, LOGIND_MANAGER, "PrepareForSleep", LOGIND_PATH, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_prepare_for_sleep, nullptr, nullptr);
    take_inhibitor();
    return 1;
}

void suspend__unregister()
{
    release_inhibitor();
    if (power_bus) {
        // Unsubscribing needs the connection, so it comes before the reference is dropped.
        if (sleep_subscription)
            g_dbus_connection_signal_unsubscribe(power_bus, sleep_subscription);
        g_object_unref(power_bus);
    }
    sleep_subscription = 0;
    power_bus = nullptr;
    power_source = nullptr;
    power_data = nullptr;
}
