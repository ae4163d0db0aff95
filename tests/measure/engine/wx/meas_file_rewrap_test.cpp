// Version 7 text boxes are wrapped again with the real text layout when a
// measurement file is read: a long text in a narrow box gets its break
// marks without being written past its buffer.
#include "imaging/bridge_text_draw.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <string>

TEST(MeasurementFileRewrap, Version7TextBoxIsWrappedInPlace)
{
    std::string text =
        kd_test_read_file(std::string(KD_TEST_DATA_DIR) + "/measure/golden_v17.txt");
    auto edit = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        text.replace(at, from.size(), to);
    };
    const std::string word(120, 'w');
    edit("measurement_ver=17", "measurement_ver=7");
    edit("text=Two\\nlines", "text=" + word);
    edit("size=400", "size=60");
    int result = 0;
    vector_saved* store = fixture_load(text, &result);
    ASSERT_EQ(1, result);
    ASSERT_EQ(1, store->annotation_count);
    const std::string wrapped = store->annotations[0].text;
    EXPECT_NE(std::string::npos, wrapped.find('\v'));
    EXPECT_LE(wrapped.size(), 2 * word.size());
    std::string plain;
    for (char c : wrapped)
        if (c != '\v')
            plain += c;
    EXPECT_EQ(word, plain);
    vector_saved__free(store);
}
