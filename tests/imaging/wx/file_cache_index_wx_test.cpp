// The disk cache's index files are the toolkit's configuration-file format:
// the toolkit reads what the cache writes, and the cache reads what the
// toolkit writes.
#include "imaging/file_cache_index.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <memory>
#include <string>

namespace {

// These keys hold what a configuration file must escape or could misread: a leading space, quotes,
// backslashes, line breaks, a comment sign, a bracket and letters beyond ASCII. Key n - 1 here is
// entry n in both tests, so inserting a key shifts the numbers.
const char* const keys[] = {
    "http://h/kds/file.php?id=12&name=a%20b", " leading space", "\"quoted\"", "mid \"q\"",
    "back\\slash", "line\nbreak", "tab\tand\rreturn", "#hash", "[bracket]", "Ünïcödé.pdf",
};
const int key_count = sizeof keys / sizeof keys[0];

std::unique_ptr<wxFileConfig> open_config(const std::string& path)
{
    std::unique_ptr<wxFileConfig> config(new wxFileConfig(
        wxEmptyString, wxEmptyString, wxString::FromUTF8(path.c_str()), wxEmptyString,
        wxCONFIG_USE_LOCAL_FILE));
    // Read would otherwise expand environment variable references inside a value, so a stored name
    // could come back changed.
    config->SetExpandEnvVars(false);
    return config;
}

TEST(CacheIndexToolkitFormat, TheToolkitReadsOurIndex)
{
    file_cache_index index{1, {}};
    for (const char* key : keys)
        file_cache_index__add(&index, key, 1700000000123LL, 42);
    std::string path = kd_test_make_dir("index") + "/2024_03_20_index.txt";
    ASSERT_EQ(1, file_cache_index__write(path.c_str(), &index));

    std::unique_ptr<wxFileConfig> config = open_config(path);
    // Entries are numbered from 1, so ten keys leave 11 as the next free number; the default of 0
    // makes a missing value fail.
    EXPECT_EQ(key_count + 1, config->ReadLong("/Next_Index", 0));
    for (int n = 1; n <= key_count; n++) {
        SCOPED_TRACE(keys[n - 1]);
        wxString group = wxString::Format("/Entry/%d/", n);
        EXPECT_EQ(std::string(keys[n - 1]), config->Read(group + "URL").utf8_str().data());
        EXPECT_EQ("1700000000123", config->Read(group + "mtime"));
        EXPECT_EQ("42", config->Read(group + "mtime_checked"));
    }
}

TEST(CacheIndexToolkitFormat, WeReadTheToolkitsIndex)
{
    std::string path = kd_test_make_dir("index") + "/2024_03_19_index.txt";
    {
        // The config object lives only in this block, so it has been flushed and destroyed before
        // the cache reads the file.
        std::unique_ptr<wxFileConfig> config = open_config(path);
        config->Write("/Next_Index", (long)key_count + 1);
        for (int n = 1; n <= key_count; n++) {
            wxString group = wxString::Format("/Entry/%d/", n);
            config->Write(group + "URL", wxString::FromUTF8(keys[n - 1]));
            config->Write(group + "mtime", "-1");
            config->Write(group + "mtime_checked", wxString::Format("%lld", 1700000000LL + n));
        }
        // Removing the third key leaves a hole: nine entries remain, numbered 1, 2 and 4 to 10,
        // while the next index stays 11.
        config->DeleteGroup("/Entry/3");
        ASSERT_TRUE(config->Flush());
    }
    file_cache_index index;
    ASSERT_EQ(1, file_cache_index__read(path.c_str(), &index));
    EXPECT_EQ(key_count + 1, index.next_index);
    ASSERT_EQ((size_t)key_count - 1, index.entries.size());
    for (int n = 1; n <= key_count; n++) {
        SCOPED_TRACE(keys[n - 1]);
        file_cache_index_entry* entry = file_cache_index__find(&index, keys[n - 1]);
        if (n == 3) {
            EXPECT_EQ(nullptr, entry);
            continue;
        }
        ASSERT_NE(nullptr, entry);
        // The number comes from the group name, not from the position: the fourth key is still 4
        // although only two lower entries remain.
        EXPECT_EQ(n, entry->number);
        EXPECT_EQ(-1, entry->mtime);
        EXPECT_EQ(1700000000LL + n, entry->mtime_checked);
    }
}

}  // namespace
