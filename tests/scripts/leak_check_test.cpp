// scripts/leak-check over LeakSanitizer reports of the shape the sanitizer
// build prints: a leak allocated by our code fails the run even when our
// code ran inside a toolkit event handler; a block the toolkit's libraries
// allocated for themselves does not; the program's own status is kept.
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const FONTCONFIG_LEAK =
    "Direct leak of 14592 byte(s) in 57 object(s) allocated from:\n"
    "    #0 0x7feec08b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
    "    #1 0x7feebf256431  (/lib/x86_64-linux-gnu/libfontconfig.so.1+0x23431)\n"
    "    #2 0x7feebf251229 in FcFontSetList (/lib/x86_64-linux-gnu/libfontconfig.so.1+0x1e229)\n"
    "    #3 0x7feebfae1441 in pango_font_map_list_families (/lib/x86_64-linux-gnu/libpango-1.0.so.0+0x2a441)\n"
    "    #4 0x7feebff42399 in wxNativeFontInfo::GetFamily() const (/lib/x86_64-linux-gnu/libwx_gtk3u_core-3.2.so.0+0x342399)\n"
    "    #5 0x559542437302 in KendavorFrame::m_on_paint(wxPaintEvent&) /work/app/kendavor_frame.cpp:120\n"
    "\n";

// A wxString buffer the toolkit keeps: the C++ library's frames are the
// allocator's, the toolkit's frame above them decides.
const char* const TOOLKIT_STRING_LEAK =
    "Indirect leak of 64 byte(s) in 1 object(s) allocated from:\n"
    "    #0 0x7f06224b94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95\n"
    "    #1 0x7f0621a1b2c3 in std::__cxx11::basic_string<wchar_t>::_M_create(unsigned long&, unsigned long) (/lib/x86_64-linux-gnu/libstdc++.so.6+0x14b2c3)\n"
    "    #2 0x7feebfa086d1 in wxString::wxString(wchar_t const*) (/lib/x86_64-linux-gnu/libwx_baseu-3.2.so.0+0x2086d1)\n"
    "\n";

// Our object made in a handler: the toolkit's event loop is below it.
const char* const HANDLER_LEAK =
    "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n"
    "    #0 0x7f06224b94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95\n"
    "    #1 0x5643f07042ba in KendavorFrame::m_on_timer(wxTimerEvent&) /work/app/kendavor_frame_timers.cpp:42\n"
    "    #2 0x7f06216086d1 in wxEvtHandler::ProcessEventIfMatchesId(wxEventTableEntryBase const&, wxEvtHandler*, wxEvent&) (/lib/x86_64-linux-gnu/libwx_baseu-3.2.so.0+0x2086d1)\n"
    "    #3 0x7feec053865e in g_main_context_dispatch (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5465e)\n"
    "    #4 0x7feebec08494 in gtk_main (/lib/x86_64-linux-gnu/libgtk-3.so.0+0x208494)\n"
    "\n";

// A GLib string our code asked for and never freed.
const char* const GLIB_STRING_LEAK =
    "Direct leak of 17 byte(s) in 1 object(s) allocated from:\n"
    "    #0 0x7feec08b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
    "    #1 0x7feec053e658 in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5a658)\n"
    "    #2 0x7feec0558c5e in g_strdup (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x74c5e)\n"
    "    #3 0x559542437302 in power_events_on_signal /work/app/power_events.cpp:61\n"
    "    #4 0x7feec0539179  (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x55179)\n"
    "\n";

// A stack cut at the allocator cannot be judged: it counts as ours.
const char* const CUT_LEAK =
    "Direct leak of 24 byte(s) in 1 object(s) allocated from:\n"
    "    #0 0x7feec08b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
    "    #1 0x7feec053e658 in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5a658)\n"
    "\n";

// The sanitizer runtime setting up a thread through the C library (whose
// frames show as its source files), down to the thread's start: not ours.
const char* const RUNTIME_THREAD_FRAMES =
    "    #0 0x7f07b88b83b7 in __interceptor_calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77\n"
    "    #1 0x7f07b7aa4f02 in __pthread_attr_extension nptl/pthread_attr_extension.c:28\n"
    "    #2 0x7f07b7aa51c7 in __GI___pthread_attr_setaffinity_np nptl/pthread_attr_setaffinity.c:45\n"
    "    #3 0x7f07b7aa85bd in __pthread_getattr_np nptl/pthread_getattr_np.c:194\n"
    "    #4 0x7f07b88d4b95 in __sanitizer::GetThreadStackTopAndBottom(bool, unsigned long*, unsigned long*) ../../../../src/libsanitizer/sanitizer_common/sanitizer_linux_libcdep.cpp:148\n"
    "    #5 0x7f07b88c69a4 in __asan::AsanThread::ThreadStart(unsigned long long) ../../../../src/libsanitizer/asan/asan_thread.cpp:265\n";
const std::string RUNTIME_THREAD_LEAK =
    std::string("Direct leak of 152 byte(s) in 1 object(s) allocated from:\n") + RUNTIME_THREAD_FRAMES +
    "    #6 0x7f07b7aa71f4 in start_thread nptl/pthread_create.c:442\n"
    "    #7 0x7f07b7b278eb in clone3 ../sysdeps/unix/sysv/linux/x86_64/clone3.S:81\n"
    "\n";
// The same frames without the thread's start: a cut stack, judged ours.
const std::string RUNTIME_CUT_LEAK =
    std::string("Direct leak of 152 byte(s) in 1 object(s) allocated from:\n") + RUNTIME_THREAD_FRAMES +
    "\n";

// A leak made inside a library our code calls itself is ours to free.
const char* const CURL_LEAK =
    "Direct leak of 4096 byte(s) in 1 object(s) allocated from:\n"
    "    #0 0x7feec08b83b7 in __interceptor_calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77\n"
    "    #1 0x7f1c2a3b4c5d in curl_easy_init (/lib/x86_64-linux-gnu/libcurl.so.4+0x3c5d)\n"
    "    #2 0x559542437302 in curl_http_new_handle /work/volume/curl_http.cpp:88\n"
    "\n";

struct judged {
    int status;
    std::string output;
};

// Runs leak-check over a program that prints `report` to standard error
// and ends with `status`.
judged judge(const std::string& report, int status)
{
    std::string folder = kd_test_make_dir("leak_check");
    kd_test_write_file(folder + "/report.txt", "=================\n" + report);
    std::string command = std::string("python3 ") + KD_SCRIPTS_DIR + "/leak-check sh -c 'cat \"" +
                          folder + "/report.txt\" >&2; exit " + std::to_string(status) + "' 2>&1";
    judged result;
    result.output = kd_test_run(command, &result.status);
    return result;
}

// Runs leak-check over a program whose child process (pid 4242) writes
// `report` where the sanitizer writes a process's report: to the file named
// by log_path in ASAN_OPTIONS, with the process id added. The last
// log_path counts, as for the sanitizer: the test program may itself run
// under leak-check.
judged judge_child(const std::string& report)
{
    std::string folder = kd_test_make_dir("leak_check_child");
    kd_test_write_file(folder + "/report.txt", "=================\n" + report);
    std::string command = std::string("python3 ") + KD_SCRIPTS_DIR +
                          "/leak-check sh -c 'path=$(echo \"$ASAN_OPTIONS\" | tr : \"\\n\" | "
                          "sed -n s/^log_path=//p | tail -n 1); cat \"" +
                          folder + "/report.txt\" > \"$path.4242\"' 2>&1";
    judged result;
    result.output = kd_test_run(command, &result.status);
    return result;
}

} // namespace

// A child's report goes to a file, so that what a test reads from the
// child's standard error stays the child's own output; it is judged and
// shown all the same.
TEST(LeakCheck, TheReportsOfChildProcessesAreJudgedToo)
{
    judged ours = judge_child(HANDLER_LEAK);
    EXPECT_EQ(23, ours.status) << ours.output;
    EXPECT_NE(std::string::npos, ours.output.find("report of process 4242")) << ours.output;
    EXPECT_NE(std::string::npos, ours.output.find("KendavorFrame::m_on_timer")) << ours.output;
    judged toolkit = judge_child(FONTCONFIG_LEAK);
    EXPECT_EQ(0, toolkit.status) << toolkit.output;
    EXPECT_NE(std::string::npos, toolkit.output.find("1 leak(s) of 14592 byte(s) inside the toolkit"))
        << toolkit.output;
}

TEST(LeakCheck, OurLeaksFailTheRunAndTheToolkitsOwnDoNot)
{
    struct case_ {
        const char* name;
        std::string report;
        int expected;
    } cases[] = {
        {"no leak", "", 0},
        {"fontconfig under the toolkit", FONTCONFIG_LEAK, 0},
        {"the toolkit's string", TOOLKIT_STRING_LEAK, 0},
        {"ours in a handler", HANDLER_LEAK, 23},
        {"our GLib string", GLIB_STRING_LEAK, 23},
        {"cut stack", CUT_LEAK, 23},
        {"inside libcurl", CURL_LEAK, 23},
        {"the runtime's thread set-up", RUNTIME_THREAD_LEAK, 0},
        {"the runtime's frames, cut", RUNTIME_CUT_LEAK, 23},
        {"ours beside the runtime's", RUNTIME_THREAD_LEAK + HANDLER_LEAK, 23},
        {"ours among the toolkit's", std::string(FONTCONFIG_LEAK) + HANDLER_LEAK, 23},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        judged j = judge(c.report, 0);
        EXPECT_EQ(c.expected, j.status) << j.output;
        if (c.expected == 23)
            EXPECT_NE(std::string::npos, j.output.find("allocated by our code")) << j.output;
    }
    judged toolkit = judge(FONTCONFIG_LEAK, 0);
    EXPECT_NE(std::string::npos, toolkit.output.find("1 leak(s) of 14592 byte(s) inside the toolkit"))
        << toolkit.output;
}

TEST(LeakCheck, TheProgramsOwnFailureIsKept)
{
    EXPECT_EQ(1, judge(FONTCONFIG_LEAK, 1).status);
    EXPECT_EQ(3, judge(HANDLER_LEAK, 3).status);
    EXPECT_EQ(0, judge("", 0).status);
}
