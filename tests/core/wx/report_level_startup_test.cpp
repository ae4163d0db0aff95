/*
 * Checks how the report level is chosen at startup from a stored setting and the time until which
 * the high level holds. Each case writes its own configuration file, runs the choice, then looks
 * at the level, the first log text and the setting left behind. The level is shared by the whole
 * process, so it is saved before the cases and put back after them.
 */
#include "core/report_log.h"
#include "core/util_config.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

TEST(ReportLevelAtStartup, FollowsTheDebugSetting)
{
    // The time is passed in, so expiry can be tested to the second: at `now` itself the high level
    // still holds, one second later it has ended.
    const long long now = 1800000000;
    struct {
        int setting; // -1: no setting stored
        long long high_until;
        int expected_level;
        int setting_after;
    } cases[] = {
        {-1, 0, REPORT_LEVEL_MEDIUM, -1},
        {0, 0, REPORT_LEVEL_NONE, 0},
        {1, 0, REPORT_LEVEL_MEDIUM, 1},
        {2, now + 60, REPORT_LEVEL_ALL, 2},
        {2, now, REPORT_LEVEL_ALL, 2},
        {2, now - 1, REPORT_LEVEL_MEDIUM, 1}, // expired: written back as medium
        {7, 0, REPORT_LEVEL_MEDIUM, 7},
    };
    int saved_level = report__get_level();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting);
        std::string folder = kd_test_make_dir("startup");
        std::string config_path = folder + "/k.conf";
        std::string log_path = folder + "/progress_log.txt";
        wxFileConfig config("Kendavor", "Tollbrook LLC", wxString::FromUTF8(config_path.c_str()),
                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        if (c.setting >= 0)
            util_wx_config_write_int(&config, "/DebugSettings/ReportSetting", c.setting);
        util_wx_config_write_int64(&config, "/DebugSettings/ReportHighUntil", c.high_until);

        report__choose_level_at_startup(&config, log_path.c_str(), now);
        EXPECT_EQ(c.expected_level, report__get_level());
        // Position 0 means the log begins with this text.
        EXPECT_EQ(0u, kd_test_read_file(log_path).find("report_level set to = "));
        long stored = -1;
        config.Read("/DebugSettings/ReportSetting", &stored, -1L);
        EXPECT_EQ(c.setting_after, stored);
    }
    report__set_level(saved_level, nullptr);
}
