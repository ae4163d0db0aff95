// The private HOME and XDG folders of a test run, and small file helpers.
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
// Empty until the environment is prepared, which is how the functions below tell whether there is
// a folder to make or remove.
std::string home_folder;
// Atomic, so that threads making folders at the same time get different numbers.
std::atomic<int> dir_counter{0};

// The marker the framework keeps while this run lasts (see
// scripts/whole-run) is this process's alone: a test program this one
// starts would take it over and remove it when it ends, hiding an early
// end of this one.
class premature_exit_marker_kept : public testing::Environment {
public:
    // GoogleTest has read the variable by the time it sets up environments, so its own marker
    // stays in use and only the child processes miss the variable.
    void SetUp() override { unsetenv("TEST_PREMATURE_EXIT_FILE"); }
};

// Registered while statics are initialised, before main() runs the tests. GoogleTest takes
// ownership and deletes the object.
testing::Environment* const premature_exit_marker_registered =
    testing::AddGlobalTestEnvironment(new premature_exit_marker_kept);
} // namespace

const std::string& kd_test_home()
{
    return home_folder;
}

void kd_test_prepare_environment()
{
    if (!home_folder.empty())
        return;
    // The system's temporary folder is looked up before TMPDIR is pointed into the new one below.
    // mkdtemp replaces the six X's in place, so `base` then holds the real name.
    std::string base = fs::temp_directory_path().string() + "/kendavor-test-XXXXXX";
    if (!mkdtemp(base.data())) {
        perror("mkdtemp");
        abort();
    }
    home_folder = base;
    const char* folders[][2] = {{"HOME", ""},
                                {"XDG_CONFIG_HOME", "/.config"},
                                {"XDG_DATA_HOME", "/.local/share"},
                                {"XDG_CACHE_HOME", "/.cache"},
                                {"TMPDIR", "/tmp"}};
    for (auto& folder : folders) {
        std::string path = home_folder + folder[1];
        fs::create_directories(path);
        setenv(folder[0], path.c_str(), 1);
    }
}

void kd_test_remove_environment()
{
    // With no folder made there is nothing to remove.
    if (home_folder.empty() || getenv("KD_KEEP_TEST_HOME"))
        return;
    std::error_code ignored;
    fs::remove_all(home_folder, ignored);
}

std::string kd_test_make_dir(const char* name_hint)
{
    // The counter is shared by all hints: "small_disk" on the third call gives work/small_disk-2.
    std::string path = home_folder + "/work/" + (name_hint ? name_hint : "dir") + "-" +
                       std::to_string(dir_counter++);
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string kd_test_read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool kd_test_write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

std::string kd_test_run(const std::string& command_line, int* exit_code)
{
    std::string output;
    FILE* pipe = popen(command_line.c_str(), "r");
    if (!pipe) {
        if (exit_code)
            *exit_code = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose waits for the shell to end, so the output has to be read to its end first.
    int status = pclose(pipe);
    // A shell ended by a signal has no exit status and is reported as -1, like a pipe that could
    // not be opened.
    if (exit_code)
        *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool kd_test_have_program(const char* program)
{
    int code = 0;
    // `command -v` is the shell's own lookup: the program is not run, and only the exit status
    // counts.
    kd_test_run(std::string("command -v ") + program + " >/dev/null 2>&1", &code);
    return code == 0;
}

namespace {

// Runs the current test again in a child process of this test program,
// with `before` put in front of its command line, and reports the child's
// failures as the current test's own.
void run_current_test_in_child(const std::string& before)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    char self[4096];
    // readlink adds no ending zero, so one byte of the buffer is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "the test program's path is unknown";
        return;
    }
    self[length] = '\0';
    int exit_code = -1;
    const std::string output =
        kd_test_run(before + "'" + std::string(self) + "' --gtest_filter='" + name + "' 2>&1",
                    &exit_code);
    EXPECT_EQ(0, exit_code) << output;
    // The exit status is also 0 when the filter matches no test or the child skips it, so the
    // child must say that one test passed.
    EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

} // namespace

bool kd_test_on_own_display()
{
    // The variable has to be set in the child, or the child would start a child of its own in
    // turn.
    if (getenv("KD_WINDOW_TEST_OWN_DISPLAY"))
        return false;
    run_current_test_in_child("'" KD_SOURCE_DIR "/scripts/own-display' ");
    return true;
}

bool kd_test_in_own_process()
{
    if (getenv("KD_TEST_OWN_PROCESS"))
        return false;
    // Set in front of the command, the variable reaches the child alone; later tests in this
    // process still see it unset.
    run_current_test_in_child("KD_TEST_OWN_PROCESS=1 ");
    return true;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces the sanitizers by macros and Clang by __has_feature, which is tested in an #if of
// its own because other compilers cannot parse it.
#define KD_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KD_SANITIZED_BUILD 1
#endif
#endif

bool kd_test_with_failing_allocation(size_t bytes)
{
    if (getenv("KD_ALLOC_FAULT_BYTES"))
        return false;
#ifdef KD_SANITIZED_BUILD
    (void)bytes;
    // GTEST_SKIP returns from the function it stands in without a value, which a bool function
    // cannot do; the lambda takes that return.
    [] { GTEST_SKIP() << "the sanitizers' runtime cannot follow a preloaded allocator"; }();
#else
    // The shell sets both variables for the test program only and is not preloaded itself. For 64
    // bytes the prefix ends in "KD_ALLOC_FAULT_BYTES=64 ", with the space that parts it from the
    // program's path.
    run_current_test_in_child("LD_PRELOAD='" KD_ALLOC_FAULT_PRELOAD "' KD_ALLOC_FAULT_BYTES=" +
                              std::to_string(bytes) + " ");
#endif
    return true;
}
