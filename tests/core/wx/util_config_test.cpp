/*
 * Checks the typed readers and writers laid over the toolkit's configuration object. A test
 * usually writes through a helper, calls reopen so that the value has to pass through the file,
 * and reads it back. Readers store into a variable of the caller, and the tests give it a known
 * value first, which tells a stored value, the fallback and an untouched variable apart. The
 * answer to unusable text differs by type: the int reader takes the fallback, while the 64-bit
 * reader leaves the variable alone.
 */
#include "core/util_config.h"

#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <wx/fileconf.h>

namespace {

// A configuration file of its own for each test, so values never leak
// between tests.
class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        path = kd_test_make_dir("config") + "/settings.conf";
        config = new wxFileConfig("Kendavor", "Tollbrook LLC", wxString::FromUTF8(path.c_str()),
                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }
    void TearDown() override { delete config; }

    // Writes the file and opens it afresh, as the next run would.
    void reopen()
    {
        // The flush must come before the delete and the new object after it, so that the values
        // are read from the file and not from memory.
        util_wx_config_flush(config);
        delete config;
        config = new wxFileConfig("Kendavor", "Tollbrook LLC", wxString::FromUTF8(path.c_str()),
                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }

    std::string path;
    // Owned by the fixture and replaced by reopen, so a test must not keep a copy of this pointer
    // across that call.
    wxFileConfig* config = nullptr;
};

} // namespace

TEST_F(Settings, NullObjectChangesNothing)
{
    int i = 7;
    unsigned char b = 1;
    double d = 2.5;
    long long l = 9;
    char text[8] = "keep";
    rgb_color c = {1, 2, 3};
    rgb_color fallback = {9, 9, 9};
    // Each fallback differs from the starting value, so a reader that applied it without an object
    // would be noticed below.
    util_wx_config_read_int(nullptr, "/A", &i, 3);
    util_wx_config_read_bool(nullptr, "/A", &b, 0);
    util_wx_config_read_double(nullptr, "/A", &d, 1.0);
    util_wx_config_read_int64(nullptr, "/A", &l, 1);
    util_wx_config_read_text(nullptr, "/A", text, sizeof text, "x");
    util_wx_config_read_colour(nullptr, "/A", &c, &fallback);
    util_wx_config_write_int(nullptr, "/A", 1);
    util_wx_config_flush(nullptr);
    EXPECT_EQ(7, i);
    EXPECT_EQ(1, b);
    EXPECT_EQ(2.5, d);
    EXPECT_EQ(9, l);
    EXPECT_STREQ("keep", text);
    EXPECT_EQ(1, c.r);
}

TEST_F(Settings, IntegersBooleansAndDoubles)
{
    int i = 0;
    util_wx_config_read_int(config, "/UserPreferences/Tool", &i, 4);
    EXPECT_EQ(4, i);
    util_wx_config_write_int(config, "/UserPreferences/Tool", -12);
    config->Write("/UserPreferences/Letters", "abc");
    config->Write("/UserPreferences/Flag", 1L);
    reopen();
    util_wx_config_read_int(config, "/UserPreferences/Tool", &i, 4);
    EXPECT_EQ(-12, i);
    // Stored text that is no number counts as missing for this reader, so the fallback 4 replaces
    // the -12 read before.
    util_wx_config_read_int(config, "/UserPreferences/Letters", &i, 4);
    EXPECT_EQ(4, i);
    // A number an int cannot hold (a hand-edited file, another program's
    // value) is no reading: cut to 32 bits it would come back as another
    // number altogether.
    const struct {
        const char* stored;
        int expected;
    } wide[] = {
        {"4294967297", 4},           // 2^32 + 1: 1 when cut
        {"-2147483649", 4},          // INT_MIN - 1: INT_MAX when cut
        {"2147483647", 2147483647},  // INT_MAX itself fits
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& row : wide) {
        SCOPED_TRACE(row.stored);
        config->Write("/UserPreferences/Wide", wxString(row.stored));
        // Set back to 0 so that a 4 can only come from this read and not from the row before.
        i = 0;
        util_wx_config_read_int(config, "/UserPreferences/Wide", &i, 4);
        EXPECT_EQ(row.expected, i);
    }
    unsigned char flag = 0;
    util_wx_config_read_bool(config, "/UserPreferences/Flag", &flag, 0);
    EXPECT_EQ(1, flag);
    util_wx_config_read_bool(config, "/UserPreferences/Missing", &flag, 0);
    EXPECT_EQ(0, flag);

    // Doubles are stored with six significant digits, so 0.123456789 comes back as 0.123457. Code
    // that needs the exact value cannot rely on this pair.
    util_wx_config_write_double(config, "/UserPreferences/Zoom", 0.123456789);
    reopen();
    double d = 0;
    util_wx_config_read_double(config, "/UserPreferences/Zoom", &d, 1.0);
    EXPECT_DOUBLE_EQ(0.123457, d);
}

TEST_F(Settings, DoublesIgnoreADecimalCommaLocale)
{
    const char* saved = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text it returned.
    std::string saved_locale = saved ? saved : "C";
    // The first locale that exists is now in force, and the second is tried only if the first is
    // absent. If both fail nothing has changed, so the skip has nothing to restore.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    util_wx_config_write_double(config, "/UserPreferences/Half", 0.5);
    reopen();
    wxString stored;
    config->Read("/UserPreferences/Half", &stored);
    double d = 0;
    util_wx_config_read_double(config, "/UserPreferences/Half", &d, 1.0);
    // The locale belongs to the whole process, so it is restored before the checks and later tests
    // see the old one.
    setlocale(LC_NUMERIC, saved_locale.c_str());
    EXPECT_EQ("0.5", stored);
    EXPECT_EQ(0.5, d);
}

TEST_F(Settings, Texts)
{
    char buffer[8] = "before";
    // With no value stored and no fallback, the buffer keeps what it had; the next call shows the
    // fallback filling it.
    util_wx_config_read_text(config, "/UserPreferences/Name", buffer, sizeof buffer, nullptr);
    EXPECT_STREQ("before", buffer);
    util_wx_config_read_text(config, "/UserPreferences/Name", buffer, sizeof buffer, "dflt");
    EXPECT_STREQ("dflt", buffer);
    util_wx_config_write_text(config, "/UserPreferences/Name", "a long stored text");
    util_wx_config_write_text(config, "/UserPreferences/Empty", nullptr);
    util_wx_config_write_text(config, "/UserPreferences/Utf8", "Zürich");
    reopen();
    util_wx_config_read_text(config, "/UserPreferences/Name", buffer, sizeof buffer, nullptr);
    // The buffer of 8 holds 7 characters and the closing zero, so the stored text is cut after "a
    // long ".
    EXPECT_STREQ("a long ", buffer);
    // A null text was stored as an empty one, which counts as present: the result is empty and not
    // the fallback "x".
    util_wx_config_read_text(config, "/UserPreferences/Empty", buffer, sizeof buffer, "x");
    EXPECT_STREQ("", buffer);
    char wide[16];
    util_wx_config_read_text(config, "/UserPreferences/Utf8", wide, sizeof wide, nullptr);
    EXPECT_STREQ("Zürich", wide);
}

TEST_F(Settings, StoredTextsComeBackWithoutEnvironmentExpansion)
{
    // The toolkit expands "$NAME" in texts it reads unless told not to; a
    // stored name or path holding a "$" must still read back as written.
    setenv("KD_TEST_EXPANDED", "changed", 1);
    setenv("KD_TEST_NUMBER", "12", 1);
    // The test proves something only while the toolkit does expand, so this is required before
    // going on.
    ASSERT_TRUE(config->IsExpandingEnvVars());
    const char* stored = "$KD_TEST_EXPANDED/plans ${KD_TEST_EXPANDED}";
    util_wx_config_write_text(config, "/UserPreferences/Folder", stored);
    util_wx_config_write_text(config, "/DebugSettings/Until", "$KD_TEST_NUMBER");
    reopen();
    char buffer[64] = "";
    util_wx_config_read_text(config, "/UserPreferences/Folder", buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(stored, buffer);
    // The text is read once without and once with a fallback, so both ways through the reader are
    // checked for expansion.
    util_wx_config_read_text(config, "/UserPreferences/Folder", buffer, sizeof buffer, "x");
    EXPECT_STREQ(stored, buffer);
    // Expansion would turn the stored text into 12. Unexpanded it starts with "$" and is no
    // number, so the variable keeps 42 and the fallback 0 is not used either.
    long long value = 42;
    util_wx_config_read_int64(config, "/DebugSettings/Until", &value, 0);
    EXPECT_EQ(42, value);
    // Other readers of the object keep the toolkit's setting.
    EXPECT_TRUE(config->IsExpandingEnvVars());
    unsetenv("KD_TEST_EXPANDED");
    unsetenv("KD_TEST_NUMBER");
}

TEST_F(Settings, SixtyFourBitIntegers)
{
    // The lowest value is written as a subtraction because its digits without the sign do not fit
    // in a long long.
    for (long long value : {0LL, -1LL, 9223372036854775807LL, -9223372036854775807LL - 1,
                            1767225600LL}) {
        util_wx_config_write_int64(config, "/DebugSettings/ReportHighUntil", value);
        reopen();
        long long read = 42;
        util_wx_config_read_int64(config, "/DebugSettings/ReportHighUntil", &read, 0);
        EXPECT_EQ(value, read);
    }
    // Leading spaces are skipped and digits are read up to the first other character, so "123abc"
    // gives 123. Text without a leading number, or a number out of range, leaves 42 in place; the
    // fallback 5 is for a missing key.
    struct {
        const char* stored;
        long long expected; // starting from 42
    } cases[] = {{"abc", 42}, {"", 42}, {"123abc", 123}, {"  -17", -17},
                 {"99999999999999999999", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        config->Write("/X/Y", c.stored);
        long long read = 42;
        util_wx_config_read_int64(config, "/X/Y", &read, 5);
        EXPECT_EQ(c.expected, read);
    }
    long long read = 42;
    util_wx_config_read_int64(config, "/X/Missing", &read, 5);
    EXPECT_EQ(5, read);
}

TEST_F(Settings, Colours)
{
    rgb_color orange = {255, 128, 0};
    util_wx_config_write_colour(config, "/UserPreferences/Colour", &orange);
    reopen();
    wxString stored;
    config->Read("/UserPreferences/Colour", &stored);
    EXPECT_EQ("rgb(255, 128, 0)", stored);
    rgb_color read = {1, 1, 1};
    util_wx_config_read_colour(config, "/UserPreferences/Colour", &read, nullptr);
    EXPECT_EQ(255, read.r);
    EXPECT_EQ(128, read.g);
    EXPECT_EQ(0, read.b);

    rgb_color fallback = {9, 8, 7};
    config->Write("/UserPreferences/Empty", "");
    // An empty stored text reads as black even though a fallback is given.
    util_wx_config_read_colour(config, "/UserPreferences/Empty", &read, &fallback);
    EXPECT_EQ(0, read.r + read.g + read.b);

    config->Write("/UserPreferences/Bad", "not a colour at all");
    // The variable is reset so that an unreadable colour without a fallback can be seen to leave
    // it alone; with a fallback, the same text gives the fallback.
    read = {1, 2, 3};
    util_wx_config_read_colour(config, "/UserPreferences/Bad", &read, nullptr);
    EXPECT_EQ(1, read.r);
    util_wx_config_read_colour(config, "/UserPreferences/Bad", &read, &fallback);
    EXPECT_EQ(9, read.r);
    util_wx_config_read_colour(config, "/UserPreferences/Missing", &read, &fallback);
    EXPECT_EQ(8, read.g);
}

TEST_F(Settings, OnceADay)
{
    // The first call for a name answers 1 and records the day, so the next answers 0. Each name
    // has its own mark, which is why the other name still gets 1.
    EXPECT_EQ(1, util_wx_first_time_today(config, "Clean_File_Cache"));
    EXPECT_EQ(0, util_wx_first_time_today(config, "Clean_File_Cache"));
    EXPECT_EQ(1, util_wx_first_time_today(config, "Notify_About_Bulk_Archive"));
    // Yesterday's mark counts as a new day.
    config->Write("/Daily_Message/Clean_File_Cache", "01/01/00");
    EXPECT_EQ(1, util_wx_first_time_today(config, "Clean_File_Cache"));
    // The call before replaced the old date with today's, so the name is used up again.
    EXPECT_EQ(0, util_wx_first_time_today(config, "Clean_File_Cache"));
}
