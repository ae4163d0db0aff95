/*
 * Checks that vector__init brings a measuring state from arbitrary memory to its defaults and
 * takes over the preferences found in a settings object. Each test makes its own settings with
 * settings_file, writes what it needs and then builds a state with fresh_state. The order matters,
 * because a state reflects the settings as they are when it is made; a later change shows only in
 * a new state.
 */
#include "measure/engine/vector_init.h"

#include "core/util_config.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/fileconf.h>

namespace {

std::unique_ptr<vector> fresh_state(wxConfigBase* config)
{
    std::unique_ptr<vector> v(new vector);
    // Zeroed memory would hide a field that the set-up leaves out, while an untouched int reads
    // 1515870810 here. The memset requires the struct to stay free of members with constructors.
    memset(v.get(), 0x5a, sizeof *v); // whatever was there before
    vector__init(v.get(), config);
    return v;
}

std::unique_ptr<wxFileConfig> settings_file()
{
    const std::string path = kd_test_make_dir("vector_init") + "/settings.conf";
    return std::unique_ptr<wxFileConfig>(new wxFileConfig(
        "Kendavor", "Tollbrook LLC", wxString::FromUTF8(path.c_str()), wxEmptyString,
        wxCONFIG_USE_LOCAL_FILE));
}

} // namespace

TEST(MeasuringState, DefaultsWithoutSettings)
{
    std::unique_ptr<wxFileConfig> config = settings_file();
    std::unique_ptr<vector> v = fresh_state(config.get());
    // Index 0 is a valid choice, so -1 has to mark that nothing is selected.
    EXPECT_EQ(-1, v->current_phase);
    EXPECT_EQ(-1, v->current_group_index);
    EXPECT_EQ(-1, v->select_group_index);
    EXPECT_EQ(-1, v->library_list_selection[0]);
    EXPECT_EQ(-1, v->library_list_selection[1]);
    EXPECT_EQ(0, v->tmp_color.r);
    EXPECT_EQ(255, v->tmp_color.b);
    EXPECT_EQ(1, v->unit_system);
    EXPECT_EQ(0, v->grid_color.r);
    EXPECT_EQ(180, v->grid_color.g);
    EXPECT_EQ(30, v->grid_color.b);
    EXPECT_EQ(0, v->place_pt_zoom_action);
    EXPECT_EQ(nullptr, v->phase_stores);
    EXPECT_EQ(nullptr, v->select_pairs);
    EXPECT_EQ(0, v->select_count);
    EXPECT_EQ(0, v->measuring);
    EXPECT_EQ(0, v->tool);
}

TEST(MeasuringState, PreferencesFromTheSettings)
{
    std::unique_ptr<wxFileConfig> config = settings_file();
    util_wx_config_write_text(config.get(), "/UserPreferences/System_of_Measure", "Metric");
    util_wx_config_write_int(config.get(), "/UserPreferences/Grid_Color/R", 10);
    util_wx_config_write_int(config.get(), "/UserPreferences/Grid_Color/G", 20);
    util_wx_config_write_int(config.get(), "/UserPreferences/Grid_Color/B", 40);
    util_wx_config_write_int(config.get(), "/UserPreferences/Place_Pt_Zoom_Action", 5);
    std::unique_ptr<vector> v = fresh_state(config.get());
    EXPECT_EQ(2, v->unit_system);
    EXPECT_EQ(10, v->grid_color.r);
    EXPECT_EQ(20, v->grid_color.g);
    EXPECT_EQ(40, v->grid_color.b);
    EXPECT_EQ(5, v->place_pt_zoom_action);

    util_wx_config_write_text(config.get(), "/UserPreferences/System_of_Measure", "metric");
    // The temporary state lives until the end of the statement, long enough for its field to be
    // read.
    EXPECT_EQ(1, fresh_state(config.get())->unit_system); // only the exact word
}
