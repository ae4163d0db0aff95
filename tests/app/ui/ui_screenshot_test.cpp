// A contact sheet of the filled windows and of the toolbar at both sizes,
// written under the build folder (screenshots/ui_windows.png) for review.
#include "tests/app/ui/ui_host_fixture.h"

#include "XRC_resource/ui_manifest.h"
#include "app/toolbar_build.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <gtest/gtest.h>

#include <wx/toolbar.h>

namespace {

const std::string shots = std::string(KD_BUILD_DIR) + "/screenshots/ui";

// Saves what `window` shows, as the X server has it, as PNG.
bool capture(wxWindow* window, const std::string& path)
{
    window->Raise();
    window->Refresh();
    for (int i = 0; i < 15; i++) {
        wxYield();
        wxMilliSleep(20);
    }
    // The X window is found by a title of its own for the moment.
    wxTopLevelWindow* top_level = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    wxString title = top_level->GetTitle();
    std::string mark = "kdshot" + std::to_string((long)window->GetId());
    top_level->SetTitle(mark);
    for (int i = 0; i < 10; i++) {
        wxYield();
        wxMilliSleep(20);
    }
    std::string info = kd_test_run("xwininfo -name " + mark);
    top_level->SetTitle(title);
    size_t at = info.find("Window id: ");
    if (at == std::string::npos)
        return false;
    std::string id = info.substr(at + 11, info.find(' ', at + 11) - at - 11);
    wxRect rect = window->GetScreenRect();
    wxRect top = wxGetTopLevelParent(window)->GetScreenRect();
    std::string crop = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
                       std::to_string(rect.x - top.x) + "+" + std::to_string(rect.y - top.y);
    int code = -1;
    kd_test_run("import -window " + id + " -crop " + crop + " +repage '" + path + "'", &code);
    return code == 0;
}

} // namespace

TEST(UiScreenshot, ContactSheetOfTheFilledWindowsAndBothToolbars)
{
    ui_host_state& ui = ui_host();
    ASSERT_TRUE(ui.loaded) << ui.error;
    if (!kd_test_have_program("import") || !kd_test_have_program("montage"))
        GTEST_SKIP() << "ImageMagick's import and montage are not installed";
    kd_test_run("mkdir -p '" + shots + "' && rm -f '" + shots + "'/*.png");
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
        std::string path = shots + "/" + std::to_string(100 + n++) + "_" + w.name + ".png";
        EXPECT_TRUE(capture(window, path)) << w.name;
        window->Hide();
        files += " '" + path + "'";
    }
    // The main toolbar at 32 and at 48 pixels.
    for (int size : {0, 1}) {
        m_build_toolbar(ui.session.get(), ui.info.get(), nullptr, size, ui_host_window("DLG_BitmapHost"));
        ui.info->toolbar->Realize();
        ui.frame->Move(0, 0);
        ui.frame->Raise();
        std::string path = shots + "/" + std::to_string(100 + n++) + "_toolbar_" + (size ? "48" : "32") + ".png";
        EXPECT_TRUE(capture(ui.info->toolbar, path));
        files += " '" + path + "'";
    }
    m_build_toolbar(ui.session.get(), ui.info.get(), nullptr, 0, nullptr);
    int code = -1;
    kd_test_run("montage -font DejaVu-Sans -label '%t' -geometry +6+6 -tile 4x -background '#888'" + files + " '" +
                    std::string(KD_BUILD_DIR) + "/screenshots/ui_windows.png'",
                &code);
    EXPECT_EQ(0, code);
}
