// A contact sheet of the filled windows and of the toolbar at both sizes,
// written under the build folder (screenshots/ui_windows.png) for review.
#include "tests/app/ui/ui_host_fixture.h"

#include "XRC_resource/ui_manifest.h"
#include "app/toolbar_build.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <gtest/gtest.h>

#include <wx/toolbar.h>

namespace {

const std::string shots = std::string(KD_BUILD_DIR) + "/screenshots/ui";

// Saves what `window` shows, as the X server has it, as PNG under the
// screenshots' "ui" folder; the picture must show something.
std::string capture(wxWindow* window, const std::string& name)
{
    kd_screenshot_window(window, "ui/" + name);
    return shots + "/" + name;
}

} // namespace

TEST(UiScreenshot, ContactSheetOfTheFilledWindowsAndBothToolbars)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    if (!kd_test_have_program("montage"))
        GTEST_SKIP() << "ImageMagick's montage is not installed";
    std::string files;
    int n = 0;
    for (int i = 0; i < ui_window_count; i++) {
        const ui_window_entry& w = ui_windows[i];
        if (w.shell || strcmp(w.load, "KendavorDialog") != 0 && strcmp(w.load, "KendavorModeless") != 0)
            continue;
        wxWindow* window = ui_host_window(w.name);
        if (!window || strcmp(w.name, "DLG_BitmapHost") == 0)
            continue;
        window->Fit();
        window->Move(0, 0);
        window->Show();
        std::string path = capture(window, std::to_string(100 + n++) + "_" + w.name + ".png");
        window->Hide();
        files += " '" + path + "'";
    }
    // The main toolbar at 32 and at 48 pixels.
    for (int size : {0, 1}) {
        m_build_toolbar(ui.session.get(), ui.info.get(), nullptr, size, ui_host_window("DLG_BitmapHost"));
        ui.info->toolbar->Realize();
        ui.frame->Move(0, 0);
        ui.frame->Raise();
        std::string path = capture(ui.info->toolbar, std::to_string(100 + n++) + "_toolbar_" +
                                                         (size ? "48" : "32") + ".png");
        files += " '" + path + "'";
    }
    m_build_toolbar(ui.session.get(), ui.info.get(), nullptr, 0, nullptr);
    int code = -1;
    kd_test_run("montage -font DejaVu-Sans -label '%t' -geometry +6+6 -tile 4x -background '#888'" + files + " '" +
                    std::string(KD_BUILD_DIR) + "/screenshots/ui_windows.png'",
                &code);
    EXPECT_EQ(0, code);
}
