// Plain-path copies of documents whose names the file-name cleaner would
// change.
#include "core/wx/util_wx_local_copy.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(LocalPathCopy, PlainPathIsUsedAsItIs)
{
    std::string dir = kd_test_make_dir("plain_doc");
    std::string doc = dir + "/plan-1.pdf";
    kd_test_write_file(doc, "%PDF-1.4 plain\n");
    // Starting at 7 shows that the flag is written even when no copy is made.
    uint8_t copied = 7;
    wxString used = util_wx_local_path_copy(nullptr, wxString::FromUTF8(doc.c_str()), &copied,
                                            wxString::FromUTF8((dir + "/").c_str()), "pdf");
    EXPECT_EQ(doc, std::string(used.utf8_str()));
    EXPECT_EQ(0, copied);
}

TEST(LocalPathCopy, AccentedOrOddNamesAreCopiedToAPrivateTemporaryFile)
{
    std::string dir = kd_test_make_dir("odd_doc");
    // The trailing slash matters: the function puts its "temp" file name directly after this text,
    // as the check on the start of the path shows.
    std::string temp = kd_test_make_dir("private_tmp") + "/";
    const char* names[] = {"Caf\xc3\xa9 plan.pdf", "R&D plan.pdf", "what?.pdf"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string doc = dir + "/" + name;
        // The name is part of the content, so a copy left from another round would not match.
        kd_test_write_file(doc, std::string("%PDF-1.4 ") + name);
        uint8_t copied = 0;
        wxString used = util_wx_local_path_copy(nullptr, wxString::FromUTF8(doc.c_str()),
                                                &copied, wxString::FromUTF8(temp.c_str()), "pdf");
        std::string path = std::string(used.utf8_str());
        ASSERT_EQ(1, copied);
        EXPECT_EQ(0u, path.find(temp + "temp"));
        EXPECT_EQ(".pdf", path.substr(path.size() - 4));
        EXPECT_EQ(std::string("%PDF-1.4 ") + name, kd_test_read_file(path));
        struct stat info;
        ASSERT_EQ(0, stat(path.c_str(), &info));
        // Only the owner may read or write the copy, whatever the mode of the document was.
        EXPECT_EQ(0600u, info.st_mode & 0777u);
        // The copy outlives the call, so the caller that gets a flag of 1 has a file to remove.
        unlink(path.c_str());
    }
}

TEST(LocalPathCopy, MissingDocumentOrNoTemporaryFolder)
{
    std::string dir = kd_test_make_dir("missing_doc");
    std::string doc = dir + "/Caf\xc3\xa9.pdf";
    uint8_t copied = 7;
    // With no document to copy, the path comes back unchanged and the flag is 0, just as for a
    // plain path; the caller learns of the missing file when opening it.
    wxString used = util_wx_local_path_copy(nullptr, wxString::FromUTF8(doc.c_str()), &copied,
                                            wxString::FromUTF8((dir + "/").c_str()), nullptr);
    EXPECT_EQ(doc, std::string(used.utf8_str()));
    EXPECT_EQ(0, copied);

    // Typographic dashes in the request, a plain hyphen on disk.
    kd_test_write_file(dir + "/A-1 plan.pdf", "x");
    used = util_wx_local_path_copy(nullptr, wxString::FromUTF8((dir + "/A\xe2\x80\x93" "1 plan.pdf").c_str()),
                                   &copied, wxString::FromUTF8((dir + "/").c_str()), "pdf");
    // The returned path names the file found on disk, not the one asked for. That name is already
    // plain, so no copy is needed.
    EXPECT_EQ(dir + "/A-1 plan.pdf", std::string(used.utf8_str()));
    EXPECT_EQ(0, copied);

    // Now the document exists and its accent calls for a copy, but the temporary folder is
    // missing. The empty path is the sign of failure, as the flag is 0 here and in the successful
    // cases without a copy.
    kd_test_write_file(doc, "x");
    used = util_wx_local_path_copy(nullptr, wxString::FromUTF8(doc.c_str()), &copied,
                                   wxString::FromUTF8((dir + "/no/such/").c_str()), "pdf");
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(0, copied);
}

} // namespace
