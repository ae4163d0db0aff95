// Paths by their bytes: a file name that is not UTF-8 survives a file
// dialog's text and opens as a stream, as a UTF-8 name does.
#include "core/wx/util_wx_file_stream.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <string>

TEST(PathBytes, NamesInAnyEncodingOpenAndComeBackWhole)
{
    const std::string folder = kd_test_make_dir("path_bytes") + "/";
    for (const char* name : {"caf\xe9.zad", "caf\xc3\xa9.zad", "plain.zad"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + name;
        {
            std::unique_ptr<wxFFileOutputStream> out = util_wx_write_stream(path.c_str());
            ASSERT_TRUE(out && out->IsOk());
            out->Write("archive", 7);
        }
        EXPECT_EQ("archive", kd_test_read_file(path));
        std::unique_ptr<wxFFileInputStream> in = util_wx_read_stream(path.c_str());
        ASSERT_TRUE(in && in->IsOk());
        char bytes[8] = "";
        in->Read(bytes, 7);
        EXPECT_STREQ("archive", bytes);
        // As a file dialog hands the name over: made with the toolkit's
        // file name conversion.
        const wxString shown(path.c_str(), *wxConvFileName);
        EXPECT_EQ(path, util_wx_path_bytes(shown));
    }
    EXPECT_EQ(nullptr, util_wx_read_stream((folder + "missing.zad").c_str()));
    EXPECT_EQ(nullptr, util_wx_write_stream((folder + "missing/x.zad").c_str()));
}
