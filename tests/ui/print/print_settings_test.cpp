/*
 * Lays a saved printer string over a block of driver values, writes the block back as text, and
 * looks up single values in such a string. The cases that fill a block start from
 * printer_defaults(), and eight of its ten values differ from all_ten, so a value taken from the
 * string can be told from one that was kept. print_info points at the block, so the results are
 * read from dm itself.
 */
#include "ui/print/print_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys stand in the order the writer puts them out, because the round trip compares the whole
// text; reordering them here breaks it.
const char all_ten[] =
    "dmOrientation=2,dmPaperSize=5,dmPaperLength=3556,dmPaperWidth=2159,dmScale=100,dmCopies=3,"
    "dmDefaultSource=7,dmPrintQuality=-4,dmColor=1,dmDuplex=2";

print_devmode printer_defaults()
{
    print_devmode dm{};
    dm.dmOrientation = 1;
    dm.dmPaperSize = 1;
    dm.dmPaperLength = 2794;
    dm.dmPaperWidth = 2159;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDefaultSource = 15;
    dm.dmPrintQuality = 600;
    dm.dmColor = 2;
    dm.dmDuplex = 1;
    return dm;
}

}  // namespace

TEST(PrintSettings, StringIsReadBackByteForByte)
{
    print_devmode dm = printer_defaults();
    print_info info{};
    info.devmode = &dm;
    print_settings_from_string(&info, all_ten);
    EXPECT_EQ(all_ten, print_settings_to_string(&info));
    EXPECT_EQ(2, dm.dmOrientation);
    EXPECT_EQ(5, dm.dmPaperSize);
    EXPECT_EQ(-4, dm.dmPrintQuality);

    print_info none{};
    EXPECT_EQ("", print_settings_to_string(&none));
    print_settings_from_string(&none, all_ten);  // no settings block: nothing to lay over
}

TEST(PrintSettings, DamagedStringsKeepThePrinterValuesOfWhatCannotBeRead)
{
    struct row {
        const char* saved;
        int16_t copies, orientation, duplex;
    };
    // The 16-bit orientation field ends up with 40000 - 65536 = -25536. An expected 1 is the
    // default from printer_defaults() outliving a missing or unreadable piece.
    const row rows[] = {
        // keys reordered, and keys of other names among them
        {"dmDuplex=3,dmFoo=9,dmCopies=4,dmOrientation=2", 4, 2, 3},
        // a key missing: the driver's value stays
        {"dmOrientation=2,dmDuplex=2", 1, 2, 2},
        // 2x is no number; 40000 keeps its low 16 bits
        {"dmCopies=2x,dmOrientation=40000", 1, -25536, 1},
        // an empty value, blanks, a number past 32 bits
        {"dmCopies=,dmOrientation= 2,dmDuplex=99999999999", 1, 1, 1},
        {"", 1, 1, 1},
    };
    for (const row& r : rows) {
        print_devmode dm = printer_defaults();
        print_info info{};
        info.devmode = &dm;
        print_settings_from_string(&info, r.saved);
        EXPECT_EQ(r.copies, dm.dmCopies) << r.saved;
        EXPECT_EQ(r.orientation, dm.dmOrientation) << r.saved;
        EXPECT_EQ(r.duplex, dm.dmDuplex) << r.saved;
        EXPECT_EQ(2159, dm.dmPaperWidth) << r.saved;
    }
}

TEST(PrintSettings, DmValueTakesTheFirstKeyAndTheWholePiece)
{
    struct row {
        const char* text;
        const char* key;
        bool found;
        int32_t value;
    };
    const row rows[] = {
        {"dmCopies=12,dmCopies=3", "dmCopies=", true, 12},
        {"dmCopies=-7", "dmCopies=", true, -7},
        {"dmCopies=40000", "dmCopies=", true, 40000},
        {"dmCopies=7,", "dmCopies=", true, 7},
        {"dmCopies=7.5", "dmCopies=", false, 99},
        {"dmCopies=0x10", "dmCopies=", false, 99},
        {"dmScale=100", "dmCopies=", false, 99},
    };
    for (const row& r : rows) {
        // 99 stands in no row's text, so finding it afterwards proves that a failed lookup left
        // the output alone. 40000 comes back whole here, as the result has 32 bits.
        int32_t value = 99;
        EXPECT_EQ(r.found, print_get_dm_value(r.text, r.key, &value)) << r.text;
        EXPECT_EQ(r.value, value) << r.text;
    }
}
