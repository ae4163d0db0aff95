// Default programs from association files and launcher entries laid out in
// a private XDG tree, and the look-ups built on them.
#include "core/platform_doc_types.h"
#include "core/platform_registry.h"
#include "core/platform_xdg.h"

#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "tests/core/xdg_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The list for PDF starts with an entry that has no file, so the look-up must go on to the next
// name after the semicolon.
TEST_F(XdgTree, MimeappsListNamesTheEntryAndItsExecLine)
{
    add_entry("viewer.desktop", "[Desktop Entry]\nName=Viewer\nExec=viewer --open %U\n");
    // The first Exec line belongs to an action group and must be passed over. The right one has
    // spaces around its equals sign, which do not end up in the command.
    add_entry("sheets.desktop",
              "[Desktop Action New]\nExec=wrong\n[Desktop Entry]\nExec = sheets %f\n");
    set_defaults("[Default Applications]\napplication/pdf=missing.desktop;viewer.desktop;\n"
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=sheets.desktop\n");
    char command[256];
    ASSERT_EQ(1, platform_xdg_default_command("application/pdf", command, sizeof command));
    EXPECT_STREQ("viewer --open %U", command);
    ASSERT_EQ(1, platform_find_acrobat(command, sizeof command));
    EXPECT_STREQ("viewer --open %U", command);
    // The extension is turned into its MIME type first, and that type finds sheets.desktop. The
    // dot and the letter case make no difference: ".xlsx" and "XLSX" give the same command.
    ASSERT_EQ(1, platform_handler_command(nullptr, ".xlsx", command, sizeof command));
    EXPECT_STREQ("sheets %f", command);
    ASSERT_EQ(1, platform_handler_command(nullptr, "XLSX", command, sizeof command));
    EXPECT_STREQ("sheets %f", command);
}

// Both lists name a program for text/csv, and the user's a.desktop is taken. No list names
// image/png, so that answer comes from the cache.
TEST_F(XdgTree, UserListWinsAndCacheIsTheLastResort)
{
    add_entry("a.desktop", "[Desktop Entry]\nExec=program-a %f\n");
    add_entry("b.desktop", "[Desktop Entry]\nExec=program-b %f\n");
    add_system_list("[Default Applications]\ntext/csv=b.desktop\n");
    set_defaults("[Default Applications]\ntext/csv=a.desktop\n");
    add_cache("[MIME Cache]\nimage/png=b.desktop;\n");
    char command[256];
    ASSERT_EQ(1, platform_xdg_default_command("text/csv", command, sizeof command));
    EXPECT_STREQ("program-a %f", command);
    ASSERT_EQ(1, platform_xdg_default_command("image/png", command, sizeof command));
    EXPECT_STREQ("program-b %f", command);
}

TEST_F(XdgTree, NothingSetUpMeansNotFound)
{
    // This entry can be found but has no Exec line, which counts as not found.
    add_entry("noexec.desktop", "[Desktop Entry]\nName=No exec\n");
    set_defaults("[Default Applications]\napplication/pdf=noexec.desktop\n"
                 "text/plain=../../escape.desktop\n");
    // The two look-ups treat the buffer differently when they fail: platform_find_acrobat leaves
    // the old text in place, while platform_handler_command empties it. A caller of the second
    // cannot keep a default in the buffer.
    char command[256] = "untouched";
    EXPECT_EQ(0, platform_find_acrobat(command, sizeof command));
    EXPECT_STREQ("untouched", command);
    EXPECT_EQ(0, platform_handler_command(nullptr, ".txt", command, sizeof command));
    EXPECT_STREQ("", command);
    EXPECT_EQ(0, platform_handler_command(nullptr, ".docx", command, sizeof command));
}

TEST_F(XdgTree, ProgramsAndLauncherEntriesAreNoDocumentTypes)
{
    // A handler set up for scripts or launcher entries is never used.
    add_entry("run.desktop", "[Desktop Entry]\nExec=sh %f\n");
    set_defaults("[Default Applications]\napplication/x-shellscript=run.desktop\n"
                 "application/x-desktop=run.desktop\napplication/x-executable=run.desktop\n");
    // An extension without a document type stops the look-up before any association is read, so
    // run.desktop stays out of reach although the list names it.
    const char* refused[] = {".sh", ".desktop", ".exe", ".py", "", ".jar", ".bat"};
    for (const char* extension : refused) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(nullptr, platform_doc_mime_type(extension));
        char command[256];
        EXPECT_EQ(0, platform_handler_command(nullptr, extension, command, sizeof command));
    }
    EXPECT_STREQ("application/pdf", platform_doc_mime_type(".PDF"));
    EXPECT_STREQ("image/tiff", platform_doc_mime_type("tif"));
}

TEST_F(XdgTree, AFailedHandlerLookUpSendsAProblemReport)
{
    // No server origin: the report is logged and remembered for the next
    // start, which sends the log.
    std::unique_ptr<session_info, decltype(&free)> session(
        (session_info*)calloc(1, sizeof(session_info)), &free);
    std::string log = kd_test_make_dir("handler_report") + "/progress_log.txt";
    // The session holds a bare pointer into this string. The string is destroyed before the
    // session, which does no harm because the deleter is plain free and does not look at the
    // fields.
    session->log_path = &log[0];
    char command[256] = "untouched";
    EXPECT_EQ(0, platform_handler_command(session.get(), ".xlsx", command, sizeof command));
    EXPECT_STREQ("", command);
    std::string message;
    ASSERT_TRUE(report__issue_reported(&message));
    EXPECT_EQ("Get Handler command failing. platform:1145", message);
    EXPECT_NE(std::string::npos,
              kd_test_read_file(log).find("\nGet Handler command failing. platform:1145\n"));
}

// Removing a class that is not there must be harmless: the answer is 0 before and after.
TEST(PlatformRegistry, NoOwnPdfClassHere)
{
    EXPECT_EQ(1, platform_is_64bit());
    EXPECT_EQ(0, platform_pdf_class_present());
    platform_remove_pdf_class();
    EXPECT_EQ(0, platform_pdf_class_present());
}

} // namespace
