// The old configuration-format parser against the toolkit's own reader of
// that format: the same values for the same text, and entries added to a
// group land under its one header line.
#include "projects/legacy_config.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <map>
#include <string>

namespace {

// Every entry of the toolkit's reading of `text`, keyed by its full path.
std::map<std::string, std::string> toolkit_values(const std::string& text)
{
    // The stream reads the bytes of `text` in place, so `text` has to outlive the parse on the
    // next line.
    wxMemoryInputStream stream(text.data(), text.size());
    // Bytes that are not valid UTF-8 fall back to CP1252, so the lone \xe9 and the pair \xc3\xa9
    // in the texts below both read as the same accented letter.
    wxFileConfig config(stream, wxConvAuto(wxFONTENCODING_CP1252));
    // The toolkit expands environment variables in values by default; off, a value comes back as
    // it is written.
    config.SetExpandEnvVars(false);
    std::map<std::string, std::string> values;
    // Groups still to be visited, as absolute paths. The visiting order does not matter, since the
    // map sorts the values.
    std::vector<wxString> groups = {"/"};
    while (!groups.empty()) {
        wxString group = groups.back();
        groups.pop_back();
        config.SetPath(group);
        wxString name;
        long index = 0;
        for (bool more = config.GetFirstEntry(name, index); more;
             more = config.GetNextEntry(name, index)) {
            wxString value;
            config.Read(name, &value);
            // The root adds no path of its own: Project there is keyed "/Project", not
            // "//Project", while Location in [Groups/0] becomes "/Groups/0/Location".
            std::string path = group == "/" ? "" : std::string(group.utf8_str());
            values[path + "/" + std::string(name.utf8_str())] = std::string(value.utf8_str());
        }
        // Subgroups are queued rather than entered at once, because changing the path here would
        // disturb the enumeration.
        for (bool more = config.GetFirstGroup(name, index); more;
             more = config.GetNextGroup(name, index))
            groups.push_back((group == "/" ? "" : group) + "/" + name);
    }
    return values;
}

TEST(LegacyConfig, ReadsAsTheToolkitDoes)
{
    const char* texts[] = {
        "Project=Town Hall\nNote = spaced \n",
        "[Volume_List]\n1_File_Name=plans\n2_File_Name=\n",
        "; comment\n# another\n[Groups/0]\nLocation=\"quoted \\\"a\\\" b\"\n",
        "[Groups/0]\nLocation=Level\\nTwo\\tTab\\\\Back\\qDropped\n",
        "[a]\r\nx=1\r\n[a/b/c]\r\ny=2\r\n",
        "no equals sign\n[broken\nkey=after a broken header\n",
        "[Items/0]\nDescription=B\xe9ton\n",
        "[Items/0]\nDescription=B\xc3\xa9ton\n",
        "\xef\xbb\xbfProject=with a byte-order mark\n",
        "k=first\nk=second\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A null path has to be accepted too; its result is replaced before anything is compared.
        legacy_config config = legacy_config_open(nullptr);
        std::string path = kd_test_make_dir("config") + "/old.txt";
        kd_test_write_file(path, text);
        config = legacy_config_open(path.c_str());
        std::map<std::string, std::string> ours(config.values.begin(), config.values.end());
        EXPECT_EQ(toolkit_values(text), ours);
    }
}

TEST(LegacyConfig, AddedEntriesJoinTheirGroup)
{
    std::string path = kd_test_make_dir("config") + "/plans_info.txt";
    // The last line has no newline, so the header of a group appended after it must still start on
    // a line of its own.
    kd_test_write_file(path, "Image_Count=2\n[Image_List]\n1_File_Name=a.tif\n[Other]\nx=1");
    legacy_config config = legacy_config_open(path.c_str());
    // A new entry goes directly under its header, so the second one added ends up above the first.
    // /New has no header yet and gets one at the end.
    legacy_config_add(config, "/Image_List", "1_Sheet_ID", "1");
    legacy_config_add(config, "/Image_List", "2_Sheet_ID", "2");
    legacy_config_add(config, "/New", "y", "3");
    ASSERT_EQ(1, legacy_config_save(config, path.c_str()));
    std::string text = kd_test_read_file(path);
    EXPECT_EQ("Image_Count=2\n[Image_List]\n2_Sheet_ID=2\n1_Sheet_ID=1\n1_File_Name=a.tif\n"
              "[Other]\nx=1\n[New]\ny=3\n",
              text);
    // Adding must update the values in memory as well as the text: both are compared after the
    // save, without reopening the file.
    std::map<std::string, std::string> ours(config.values.begin(), config.values.end());
    EXPECT_EQ(toolkit_values(text), ours);
}

} // namespace
