// What the Auto-Type tests share: a session whose cache folder is private,
// the real OCR engine (or a script standing in for it), region images
// drawn by ImageMagick at test time, and a configuration for the engine's
// settings.
#pragma once

#include "tests/ui/documents/documents_fixture.h"

#include <wx/fileconf.h>
#include <wx/image.h>

#include <filesystem>
#include <string>

struct autotype_fixture : documents_fixture {
    std::string cache;
    std::unique_ptr<wxFileConfig> config;

    void SetUp() override
    {
        documents_fixture::SetUp();
        set_cache(folder + "/cache/");
        util_strncpy(session->tesseract_path, "/usr/bin/tesseract",
                     sizeof session->tesseract_path);
        config.reset(new wxFileConfig("t", "t", folder + "/t.conf", "", wxCONFIG_USE_LOCAL_FILE));
        session->config = config.get();
    }

    void TearDown() override
    {
        session->config = nullptr;
        documents_fixture::TearDown();
    }

    void set_cache(const std::string& path)
    {
        cache = path;
        std::filesystem::create_directories(cache);
        util_strncpy(session->cache_path, cache.c_str(), sizeof session->cache_path);
    }

    // `text` drawn black on white by ImageMagick (DejaVu Sans, 48 points,
    // thresholded to black and white), turned clockwise by `degrees`.
    wxImage label(const std::string& text, int degrees = 0)
    {
        std::string path = folder + "/label.png";
        int exit_code = -1;
        kd_test_run("convert -font DejaVu-Sans -pointsize 48 label:'" + text +
                        "' -threshold 50% -rotate " + std::to_string(degrees) + " -type TrueColor '" +
                        path + "'",
                    &exit_code);
        EXPECT_EQ(0, exit_code);
        wxImage image;
        EXPECT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG));
        return image;
    }

    wxImage blank(int width, int height)
    {
        wxImage image(width, height, false);
        image.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
        return image;
    }
};
