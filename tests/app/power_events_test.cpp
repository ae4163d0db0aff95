/*
 * Plays the system's login service on a private bus and checks how the suspend handling answers
 * it. The service runs on its own thread; the test thread calls power_events_listen, which reaches
 * the bus through an environment variable that has to be set first. An Inhibit call then travels
 * one way and PrepareForSleep signals the other. The results are read from the recorded calls, the
 * log, the count of inhibitors and the socket end the service kept. The last test covers a bus
 * that cannot be reached.
 */
#include "app/power_events.h"

#include "core/report_log.h"
#include "tests/app/app_test_support.h"
#include "tests/support/test_env.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The "h" result is an index into the descriptor list sent beside the reply, not a descriptor.
// GDBus refuses other methods of this interface itself, so on_call need not look at the name.
const char LOGIND_XML[] =
    "<node><interface name='org.freedesktop.login1.Manager'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='h' direction='out'/></method>"
    "<signal name='PrepareForSleep'><arg type='b'/></signal>"
    "</interface></node>";

// A fake logind on a private bus, on a thread of its own (the program's
// Inhibit call waits on the GUI thread). It hands out one end of a socket
// pair per Inhibit and keeps the other, so a released inhibitor shows as
// end-of-file there.
struct fake_logind {
    std::string address;
    GPid daemon_pid = 0;
    GThread* thread = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* bus = nullptr;
    // Stays -1 until the first Inhibit; each later one replaces it, so it belongs to the newest
    // inhibitor.
    int kept_end = -1;
    int inhibits = 0;
    gint ready = 0;

    fake_logind()
    {
        std::string config = kd_test_make_dir("bus") + "/bus.conf";
        kd_test_write_file(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                   "Configuration 1.0//EN\" "
                                   "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                   "busconfig.dtd\"><busconfig><type>session</type>"
                                   "<listen>unix:tmpdir=/tmp</listen><policy context=\"default\">"
                                   "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                   "</busconfig>");
        std::string out = kd_test_run("dbus-daemon --config-file=" + config +
                                      " --fork --print-address=1 --print-pid=1");
        // The address is the first line and the process id the second: "unix:...\n4711\n" gives
        // 4711. With no output the address is empty and the id 0, which the destructor does not
        // signal.
        size_t line = out.find('\n');
        address = out.substr(0, line);
        daemon_pid = atoi(out.substr(line + 1).c_str());
        thread = g_thread_new("fake-logind", run, this);
        // Waits at most 500 x 10 ms = 5 s for the thread to have asked for its bus name.
        for (int i = 0; i < 500 && !g_atomic_int_get(&ready); i++)
            g_usleep(10000);
    }
    ~fake_logind()
    {
        // The thread is joined before kept_end is closed, because on_call may still replace it,
        // and the daemon goes last because the thread uses its bus.
        if (loop)
            g_main_loop_quit(loop);
        if (thread)
            g_thread_join(thread);
        if (kept_end >= 0)
            close(kept_end);
        if (daemon_pid > 0)
            kill(daemon_pid, SIGTERM);
    }

    static gpointer run(gpointer data)
    {
        fake_logind* self = static_cast<fake_logind*>(data);
        self->context = g_main_context_new();
        // GDBus delivers calls in the context that is the thread's default at registration, so
        // this must come before the object is registered.
        g_main_context_push_thread_default(self->context);
        self->loop = g_main_loop_new(self->context, FALSE);
        self->bus = g_dbus_connection_new_for_address_sync(
            self->address.c_str(),
            (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(LOGIND_XML, nullptr);
        static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {nullptr}};
        g_dbus_connection_register_object(self->bus, "/org/freedesktop/login1",
                                          node->interfaces[0], &vtable, self, nullptr, nullptr);
        // Asked for after the object is registered, so that a caller who finds the name also finds
        // the object.
        GVariant* owned = g_dbus_connection_call_sync(
            self->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 0u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (owned)
            g_variant_unref(owned);
        g_atomic_int_set(&self->ready, 1);
        g_main_loop_run(self->loop);
        g_dbus_node_info_unref(node);
        g_object_unref(self->bus);
        g_main_loop_unref(self->loop);
        g_main_context_pop_thread_default(self->context);
        g_main_context_unref(self->context);
        return nullptr;
    }

    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                        gpointer data)
    {
        fake_logind* self = static_cast<fake_logind*>(data);
        int pair[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
        if (self->kept_end >= 0)
            close(self->kept_end);
        self->kept_end = pair[0];
        GUnixFDList* fds = g_unix_fd_list_new();
        // The list keeps a duplicate of the descriptor. The original must be closed here, or it
        // would hold the socket open and a release would never read as end-of-file.
        int index = g_unix_fd_list_append(fds, pair[1], nullptr);
        close(pair[1]);
        // Counted before the reply goes out, so a caller that has its answer is already in the
        // count.
        g_atomic_int_inc(&self->inhibits);
        g_dbus_method_invocation_return_value_with_unix_fd_list(
            invocation, g_variant_new("(h)", index), fds);
        g_object_unref(fds);
        (void)method;
    }

    void prepare_for_sleep(bool going)
    {
        g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                                      g_variant_new("(b)", going ? TRUE : FALSE), nullptr);
        // Returns once the signal has been written out, not merely queued.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }

    // True once the program closed its end of the current inhibitor.
    bool inhibitor_released()
    {
        char byte;
        // An open, silent socket gives -1 at once because of MSG_DONTWAIT; only end-of-file gives
        // 0.
        return kept_end >= 0 && recv(kept_end, &byte, 1, MSG_DONTWAIT) == 0;
    }
};

app_state* suspend_state = nullptr;

// Ignores its argument and reads suspend_state unchecked, so that must be set before listening
// starts.
frame_records records_of_test(void*)
{
    return suspend_state->records;
}

} // namespace

TEST(Suspend, ChecksInEndsTheDialogsAndReleasesTheInhibitor)
{
    if (!kd_test_have_program("dbus-daemon"))
        GTEST_SKIP() << "dbus-daemon is not installed";
    fake_logind logind;
    ASSERT_FALSE(logind.address.empty());
    setenv("KENDAVOR_POWER_BUS_ADDRESS", logind.address.c_str(), 1);
    app_state state(kd_test_make_dir("suspend"));
    suspend_state = &state;
    ASSERT_EQ(1, power_events_listen(records_of_test, nullptr));
    EXPECT_EQ(1, g_atomic_int_get(&logind.inhibits));
    EXPECT_FALSE(logind.inhibitor_released());

    logind.prepare_for_sleep(true);
    ASSERT_TRUE(pump_until([] { return !recorded_calls().empty(); }, 5000));
    // The dialogs are ended with reason 3, after which the window closes.
    EXPECT_EQ(std::vector<std::string>{"modal_close_all 3"}, recorded_calls());
    std::string log = read_log(state);
    EXPECT_NE(std::string::npos, log.find("computer going to sleep"));
    EXPECT_NE(std::string::npos, log.find("Sleep Event"));
    EXPECT_NE(std::string::npos, log.find("top of project_checkin"));
    EXPECT_TRUE(pump_until([&] { return logind.inhibitor_released(); }, 2000));

    // After waking up the program holds a new inhibitor.
    logind.prepare_for_sleep(false);
    // Two: one inhibitor from listening, one from waking.
    EXPECT_TRUE(pump_until([&] { return g_atomic_int_get(&logind.inhibits) == 2; }, 5000));
    // Done before suspend_state is cleared, since records_of_test dereferences it.
    suspend__unregister();
    unsetenv("KENDAVOR_POWER_BUS_ADDRESS");
    suspend_state = nullptr;
}

TEST(Suspend, WithoutABusTheProgramRunsOn)
{
    // No socket exists at this path, so connecting fails and listening must return 0 instead of 1.
    setenv("KENDAVOR_POWER_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    EXPECT_EQ(0, power_events_listen(records_of_test, nullptr));
    unsetenv("KENDAVOR_POWER_BUS_ADDRESS");
}
