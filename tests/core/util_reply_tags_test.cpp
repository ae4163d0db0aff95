/*
 * Feeds hand-written replies to util_next_tag_value and checks which elements come out and where
 * reading stops. The reader takes one element per call, and the caller's position carries over
 * from call to call, so it has to start at 0 for each new reply. The first two tests go through
 * read_all, which gathers the elements and judges the end from the final position. The last two
 * call the reader directly, because they need control of the length, the position and the buffers.
 */
#include "core/util_reply_tags.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct element {
    std::string tag;
    std::string value;
};

// Reads a reply to its end; `ok` is whether the reader ended cleanly (at
// the end of the text) rather than on a malformed element.
std::vector<element> read_all(const std::string& reply, bool* ok, int tag_size = 31,
                              int value_size = 1001)
{
    std::vector<element> elements;
    int position = 0;
    std::vector<char> tag(tag_size), value(value_size);
    // Both buffers are reused for each element, hence the copy into strings before the next call.
    // As vectors they let a case choose its own size limits.
    while (util_next_tag_value(reply.c_str(), &position, (int)reply.size(), tag.data(), tag_size,
                               value.data(), value_size))
        elements.push_back({tag.data(), value.data()});
    // At a clean end only white space is left.
    *ok = reply.find_first_not_of(" \t\r\n", (size_t)position) == std::string::npos;
    return elements;
}

} // namespace

TEST(ReplyTags, ReadsElementsInOrder)
{
    bool ok = false;
    auto elements = read_all("<ok>1</ok>\n<n></n>", &ok);
    ASSERT_EQ(2u, elements.size());
    EXPECT_EQ("ok", elements[0].tag);
    EXPECT_EQ("1", elements[0].value);
    EXPECT_EQ("n", elements[1].tag);
    EXPECT_EQ("", elements[1].value);
    EXPECT_TRUE(ok);

    elements = read_all(" \t\r\n<a>x y&amp;</a>  <b>2</b>\r\n", &ok);
    ASSERT_EQ(2u, elements.size());
    EXPECT_EQ("x y&amp;", elements[0].value); // no entity decoding
    EXPECT_TRUE(ok);
}

TEST(ReplyTags, RefusesMalformedOrOversizedElements)
{
    // Sizes count the closing zero byte: with a tag_size of 4 "abc" fits and "abcd" is refused,
    // with a value_size of 5 "1234" fits and "12345" is refused.
    struct {
        const char* name;
        std::string reply;
        size_t read_before_failure;
        int tag_size;
        int value_size;
        bool stops_inside = true; // false: a truncated reply reads to its end
    } cases[] = {
        {"mismatched close", "<a>1</b>", 0, 31, 1001},
        {"close tag longer", "<a>1</ab>", 0, 31, 1001},
        {"close tag shorter", "<ab>1</a>", 0, 31, 1001},
        {"value with <", "<a>1<2</a>", 0, 31, 1001},
        {"text before element", "x<a>1</a>", 0, 31, 1001},
        {"vertical tab", "\v<a>1</a>", 0, 31, 1001},
        {"form feed after one", "<a>1</a>\f<b>2</b>", 1, 31, 1001},
        {"ends in the tag", "<a", 0, 31, 1001, false},
        {"ends in the value", "<a>12", 0, 31, 1001, false},
        {"ends in the close", "<a>1</a", 0, 31, 1001, false},
        {"missing slash", "<a>1<a>", 0, 31, 1001},
        {"tag too long", "<abcd>1</abcd>", 0, 4, 1001},
        {"tag just fits", "<abc>1</abc>", 1, 4, 1001, false},
        {"value too long", "<a>12345</a>", 0, 31, 5},
        {"value just fits", "<a>1234</a>", 1, 31, 5, false},
        {"nested", "<a><b>1</b></a>", 0, 31, 1001},
        {"html page", "<!DOCTYPE html><html><body>x</body></html>", 0, 31, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        auto elements = read_all(c.reply, &ok, c.tag_size, c.value_size);
        EXPECT_EQ(c.read_before_failure, elements.size());
        // After a truncated reply the position stands at the end of the text, so `ok` is true
        // although the element was not read; there the element count alone shows the failure.
        EXPECT_EQ(!c.stops_inside, ok);
    }
}

TEST(ReplyTags, StopsAtTheGivenLengthNotTheTerminator)
{
    std::string reply = "<a>1</a><b>2</b>";
    int position = 0;
    char tag[31], value[1001];
    // Only the first element lies within the length.
    EXPECT_EQ(1, util_next_tag_value(reply.c_str(), &position, 8, tag, 31, value, 1001));
    // The first element takes exactly 8 bytes (3 + 1 + 4), so this call starts at the limit. It
    // also empties the tag left by the call before.
    EXPECT_EQ(0, util_next_tag_value(reply.c_str(), &position, 8, tag, 31, value, 1001));
    EXPECT_STREQ("", tag);
    // A cut inside an element is a failure, not a read past the length.
    position = 0;
    EXPECT_EQ(0, util_next_tag_value(reply.c_str(), &position, 6, tag, 31, value, 1001));
}

TEST(ReplyTags, RefusesBadArgumentsAndStopsAtAZeroByte)
{
    // Both start as "old" so that the empty strings checked after the refusals must have been
    // written by the reader.
    char tag[31] = "old", value[1001] = "old";
    int position = 0;
    const char reply[] = "<a>1</a>";
    EXPECT_EQ(0, util_next_tag_value(nullptr, &position, 8, tag, 31, value, 1001));
    EXPECT_EQ(0, util_next_tag_value(reply, nullptr, 8, tag, 31, value, 1001));
    EXPECT_EQ(0, util_next_tag_value(reply, &position, -1, tag, 31, value, 1001));
    EXPECT_EQ(0, util_next_tag_value(reply, &position, 8, tag, 0, value, 1001));
    EXPECT_EQ(0, util_next_tag_value(reply, &position, 8, tag, 31, nullptr, 1001));
    position = -3;
    EXPECT_EQ(0, util_next_tag_value(reply, &position, 8, tag, 31, value, 1001));
    EXPECT_STREQ("", tag);
    EXPECT_STREQ("", value);

    // A zero byte inside the reply ends it, even within the given length.
    std::string with_zero("<a>1</a>\0<b>2</b>", 17);
    position = 0;
    EXPECT_EQ(1, util_next_tag_value(with_zero.data(), &position, 17, tag, 31, value, 1001));
    EXPECT_EQ(0, util_next_tag_value(with_zero.data(), &position, 17, tag, 31, value, 1001));
    // The literal is in two pieces because "\02" would be read as one octal escape. The count of
    // 10 is 5 bytes up to and including the zero, then 5 more.
    std::string zero_in_value("<a>1\0" "2</a>", 10);
    position = 0;
    EXPECT_EQ(0, util_next_tag_value(zero_in_value.data(), &position, 10, tag, 31, value, 1001));
}
