// Feeds arbitrary bytes to the flat tag reader of server replies, with
// small and usual buffer sizes, and checks that it stays inside the reply
// and its buffers and always moves forward.
#include "core/util_reply_tags.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the buffer sizes; the reply is not terminated, so
    // a read past its length shows up under the address sanitizer.
    int tag_size = 1 + (data[0] & 0x0F);
    int value_size = 1 + (data[0] >> 4);
    std::vector<char> reply(data + 1, data + size);
    int length = (int)reply.size();
    for (int sizes = 0; sizes < 2; sizes++) {
        if (sizes == 1) {
            tag_size = 31;
            value_size = 1001;
        }
        std::vector<char> tag(tag_size), value(value_size);
        int position = 0;
        while (util_next_tag_value(reply.data(), &position, length, tag.data(), tag_size,
                                   value.data(), value_size)) {
            assert(position > 0 && position <= length);
            assert((int)strlen(tag.data()) < tag_size);
            assert((int)strlen(value.data()) < value_size);
        }
        assert(position >= 0 && position <= length);
    }
    return 0;
}
