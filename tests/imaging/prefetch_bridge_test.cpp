// The prefetch bridge against a stand-in sheet-image thread: which
// downloads are taken, checked against their SHA-1 and cached, and which
// decoded images reach the caller.
#include "imaging/prefetch_bridge.h"
#include "imaging/bridge_speed_thread.h"
#include "imaging/bridge_toolkit_image.h"
#include "imaging/file_cache_front.h"
#include "imaging/file_cache_memory.h"
#include "imaging/file_cache_temp.h"
#include "imaging/rle_rgb_image.h"
#include "tests/imaging/file_cache_test_clock.h"
#include "tests/support/sha1_text.h"
#include "tests/support/test_env.h"

#include "core/records/session_info.h"
#include "core/util_sha.h"
#include "core/util_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The stand-in thread: finished or running downloads in slot order.
class SpeedThread {
public:
    // A take copies the texts and the body out, but hands over the image and raster pointers as
    // they are and drops the slot, so from then on the taker owns them.
    struct slot {
        std::string key_url, source_url, tag, id;
        std::string body;      // empty: no body (404)
        // Downloads queued through the bridge are set to false and nothing here turns them true;
        // tests add finished ones directly.
        bool finished = true;
        long long mtime = -1;
        wxImage* image = nullptr;
        rle_rgb_image* raster = nullptr;
        int decode = 0;
    };
    std::vector<slot> slots;
    // Counts every call, including one that finds no slot.
    int takes = 0;
};

namespace {
// Addresses in the order they were released. The list outlives a test, so the fixture empties it
// at the start of each.
std::vector<wxImage*> destroyed_images;
}

// Only notes the address and never looks behind it, which lets tests use made-up image pointers.
void toolkit_image_destroy(wxImage* image)
{
    destroyed_images.push_back(image);
}

void speed_thread__queue_download(SpeedThread* thread, const char* key_url,
                                  const char* source_url, const char* tag,
                                  const char* expected_id, int decode)
{
    // A request that finds all slots in use is dropped without a sign to the caller.
    if (thread->slots.size() >= SPEED_DOWNLOAD_SLOTS)
        return;
    SpeedThread::slot request;
    request.key_url = key_url;
    request.source_url = source_url;
    // A null tag is kept as an empty one, the same form in which a take compares it.
    request.tag = tag ? tag : "";
    request.id = expected_id ? expected_id : "";
    request.decode = decode;
    request.finished = false;
    thread->slots.push_back(request);
}

// The wanted slot, else the first finished one; more = another slot could
// have been taken. No waiting: a running wanted slot yields no body.
unsigned char* speed_thread__take_download(SpeedThread* thread, int cancel_others,
                                           const char* key_url, const char* tag,
                                           char* out_key_url, int key_url_size,
                                           char* out_source_url, int source_url_size,
                                           char* out_tag, int tag_size, char* out_id,
                                           int* out_size, long long* out_mtime,
                                           wxImage** out_image, rle_rgb_image** out_raster,
                                           int* more)
{
    thread->takes++;
    out_key_url[0] = out_source_url[0] = out_tag[0] = out_id[0] = 0;
    *out_size = 0;
    *out_mtime = 0;
    *more = 0;
    std::vector<SpeedThread::slot>& slots = thread->slots;
    auto chosen = slots.end();
    if (key_url) {
        // Both key and tag must match, but finished is not looked at, so a wanted download that is
        // still running is chosen too and leaves its slot.
        chosen = std::find_if(slots.begin(), slots.end(), [&](const SpeedThread::slot& s) {
            return s.key_url == key_url && s.tag == (tag ? tag : "");
        });
    }
    if (chosen == slots.end())
        chosen = std::find_if(slots.begin(), slots.end(),
                              [](const SpeedThread::slot& s) { return s.finished; });
    // Nothing to take: the texts are already empty and the size 0, but the image and raster
    // outputs keep whatever the caller had put there.
    if (chosen == slots.end())
        return nullptr;
    *more = std::count_if(slots.begin(), slots.end(),
                          [](const SpeedThread::slot& s) { return s.finished; }) -
                (chosen->finished ? 1 : 0) >
            0;
    // Everything has to be copied before the erase below, which ends the life of the chosen slot.
    util_strncpy(out_key_url, chosen->key_url.c_str(), key_url_size);
    util_strncpy(out_source_url, chosen->source_url.c_str(), source_url_size);
    util_strncpy(out_tag, chosen->tag.c_str(), tag_size);
    util_strncpy(out_id, chosen->id.c_str(), SPEED_ID_SIZE);
    unsigned char* body = nullptr;
    // A running download and one with an empty body both come back as null with size 0. Otherwise
    // the body is a malloc copy that the caller must free.
    if (chosen->finished && !chosen->body.empty()) {
        body = (unsigned char*)malloc(chosen->body.size());
        memcpy(body, chosen->body.data(), chosen->body.size());
        *out_size = (int)chosen->body.size();
    }
    *out_mtime = chosen->mtime;
    *out_image = chosen->image;
    *out_raster = chosen->raster;
    slots.erase(chosen);
    return body;
}

namespace {

// A tiny real run image of one grey. Whoever ends up with it must release it, as it is not a
// made-up address like the wxImage pointers.
rle_rgb_image* small_raster()
{
    unsigned char pixels[2 * 2 * 3];
    memset(pixels, 0x40, sizeof pixels);
    return rle_rgb_image_from_raw(pixels, 2, 2, 24, 150);
}

class Prefetch : public ::testing::Test {
protected:
    Prefetch() : clock(test_local_time(2024, 3, 20, 10)), session(new session_info())
    {
        std::string folder = kd_test_make_dir("cache") + "/";
        strcpy(session->cache_path, folder.c_str());
        session->speed_thread = &thread;
        destroyed_images.clear();
    }
    // Runs while the session still exists, since both calls need it to find the files and memory
    // entries to remove.
    ~Prefetch() override
    {
        volume_cache__delete_temp_files(session.get());
        volume_cache__mem_clear(session.get());
    }

    // Adds a finished download. The source differs from the key, so looking up the key shows that
    // the body was filed under it. The returned reference holds only until the slots change again,
    // because the vector may move them.
    SpeedThread::slot& finished(const std::string& key, const std::string& tag,
                                const std::string& body, const std::string& id = "")
    {
        SpeedThread::slot s;
        s.key_url = key;
        s.source_url = key + "?speed";
        s.tag = tag;
        s.body = body;
        s.id = id;
        s.mtime = 777;
        thread.slots.push_back(s);
        return thread.slots.back();
    }

    // The cached bytes of key + tag, or "(miss)".
    std::string cached(const std::string& key, const std::string& tag = "")
    {
        char path[1024];
        unsigned char needs_check;
        // The last argument is off for a tagged copy, which may be cached with no full file beside
        // it. Opening path plus tag then decides whether that copy exists.
        if (volume_cache__check_cache(session.get(), key.c_str(), path, sizeof path, &needs_check,
                                      tag.empty()) == 0)
            return "(miss)";
        std::string file = std::string(path) + tag;
        return util_file_size_or_miss(file);
    }
    // Returns the file's bytes, not its size. Opening it first keeps a missing file, "(miss)",
    // apart from an empty one, "".
    static std::string util_file_size_or_miss(const std::string& file)
    {
        FILE* f = fopen(file.c_str(), "rb");
        if (!f)
            return "(miss)";
        fclose(f);
        return kd_test_read_file(file);
    }

    // Members go in reverse order, so the session is destroyed before the thread it points to, and
    // the clock last.
    test_clock_scope clock;
    SpeedThread thread;
    std::unique_ptr<session_info> session;
};

TEST_F(Prefetch, StoresTheWantedDownloadWhenItsDigestMatches)
{
    finished("http://h/s1.jpg", "", "sheet one", sha1_of("sheet one"));
    EXPECT_TRUE(volume_wx__store_prefetched(session.get(), "http://h/s1.jpg", nullptr, nullptr));
    EXPECT_EQ("sheet one", cached("http://h/s1.jpg"));
    char path[1024];
    unsigned char needs_check;
    // On a hit the return value is the modification time, here the 777 that the slot carried.
    EXPECT_EQ(777, volume_cache__check_cache(session.get(), "http://h/s1.jpg", path, sizeof path,
                                             &needs_check, 1));
}

TEST_F(Prefetch, NeverStoresABodyWhoseDigestDiffers)
{
    finished("http://h/s1.jpg", "", "tampered", sha1_of("sheet one"));
    finished("http://h/s2.jpg", "", "sheet two");
    EXPECT_FALSE(volume_wx__store_prefetched(session.get(), "http://h/s1.jpg", nullptr, nullptr));
    EXPECT_EQ("(miss)", cached("http://h/s1.jpg"));
    // A refused first take ends the call; the rest wait for the next one.
    EXPECT_EQ(1u, thread.slots.size());
    // The same holds in the memory store of limited mode.
    session->kdv_limited = 1;
    // The memory store files a download under key and tag joined, here ending in "s3.jpg.50", and
    // -1 means there is no such entry.
    finished("http://h/s3.jpg", ".50", "tampered", sha1_of("half"));
    EXPECT_FALSE(volume_wx__store_prefetched(session.get(), "http://h/s3.jpg", ".50", nullptr));
    EXPECT_EQ(-1, volume_cache__mem_find(session.get(), "http://h/s3.jpg.50"));
}

TEST_F(Prefetch, CachesBodiesWithoutAFullIdUnchecked)
{
    // A SHA-1 has 40 hex digits. These ids have 0, 3 and 39, and none fits its body, yet the body
    // is cached and counts as success because only a full id is compared.
    struct {
        const char* key;
        std::string id;
    } cases[] = {{"no-id", ""}, {"short-id", "abc"}, {"39-digit-id", sha1_of("x").substr(1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        finished(c.key, "", std::string("body of ") + c.key, c.id);
        EXPECT_TRUE(volume_wx__store_prefetched(session.get(), c.key, nullptr, nullptr));
        EXPECT_EQ(std::string("body of ") + c.key, cached(c.key));
    }
}

TEST_F(Prefetch, TakesAnotherFinishedDownloadWhenTheWantedOneIsAbsent)
{
    // False here means only that the wanted download did not come. The one taken in its place is
    // still cached under its own key and tag.
    finished("http://h/other.jpg", ".50", "other half");
    EXPECT_FALSE(volume_wx__store_prefetched(session.get(), "http://h/wanted.jpg", nullptr, nullptr));
    EXPECT_EQ("other half", cached("http://h/other.jpg", ".50"));
    // The same key with another tag is not the wanted download either.
    finished("http://h/wanted.jpg", ".25", "quarter");
    EXPECT_FALSE(volume_wx__store_prefetched(session.get(), "http://h/wanted.jpg", ".50", nullptr));
    EXPECT_EQ("quarter", cached("http://h/wanted.jpg", ".25"));
}

TEST_F(Prefetch, StoresAtMostThreeDownloadsPerCall)
{
    finished("a", "", "A");
    finished("b", "", "B");
    finished("wanted", "", "W");
    finished("c", "", "C");
    EXPECT_TRUE(volume_wx__store_prefetched(session.get(), "wanted", nullptr, nullptr));
    // The three takes cover "wanted", "a" and "b". "c" is last in slot order and stays for the
    // next call.
    EXPECT_EQ(3, thread.takes);
    EXPECT_EQ("W", cached("wanted"));
    EXPECT_EQ("A", cached("a"));
    EXPECT_EQ("B", cached("b"));
    EXPECT_EQ("(miss)", cached("c"));
    ASSERT_EQ(1u, thread.slots.size());
    EXPECT_EQ("c", thread.slots[0].key_url);
    // Draining without a key never claims success.
    EXPECT_FALSE(volume_wx__store_prefetched(session.get(), nullptr, nullptr, nullptr));
    EXPECT_EQ("C", cached("c"));
}

TEST_F(Prefetch, HandsOverOnlyTheDecodedImagesOfTheSheetAskedFor)
{
    wxImage* half_image = reinterpret_cast<wxImage*>(0x1000);
    wxImage* other_image = reinterpret_cast<wxImage*>(0x2000);
    wxImage* full_image = reinterpret_cast<wxImage*>(0x3000);
    rle_rgb_image* full_raster = small_raster();
    finished("k", ".50", "half").image = half_image;
    finished("other", ".50", "o").image = other_image;
    // Both fields must be set before the next finished() call, which may move the slots and leave
    // this reference dangling.
    SpeedThread::slot& full = finished("k", "", "full");
    full.raster = full_raster;
    full.image = full_image;
    // The fourth slot is beyond the three takes of the first call, so this raster stays queued for
    // the second one.
    finished("other", "", "o full").raster = small_raster();

    // One call takes the wanted ".50" copy and two more: the full file of
    // the same key gives its run image, every other image is released.
    wxImage* image = nullptr;
    rle_rgb_image* raster = nullptr;
    EXPECT_TRUE(volume_wx__take_prefetched(session.get(), true, "k", ".50", &image, &raster, nullptr));
    EXPECT_EQ(half_image, image);
    EXPECT_EQ(full_raster, raster);
    // The full file's own image is released although its run image is handed over: the image
    // output belongs to the wanted ".50" copy. The order is that of the slots.
    EXPECT_EQ((std::vector<wxImage*>{other_image, full_image}), destroyed_images);
    EXPECT_EQ("full", cached("k"));
    // The caller owns the raster and releases it in two steps, first its contents and then the
    // struct itself.
    rle_rgb_image_free(raster);
    free(raster);

    // Another key's run image is released.
    raster = nullptr;
    EXPECT_FALSE(volume_wx__take_prefetched(session.get(), true, "k", nullptr, &image, &raster, nullptr));
    EXPECT_EQ(nullptr, raster);
    EXPECT_EQ("o full", cached("other"));

    // Without outputs every decoded result is released.
    destroyed_images.clear();
    finished("k", ".50", "half again").image = half_image;
    EXPECT_TRUE(volume_wx__store_prefetched(session.get(), "k", ".50", nullptr));
    EXPECT_EQ((std::vector<wxImage*>{half_image}), destroyed_images);
    EXPECT_EQ("half again", cached("k", ".50"));
}

TEST_F(Prefetch, QueuesNothingWhilePausedOrWithoutTheThread)
{
    // While paused the request is dropped, not kept for later: the slots stay empty.
    session->prefetch_paused = 1;
    volume_wx__prefetch(session.get(), "k", "src", ".50", nullptr, 1);
    EXPECT_TRUE(thread.slots.empty());
    session->prefetch_paused = 0;
    volume_wx__prefetch(session.get(), "k", "src", ".50", "id", 1);
    ASSERT_EQ(1u, thread.slots.size());
    EXPECT_EQ("src", thread.slots[0].source_url);
    EXPECT_EQ("id", thread.slots[0].id);
    EXPECT_EQ(1, thread.slots[0].decode);
    session->speed_thread = nullptr;
    volume_wx__prefetch(session.get(), "k2", "src", nullptr, nullptr, 0);
    EXPECT_FALSE(volume_wx__store_prefetched(session.get(), "k", ".50", nullptr));
    // Even a running wanted slot would have been erased by a take, so the one remaining slot shows
    // that the thread was not asked, and that "k2" was not queued.
    EXPECT_EQ(1u, thread.slots.size());
}

}  // namespace
