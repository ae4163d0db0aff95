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

    std::string last_message()
    {
        auto& boxes = bridge_recorder_message_boxes();
        return boxes.empty() ? "" : boxes.back().message;
    }

    // A script standing in for the engine: records its arguments and its
    // OMP_THREAD_LIMIT in folder/argv.txt, then runs `then`. English data is
    // put in place so that no language look-up runs it.
    void fake_engine(const std::string& then)
    {
        std::string path = script("fake_tesseract",
                                  "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" + folder +
                                      "/argv.txt'\necho \"$OMP_THREAD_LIMIT\" > '" + folder +
                                      "/omp.txt'\n" + then);
        util_strncpy(session->tesseract_path, path.c_str(), sizeof session->tesseract_path);
        std::filesystem::create_directories(cache + "tessdata");
        kd_test_write_file(cache + "tessdata/eng.traineddata", "stand-in data");
    }

    // Shell lines that write a TSV with one word per listed image.
    static std::string write_tsv()
    {
        return "n=$(wc -l < \"${11}\")\n"
               "printf 'level\\tpage_num\\tblock_num\\tpar_num\\tline_num\\tword_num\\tleft\\ttop"
               "\\twidth\\theight\\tconf\\ttext\\n' > \"${12}.tsv\"\n"
               "i=1; while [ $i -le $n ]; do\n"
               "printf '1\\t%d\\t0\\t0\\t0\\t0\\t0\\t0\\t9\\t9\\t-1\\t\\n' $i >> \"${12}.tsv\"\n"
               "printf '5\\t%d\\t1\\t1\\t1\\t1\\t0\\t0\\t9\\t9\\t%d\\tW%d\\n' $i $((90 - i)) $i >> "
               "\"${12}.tsv\"\n"
               "i=$((i+1)); done\n";
    }
};
