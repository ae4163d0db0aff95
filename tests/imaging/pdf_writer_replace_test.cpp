// The PDF writer replaces its target whole or not at all: a writer killed
// mid-write or stopped by a full disk leaves the old PDF as it was, and the
// temporary file and scratch folder a killed writer leaves behind are
// removed by the next writer, while those of a live writer are left alone.
#include "core/util_file_replace.h"
#include "core/util_file_stale.h"
#include "imaging/pdf_writer.h"
#include "imaging/scratch_folder.h"
#include "tests/imaging/file_size_limit.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Names in `folder` that start with `prefix`.
std::vector<std::string> entries_with_prefix(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// Sets the change time of `path` `seconds` into the past.
void age(const std::string& path, int seconds)
{
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(0, utimes(path.c_str(), times));
}

// Writes `pages` colour pages of 800 x 800 to `path`; close's result.
int write_pages(const std::string& path, int pages)
{
    std::vector<unsigned char> pixels((size_t)800 * 800 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (unsigned char)((i * 7919u) >> 3);
    pdf_writer* writer = pdf_writer_open(path.c_str(), (uint32_t)pages, "Kendavor", false);
    if (!writer)
        return 0;
    for (int p = 0; p < pages; ++p)
        pdf_writer_add_page(writer, pixels.data(), 800, 800, 24, false, 150, 0, nullptr);
    return pdf_writer_close(writer);
}

// Restores TMPDIR when the test ends.
struct temp_folder_setting {
    explicit temp_folder_setting(const std::string& folder)
    {
        const char* old = std::getenv("TMPDIR");
        had = old != nullptr;
        saved = old ? old : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~temp_folder_setting()
    {
        if (had)
            setenv("TMPDIR", saved.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    bool had;
    std::string saved;
};
}  // namespace

TEST(PdfWriterReplace, AKilledWriterLeavesTheOldPdfAndItsLeftoversAreRemovedLater)
{
    std::string folder = kd_test_make_dir("pdf_kill");
    std::string tmp = kd_test_make_dir("pdf_kill_tmp");
    temp_folder_setting setting(tmp);
    std::string target = folder + "/plans.pdf";
    ASSERT_EQ(1, write_pages(target, 1));
    const std::string old = kd_test_read_file(target);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(write_pages(target, 400) == 1 ? 0 : 1);
    // Killed once the new document is well under way.
    bool writing = false;
    for (int waited = 0; waited < 2000 && !writing; ++waited) {
        for (const std::string& temp : entries_with_prefix(folder, ".kd_replace_"))
            writing = writing || fs::file_size(temp) > 200000;
        if (!writing)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(writing);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(old, kd_test_read_file(target));

    // What the killed writer left: its temporary file and its scratch folder.
    std::vector<std::string> temps = entries_with_prefix(folder, ".kd_replace_");
    std::vector<std::string> scratch = entries_with_prefix(tmp, "kendavor-");
    ASSERT_EQ(1u, temps.size());
    ASSERT_EQ(1u, scratch.size());

    // A live writer's files are never taken, however old they look.
    util_replacement live;
    ASSERT_EQ(1, util_replace_open((folder + "/other.pdf").c_str(), 0666, &live));
    char live_folder[1024];
    ASSERT_EQ(1, scratch_folder_make(live_folder, sizeof live_folder));
    age(live.temp_path, 3600);
    age(live_folder, 3600);
    // Too young to be taken for stale: its maker may not have locked it yet.
    EXPECT_EQ(0, util_stale_remove_files(folder.c_str(), ".kd_replace_", UTIL_STALE_MIN_AGE));
    EXPECT_EQ(0, scratch_folder_remove_stale(tmp.c_str(), 60));

    // Once old enough, the next writer in those folders removes the leftovers.
    age(temps[0], 3600);
    age(scratch[0], 3600);
    ASSERT_EQ(1, write_pages(folder + "/next.pdf", 1));
    EXPECT_FALSE(fs::exists(temps[0]));
    EXPECT_FALSE(fs::exists(scratch[0]));
    EXPECT_TRUE(fs::exists(live.temp_path));
    EXPECT_TRUE(fs::exists(live_folder));
    EXPECT_EQ(0, util_replace_finish(&live, (folder + "/other.pdf").c_str(), 0));
    EXPECT_EQ(1, scratch_folder_remove(live_folder));
    EXPECT_EQ(old, kd_test_read_file(target));
}

TEST(PdfWriterReplace, AFullDiskFailsTheCloseAndLeavesTheOldPdf)
{
    std::string folder = kd_test_make_dir("pdf_full");
    std::string target = folder + "/plans.pdf";
    ASSERT_EQ(1, write_pages(target, 1));
    const std::string old = kd_test_read_file(target);
    {
        file_size_limit full(old.size() + 4096);
        EXPECT_EQ(0, write_pages(target, 3));
    }
    EXPECT_EQ(old, kd_test_read_file(target));
    EXPECT_TRUE(entries_with_prefix(folder, ".kd_replace_").empty());
}
