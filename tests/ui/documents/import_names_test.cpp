// The rules of an import that need no window: the names of PDF pages, the
// order of picked files, sheet and specification volume names, and
// unpacking archives (hostile names, nesting, a size limit) into a folder.
#include "core/records/pdf_page_info.h"
#include "core/util_string.h"
#include "tests/support/test_env.h"
#include "ui/documents/import_file.h"
#include "ui/documents/spec_rules.h"
#include "ui/documents/volume_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

// Names one page through volume_import_name_pages and returns UTF-8 text. A single record is
// passed even where `count` is 3, so the naming must take the title from this one page and never
// step on to a neighbour.
std::string page_name(int count, int index, const char* title, bool several, const char* source)
{
    pdf_page_info page = {};
    util_strncpy(page.title, title, sizeof page.title);
    return volume_import_name_pages(count, index, &page, several, source).utf8_string();
}

// Makes a Python string literal: a backslash or single quote gets a backslash before it, so a'b
// becomes 'a\'b'. Other bytes pass unchanged, so a line break in a name would end the literal
// early.
std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'')
            q += '\\';
        q += c;
    }
    return q + "'";
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string h;
    // The loop variable must be unsigned: a plain char of 0x80 or more could be negative, and the
    // shift would then index before `digits`. The byte 0x4b gives "4" and then "b".
    for (unsigned char c : bytes) {
        h += digits[c >> 4];
        h += digits[c & 15];
    }
    return h;
}

// Writes an archive of (name, bytes) entries, in this order, with the
// names stored exactly as given (Python's zip writer keeps them raw).
void write_zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
    // Contents travel as hex so that NUL bytes and binary data survive inside the script's text.
    for (const auto& e : entries)
        script += "z.writestr(" + quoted(e.first) + ",bytes.fromhex('" + hex(e.second) + "'))\n";
    script += "z.close()\n";
    std::string file = path + ".py";
    kd_test_write_file(file, script);
    // Starts as a failure, so a run that never sets the code cannot pass for a success.
    int code = -1;
    std::string out = kd_test_run("python3 '" + file + "' '" + path + "' 2>&1", &code);
    // ASSERT_EQ needs a function returning void and leaves only this helper; the calling test
    // carries on after it.
    ASSERT_EQ(0, code) << out;
}

} // namespace

TEST(ImportNames, PdfPageNames)
{
    const std::string long_title(250, 'x');
    // A one-page file takes its stem even over the title "Cover". In longer files only the first
    // page may get the stem added, and later untitled pages get index + 1 as their number.
    // Typographic dashes become hyphens and a leading "- " is dropped. The split literals keep the
    // digits of "101" out of the hex escape before them.
    struct {
        int count, index;
        const char* title;
        bool several;
        const char* source;
        std::string expected;
    } rows[] = {
        {1, 0, "Cover", false, "Site Plan.PDF", "Site Plan"},          // one page: the file's stem
        {1, 0, "", false, "scan.tif.pdf", "scan.tif"},
        {3, 0, "", false, "Set.pdf", "Page 1, Set"},
        {3, 1, "", false, "Set.pdf", "Page 2"},
        {3, 2, "Page 3", false, "Set.pdf", "Page 3"},                  // the generic title stays
        {3, 0, "Page 1", false, "Set.pdf", "Page 1"},
        {3, 0, "Page 1", true, "Set.pdf", "Page 1, Set"},               // several files: named by file
        {3, 1, "Page 2", true, "Set.pdf", "Page 2"},
        {2, 1, "- A\xe2\x80\x93" "101 \xe2\x80\x94 Plan", false, "x.pdf", "A-101 - Plan"},
        {2, 1, long_title.c_str(), false, "x.pdf", std::string(200, 'x')},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.title);
        EXPECT_EQ(r.expected, page_name(r.count, r.index, r.title, r.several, r.source));
    }
}

TEST(ImportNames, PickedFilesSortNaturallyAndSheetNamesAreCleaned)
{
    // Plain byte order would put "10" before "9" and "Sheet 10" before "Sheet 2"; the expected
    // order compares runs of digits by their value.
    std::vector<std::string> paths{"/p/10.pdf", "/p/9.pdf", "/p/1.PDF", "/p/Sheet 10.pdf",
                                   "/p/Sheet 2.pdf"};
    volume_import_sort_paths(&paths);
    EXPECT_EQ((std::vector<std::string>{"/p/1.PDF", "/p/9.pdf", "/p/10.pdf", "/p/Sheet 2.pdf",
                                        "/p/Sheet 10.pdf"}),
              paths);
    // Names that differ only in their extension compare as equal.
    EXPECT_EQ(0, volume_import_compare_names("/p/a.pdf", "/p/a.tif"));

    // With `strip` set, the text up to and including the caret goes, so "0012^A-101.tif" gives
    // "A-101". The .PDF, .tif and .jpg endings are removed, while .txt stays part of the name.
    struct {
        const char* name;
        bool strip;
        const char* expected;
    } names[] = {
        {"A-101.PDF", false, "A-101"},
        {"0012^A-101.tif", true, "A-101"},
        {"0012^A-101.tif", false, "0012^A-101"},
        {"Owner\xe2\x80\x99s plan.jpg", false, "Owner's plan"},
        {"notes.txt", false, "notes.txt"},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.expected, volume_import_normalise_name(n.name, n.strip)) << n.name;
    // The number is padded to at least four digits, so 7 becomes 0007, and a longer one such as
    // 12345 is written in full.
    EXPECT_EQ("raw_0007.tif", import_sheet_file_name("raw", 7, ".tif"));
    EXPECT_EQ("zad_12345.jpg", import_sheet_file_name("zad", 12345, ".jpg"));
}

TEST(ImportNames, SpecificationRulesAndVolumeNames)
{
    EXPECT_STREQ("One or more letter size page, and none larger than 12 x 18.", spec_rule_text(4));
    EXPECT_STREQ("All pages must be letter size.", spec_rule_text(6));
    // A number without a rule gives an empty string, not null, so a caller can print the result
    // directly.
    EXPECT_STREQ("", spec_rule_text(7));
    // Unlike a sheet name, a volume name keeps its extension. The closing curly quote and the dash
    // become plain characters, while the opening quote stays as it was.
    EXPECT_EQ("Specs \xe2\x80\x9c" "Div 9\" - Finishes.pdf",
              spec_volume_name("/home/u/Specs \xe2\x80\x9c" "Div 9\xe2\x80\x9d \xe2\x80\x93 Finishes.pdf"));
    // The 130 letters are cut to 100, which takes the extension away too.
    EXPECT_EQ(std::string(100, 'y'), spec_volume_name(("/x/" + std::string(130, 'y') + ".pdf").c_str()));
}

TEST(ImportZip, HostileNamesStayOutsideAndNestedFilesKeepTheirOrder)
{
    std::string folder = kd_test_make_dir("zip") + "/";
    // The target is one level below `folder`, so "../escape.pdf" would land where the listing at
    // the end can see it.
    std::string out = folder + "out/";
    kd_test_run("mkdir -p '" + out + "'");
    std::string zip = folder + "set.zip";
    write_zip(zip, {{"NoSection_A1.pdf", "one"},
                    {"A2.pdf", "two"},
                    {"../escape.pdf", "up"},
                    {"/abs.pdf", "abs"},
                    {"docs/p1.pdf", "in a folder"},
                    {"NoSection_", "kept"},
                    {"..", "dots"},
                    {".hidden", "dot"},
                    {"inner.zip", "PK\x03\x04 nested archive bytes"}});
    std::vector<std::string> paths;
    import_zip_flags flags;
    // Refused entries do not fail the call: it returns true and reports them through the flags.
    ASSERT_TRUE(volume_import_unzip(zip.c_str(), out.c_str(), IMPORT_ZIP_MAX_BYTES, &paths, &flags));
    // The reader may keep an absolute name's file inside the folder; the
    // rest come in stored order, "NoSection_" cut but never to nothing.
    std::vector<std::string> kept;
    for (const std::string& p : paths) {
        // Position 0 means that the path starts with the target folder.
        EXPECT_EQ(0u, p.find(out)) << p;
        if (p != out + "abs.pdf")
            kept.push_back(p);
    }
    EXPECT_EQ((std::vector<std::string>{out + "A1.pdf", out + "A2.pdf", out + "NoSection_",
                                        out + "inner.zip"}),
              kept);
    EXPECT_EQ("one", kd_test_read_file(out + "A1.pdf"));
    EXPECT_TRUE(flags.directory_ignored);
    EXPECT_TRUE(flags.name_not_reproduced);
    EXPECT_FALSE(flags.too_large);
    // Nothing landed beside or above the folder, nor at the root.
    EXPECT_EQ("out\nset.zip\nset.zip.py\n", kd_test_run("ls '" + folder + "'"));
    EXPECT_EQ("", kd_test_run("ls /abs.pdf 2>/dev/null"));
}

TEST(ImportZip, AnArchiveBeyondTheLimitStopsAndADamagedOneFails)
{
    std::string folder = kd_test_make_dir("zipbomb") + "/";
    std::string zip = folder + "bomb.zip";
    // The zeros unpack to 3 << 20 = 3145728 bytes, three times the limit of 1048576 passed below,
    // though they deflate to very little.
    write_zip(zip, {{"small.pdf", "fits"}, {"zeros.pdf", std::string(3 << 20, '\0')},
                    {"after.pdf", "also fits"}});
    std::vector<std::string> paths;
    import_zip_flags flags;
    ASSERT_TRUE(volume_import_unzip(zip.c_str(), folder.c_str(), 1 << 20, &paths, &flags));
    EXPECT_TRUE(flags.too_large);
    // "after.pdf" would fit by itself but is missing, because unpacking ends at the entry that
    // breaks the limit.
    EXPECT_EQ((std::vector<std::string>{folder + "small.pdf"}), paths);
    // `find` returns npos when the text is absent, which the cast turns into -1. The partly
    // unpacked file must not remain on disk.
    EXPECT_EQ(-1, (int)kd_test_run("ls '" + folder + "zeros.pdf' 2>/dev/null").find("zeros"));

    // The text starts with the signature of a zip entry, but no archive structure follows.
    kd_test_write_file(folder + "broken.zip", "PK\x03\x04 not really an archive at all");
    // Without this the path from the first archive would still be listed, and the emptiness check
    // below would fail.
    paths.clear();
    EXPECT_FALSE(volume_import_unzip((folder + "broken.zip").c_str(), folder.c_str(),
                                     IMPORT_ZIP_MAX_BYTES, &paths, &flags));
    EXPECT_TRUE(paths.empty());
}
