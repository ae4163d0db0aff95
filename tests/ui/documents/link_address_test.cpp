// The rules of project links that need no window: "kdv:" addresses, the
// name a fetched copy gets, which addresses may be fetched, the marker
// comments of a link file, its text encodings, and the volume list's
// common prefix and document look-up.
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "ui/documents/kdv_volume_list.h"
#include "ui/documents/link_address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Most tests walk a table of inputs with their expected results and stream the row's input into
// the expectation, so a failure names its case. The link file tests follow the path of a real
// file: bytes are decoded to UTF-8 first, then the text is searched for markers. The volume tests
// build their records with one shared helper, then check functions that edit the list in place or
// write into a caller's buffer. No test relies on state left by another.
TEST(LinkAddress, KdvAddressesBecomeHttpsInAnyCase)
{
    // Only the leading scheme is replaced and the rest is copied as it stands, so "KDV:" alone
    // becomes "https:". The match counts only at the very start: the path that holds "kdv:"
    // further in is refused, as is "kd", which is shorter than the scheme.
    struct {
        const char* input;
        bool taken;
        const char* address;
    } cases[] = {
        {"kdv://plans.example/p/link.kdv", true, "https://plans.example/p/link.kdv"},
        {"KdV://plans.example/x", true, "https://plans.example/x"},
        {"KDV:", true, "https:"},
        {"/home/u/kdv:file.kdv", false, ""},
        {"https://plans.example/x", false, ""},
        {"kd", false, ""},
    };
    for (const auto& c : cases) {
        // The buffer starts empty for each row, so a refused address must also leave no text
        // behind.
        char out[2048] = "";
        EXPECT_EQ(c.taken, kdv_address_to_https(c.input, out, sizeof out)) << c.input;
        EXPECT_STREQ(c.address, out) << c.input;
    }
    // An address that does not fit is refused, never cut.
    std::string long_address = "kdv://h/" + std::string(2100, 'a');
    // The input is 8 + 2100 = 2108 bytes, and "https" is two longer than "kdv", so the result
    // would need 2110 bytes plus its terminator in a buffer of 2048.
    char out[2048] = "";
    EXPECT_FALSE(kdv_address_to_https(long_address.c_str(), out, sizeof out));
}

TEST(LinkAddress, AFetchedCopyGetsOnlyAHarmlessExtension)
{
    // The extension is taken from the path alone: "a.jpeg?x=1.exe" gives ".jpeg", because the
    // query is dropped before the last point is looked for. One to four plain characters are kept
    // in their own case. Five ("tiffs"), none ("a."), or a character such as ';', '%' or a
    // non-ASCII byte fall back to ".kdv", so text from an address cannot shape the local file
    // name.
    struct {
        const char* address;
        const char* extension;
    } cases[] = {
        {"https://h/p/link.kdv", ".kdv"},
        {"https://h/p/plans.PDF", ".PDF"},
        {"https://h/p/a.jpeg?x=1.exe", ".jpeg"},
        {"https://h/p/a.tif#p.sh", ".tif"},
        {"https://h/p/a.z", ".z"},
        {"https://h/p/noext", ".kdv"},
        {"https://h/p/a.tiffs", ".kdv"},
        {"https://h/p/a.", ".kdv"},
        {"https://h/p/a.p/f", ".kdv"},            // a point in a folder name
        {"https://h/p/a.k;rm", ".kdv"},
        {"https://h/p/a.%2e%2f", ".kdv"},
        {"https://h/p/a.../../x", ".kdv"},
        {"https://h/p/x.t\xc3\xa9", ".kdv"},      // not ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.extension, fetch_copy_extension(c.address)) << c.address;
}

TEST(LinkAddress, OnlyHttpsOrThisMachineIsFetched)
{
    EXPECT_TRUE(fetch_address_allowed("https://plans.example/a.xml"));
    // The scheme is compared without regard to case, as in the "kdv:" test.
    EXPECT_TRUE(fetch_address_allowed("HTTPS://plans.example/a.xml"));
    EXPECT_TRUE(fetch_address_allowed("http://127.0.0.1:8080/a.xml"));
    EXPECT_TRUE(fetch_address_allowed("http://localhost/a.xml"));
    for (const char* refused : {"http://plans.example/a.xml", "ftp://h/a", "file:///etc/passwd",
                                "gopher://h/", "", "javascript:x", "http://127.0.0.1.evil/a"})
        EXPECT_FALSE(fetch_address_allowed(refused)) << refused;
    EXPECT_FALSE(fetch_address_allowed(nullptr));
}

TEST(LinkFile, MarkersAreFoundExactlyOnceEach)
{
    // The marker word is matched exactly, in capitals and with one blank after "<!--". The address
    // starts right after the single blank that follows the word, which is why two blanks leave "
    // one" with a leading blank. An empty string stands for an absent marker.
    struct {
        std::string text;
        const char *kdv, *zrt, *kdv2;
    } cases[] = {
        {"<!-- KDVXML https://h/a.xml -->", "https://h/a.xml", "", ""},
        {"<html><!-- ZRTXML https://z/p?id=1 --><!-- KDVXML https://k/x -->",
         "https://k/x", "https://z/p?id=1", ""},
        {"<!-- KDV2XML https://k2/x -->", "", "", "https://k2/x"},
        // The first of each counts; nothing is trimmed.
        {"<!-- KDVXML  one --> <!-- KDVXML two -->", " one", "", ""},
        // No closing " -->": absent.
        {"<!-- KDVXML https://h/a.xml", "", "", ""},
        {"<!-- kdvxml https://h/a.xml -->", "", "", ""},
        {"<!--KDVXML https://h/a.xml -->", "", "", ""},
    };
    for (const auto& c : cases) {
        // The three kinds are looked up independently: in the second row ZRTXML comes before
        // KDVXML and both are found, and a KDV2XML marker does not count as a KDVXML one.
        kdv_link_addresses found = kdv_link_find_addresses(c.text);
        EXPECT_EQ(c.kdv, found.kdv) << c.text;
        EXPECT_EQ(c.zrt, found.zrt) << c.text;
        EXPECT_EQ(c.kdv2, found.kdv2) << c.text;
    }
}

TEST(LinkFile, ByteOrderMarksAreHonoured)
{
    std::string marker = "<!-- KDVXML https://h/\xc3\xa9.xml -->";
    // Each byte order mark is U+FEFF written in its own byte order, low byte first for little
    // endian.
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    // The same text in UTF-16 of both byte orders (é is U+00E9).
    for (char c : std::string("<!-- KDVXML https://h/")) {
        // An ASCII character becomes one 16-bit unit whose high byte is zero. The zero is appended
        // as a char, because appending the string literal "\0" would add nothing.
        le += c, le += '\0';
        be += '\0', be += c;
    }
    // The character takes one unit here, E9 and 00, but two bytes, C3 A9, in the UTF-8 that the
    // decoder must return.
    le += "\xE9"; le += '\0';
    be += '\0'; be += "\xE9";
    for (char c : std::string(".xml -->")) {
        le += c, le += '\0';
        be += '\0', be += c;
    }
    EXPECT_EQ(marker, kdv_link_decode(le));
    EXPECT_EQ(marker, kdv_link_decode(be));
    EXPECT_EQ(marker, kdv_link_decode("\xEF\xBB\xBF" + marker));
    // Text without a mark comes back byte for byte, so UTF-8 needs none.
    EXPECT_EQ(marker, kdv_link_decode(marker));
    // Both steps together: the non-ASCII character must survive from the UTF-16 bytes into the
    // address that is found.
    EXPECT_EQ("https://h/\xc3\xa9.xml", kdv_link_find_addresses(kdv_link_decode(le)).kdv);
}

namespace {

// Builds records from pairs of name and path name. Ids count from 1 while list positions count
// from 0, so a look-up that mixes up the two finds the wrong volume.
std::vector<volume_record> volumes(const std::vector<std::pair<const char*, const char*>>& named)
{
    std::vector<volume_record> list(named.size());
    for (size_t i = 0; i < named.size(); i++) {
        // Zeroing leaves the fields that a test does not set, such as spec, sheets and
        // sheet_count, at null or 0.
        memset(&list[i], 0, sizeof list[i]);
        list[i].volume_id = (int)i + 1;
        util_strncpy(list[i].name, named[i].first, sizeof list[i].name);
        util_strncpy(list[i].path_name, named[i].second, sizeof list[i].path_name);
    }
    return list;
}

} // namespace

TEST(LinkVolumes, TheTopFolderIsStrippedOnlyWhenEveryVolumeHasIt)
{
    // top is the length N of the top folder's name. With "Plans" N is 5: a name loses N+3 = 8
    // characters, "Plans - ", and a path name loses N+1 = 6, "Plans/". "Plans - A" has 9
    // characters, one more than 8, and so is just long enough to become "A".
    struct {
        std::vector<std::pair<const char*, const char*>> in;
        int top;
        std::vector<std::pair<const char*, const char*>> out;
    } cases[] = {
        {{{"Plans - Arch", "Plans/Arch"}, {"Plans - Struct", "Plans/Struct"}}, 5,
         {{"Arch", "Arch"}, {"Struct", "Struct"}}},
        // One name no longer than N+3 (the top folder's own volume, or
        // just "Plans - "): nothing changes.
        {{{"Plans - Arch", "Plans/Arch"}, {"Plans", "Plans"}}, 5,
         {{"Plans - Arch", "Plans/Arch"}, {"Plans", "Plans"}}},
        {{{"Plans - ", "Plans/"}, {"Plans - Struct", "Plans/Struct"}}, 5,
         {{"Plans - ", "Plans/"}, {"Plans - Struct", "Plans/Struct"}}},
        {{{"Plans - A", "Plans/A"}, {"Plans - Struct", "Plans/Struct"}}, 5,
         {{"A", "A"}, {"Struct", "Struct"}}},
        // A volume of another top folder: nothing changes.
        {{{"Plans - Arch", "Plans/Arch"}, {"Specs - Div 3", "Specs/Div 3"}}, 5,
         {{"Plans - Arch", "Plans/Arch"}, {"Specs - Div 3", "Specs/Div 3"}}},
        // No top name reported.
        {{{"Plans - Arch", "Plans/Arch"}}, 0, {{"Plans - Arch", "Plans/Arch"}}},
    };
    for (const auto& c : cases) {
        std::vector<volume_record> list = volumes(c.in);
        // The list is edited in place and as a whole: one volume that does not qualify keeps the
        // others from being changed too, which the rows with equal in and out show.
        kdv_strip_common_prefix(list.data(), (int)list.size(), c.top);
        for (size_t i = 0; i < list.size(); i++) {
            EXPECT_STREQ(c.out[i].first, list[i].name) << c.in[i].first;
            EXPECT_STREQ(c.out[i].second, list[i].path_name) << c.in[i].first;
        }
    }
    // An empty list without storage is accepted; returning from the call is the whole check.
    kdv_strip_common_prefix(nullptr, 0, 5);
}

TEST(LinkVolumes, TheDocumentOfAViewIsFoundByVolumeAndSheet)
{
    // volumes() numbers these 1 and 2, so volume_id 2 below means list[1].
    std::vector<volume_record> list = volumes({{"Specs", ""}, {"Plans", ""}});
    list[0].spec = 1;
    util_strncpy(list[0].source_url, "https://h/specs.pdf", sizeof list[0].source_url);
    // The volume only points at this array, so the test keeps it until the last look-up and frees
    // it itself.
    sheet_record* sheets = (sheet_record*)calloc(2, sizeof(sheet_record));
    util_strncpy(sheets[0].source_url, "https://h/a1.tif", sizeof sheets[0].source_url);
    util_strncpy(sheets[1].source_url, "https://h/a2.tif", sizeof sheets[1].source_url);
    list[1].sheets = sheets;
    list[1].sheet_count = 2;
    // A specification volume has one document, so its address is given whatever the index, even 7
    // or -1. Otherwise the index picks a sheet from 0: index 1 is the second sheet, while 2 equals
    // sheet_count and is out of range, as -1 is. Volume 9 does not exist.
    struct {
        int volume_id, index;
        const char* address;
    } cases[] = {
        {1, 7, "https://h/specs.pdf"}, {1, -1, "https://h/specs.pdf"}, {2, 1, "https://h/a2.tif"},
        {2, 2, "unchanged"}, {2, -1, "unchanged"}, {9, 0, "unchanged"},
    };
    for (const auto& c : cases) {
        // The text put in beforehand tells a look-up that leaves the buffer alone from one that
        // empties it.
        char address[2048] = "unchanged";
        file_find_document(list.data(), (int)list.size(), c.volume_id, c.index, address);
        EXPECT_STREQ(c.address, address) << c.volume_id << " " << c.index;
    }
    free(sheets);
}
