// The group, measurement, item and annotation sections read by worker
// threads: a file of thousands of entries, intact and damaged in the
// middle of what the threads read, loads from memory and from a file read
// in pages exactly as the reading thread alone loads it (the same result,
// the same store, the same reports, the same next item and group ids).
#include "core/records/session_info.h"
#include "core/util_file_pages.h"
#include "core/util_work_pool.h"
#include "tests/measure/model/meas_file_fixture.h"
#include "tests/support/test_env.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <unistd.h>

namespace {

// The calling thread held to one core while it lives: the pool then has no
// threads to give, and the file is read one block at a time.
struct one_core {
    cpu_set_t saved;
    one_core()
    {
        EXPECT_EQ(0, sched_getaffinity(0, sizeof saved, &saved));
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; c++)
            if (CPU_ISSET(c, &saved)) {
                CPU_SET(c, &one);
                break;
            }
        EXPECT_EQ(0, sched_setaffinity(0, sizeof one, &one));
        EXPECT_EQ(1, util_work_pool_size());
    }
    ~one_core() { sched_setaffinity(0, sizeof saved, &saved); }
};

// What a load left: its result, whether the store kept its path, the
// store written out, and the repairs reported in the session's log.
struct load_outcome {
    int result;
    bool path_kept;
    int measure_count;
    int item_count;
    int next_item_id;
    int group_count;
    int last_group_id;
    int annotation_count;
    std::string rendered;
    int reports;
};

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// Loads `text` from memory, or from a file at `path` read in steps of
// `step` bytes when a path is given.
load_outcome load_for_comparison(const std::string& text, const std::string& path, size_t step)
{
    static const std::string log = kd_test_make_dir("threaded_load_log") + "/progress_log.txt";
    unlink(log.c_str());
    std::unique_ptr<session_info> session(new session_info());
    session->log_path = strdup(log.c_str());
    vector_saved* store = fixture_new_store(path.empty() ? "/nonexistent/unused.txt" : path);
    load_outcome out = {};
    if (path.empty()) {
        out.result = load_measure_file(store, session.get(), text.data(), (int)text.size(), nullptr);
    } else {
        util_paged_text pages;
        EXPECT_TRUE(util_paged_text_open(path.c_str(), &pages, step));
        out.result = load_measure_file_pages(store, session.get(), &pages, nullptr);
        util_paged_text_free(&pages);
    }
    out.path_kept = store->path != nullptr;
    out.measure_count = store->measure_count;
    out.item_count = store->item_count;
    out.next_item_id = store->next_item_id;
    out.group_count = store->group_count;
    out.last_group_id = store->last_group_id;
    out.annotation_count = store->annotation_count;
    out.rendered = fixture_render(store);
    out.reports = occurrences(kd_test_read_file(log), "had to add missing terminator to meas");
    vector_saved__free(store);
    free(session->log_path);
    session->log_path = nullptr;
    return out;
}

// A file of many blocks of every form the reader takes: every tool, run
// ends, deductions, item shares, a Line that lacks its terminator (with a
// repair reported), a block without points (dropped) and blocks whose
// numbers are not in the writer's plain form; many groups, the highest id
// among them in the middle, and many annotations with texts, links and
// points.
std::string many_blocks_text()
{
    vector_saved* store = fixture_golden_store();
    store->groups[1].is_new = 0;
    for (int i = 0; i < 1500; i++) {
        const int n = fixture_add_group(store, i == 700 ? 9000 : 100 + i, i % 2 ? 11 : 12);
        measure_group& g = store->groups[n];
        snprintf(g.location, sizeof g.location, "Level %d", i % 7);
        util_strncpy(g.values, "Depth:4,Height:2.5", sizeof g.values);
        g.color = {i % 256, 40, 200};
        g.line_width = i % 3 * 0.25;
        g.symbol_id = i % 2;
    }
    for (int i = 0; i < 1500; i++) {
        saved_annot& a = fixture_add_annot(store, 10 + i, i % 2 ? 11 : 12,
                                           i % 3 ? ANNOT_LABEL : ANNOT_POLYLINE);
        snprintf(a.title, sizeof a.title, "Note %d", i);
        if (i % 4)
            a.text = strdup("First\nsecond line");
        if (a.type == ANNOT_POLYLINE) {
            a.points = fixture_points({{i, 1}, {i + 40, 90}, {i + 80, 10}});
            a.point_count = 3;
        } else {
            a.point = {i, 2 * i};
        }
        a.size = 12;
        a.font = 10;
        a.color = {0, 0, 255};
        a.when = 1700000000u + (unsigned)i;
        if (i % 5 == 0) {
            util_strncpy(a.ref_url_desc, "Site", sizeof a.ref_url_desc);
            a.ref_urls = static_cast<ref_url*>(calloc(2, sizeof(ref_url)));
            util_strncpy(a.ref_urls[0].url, "https://example.com/a", VS_URL_SIZE);
            util_strncpy(a.ref_urls[1].url, "https://example.com/b", VS_URL_SIZE);
            a.ref_url_count = 2;
        }
        a.rev = 1;
        a.last = 1;
    }
    fixture_add_item(store, 4, 2, "Length", 2, "09-1");
    for (int i = 0; i < 1500; i++) {
        measure_item& it = fixture_add_item(store, 10 + i, 1 + i % 2, "Area", 1, "09-2");
        snprintf(it.description, sizeof it.description, "Item %d of ?Height?", i);
        util_strncpy(it.values, "Height:2.5", sizeof it.values);
        util_strncpy(it.raw_units, "sq ft", sizeof it.raw_units);
        util_strncpy(it.units, "sq ft", sizeof it.units);
    }
    for (int i = 0; i < 5000; i++) {
        const int x = (i * 37) % 5000, y = (i * 91) % 4000;
        switch (i % 5) {
        case 0:
            fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON, 48,
                                {{x, y}, {x + 300, y}, {x + 200, y + 150}, {-1, -1}}, {},
                                {{x + 5, y + 5}, {x + 50, y + 5}, {x + 5, y + 50}, {-1, -1}});
            break;
        case 1:
            fixture_add_measure(store, 2, MEASURE_TOOL_RECTANGLE, 48, {{x, y}, {x + 70, y + 90}},
                                {{x + 1, y + 1}, {x + 9, y + 9}});
            fixture_set_shares(store, store->measure_count - 1, {{{4, 50}, {1, 100}}});
            break;
        case 2:
            fixture_add_measure(store, 1, MEASURE_TOOL_LINE, 0.25,
                                {{x, y}, {x + 10, y + 400}, {x + 20, y}, {-1, -1}});
            break;
        case 3:
            fixture_add_measure(store, 1, MEASURE_TOOL_COUNT, 0.25,
                                {{-1, 90}, {-2, 3}, {x, y}, {y, x}});
            break;
        default:
            fixture_add_measure(store, 2, MEASURE_TOOL_POLYGON_LINE, 48,
                                {{x, y}, {x, y + 9}, {x + 9, y + 9}, {-1, -1}});
        }
    }
    std::string text = fixture_render(store);
    vector_saved__free(store);
    // A Line after block 2500 loses its terminator, a Count after block
    // 2600 its points, and block 2700 is written in another form.
    auto block = [&](int n) {
        size_t at = 0;
        for (int k = 0; k <= n; k++)
            at = text.find("\nmeasurement:\n", at + 1);
        return at + 1;
    };
    const size_t line = text.find("tool=Line", block(2500));
    size_t at = text.find("point_count=4\n", line);
    text.replace(at, 14, "point_count=3\n");
    at = text.find("-1,-1\nend_points", line);
    text.replace(at, 6, "");
    at = text.find("point_count=", text.find("tool=Count", block(2600)));
    text.replace(at, text.find("states_count=", at) - at, "point_count=0\nend_points\n");
    at = text.find("scale=", block(2700));
    text.replace(at, text.find('\n', at) - at, "scale=48.0");
    at = text.find("\n", block(2701)) + 1;
    text.replace(at, text.find('\n', at) + 1 - at, "group_id=+2\n");
    // Every 50th item from the 600th has no id line (it takes its place in
    // the list), and the 1001st an id above all others.
    at = text.find("\nitem:\n");
    for (int n = 0; at != std::string::npos; n++, at = text.find("\nitem:\n", at + 1)) {
        const size_t id = at + strlen("\nitem:\n");
        if (n >= 600 && n % 50 == 0)
            text.erase(id, text.find('\n', id) + 1 - id);
        else if (n == 1001)
            text.replace(id, text.find('\n', id) - id, "item_id=90000");
    }
    return text;
}

// `text` with its measurement count raised by `more`.
std::string recounted(const std::string& text, int more)
{
    const size_t at = text.find("measure_count=") + strlen("measure_count=");
    const size_t end = text.find('\n', at);
    return text.substr(0, at) + std::to_string(std::stoi(text.substr(at, end - at)) + more) +
           text.substr(end);
}

// Replaces the first `from` at or after entry `n` of `text` (counted by
// the lines `key`, from 0) by `to`.
std::string edited_in_entry(std::string text, const std::string& key, int n,
                            const std::string& from, const std::string& to)
{
    size_t at = 0;
    for (int k = 0; k <= n; k++)
        at = text.find("\n" + key + "\n", at + 1);
    at = text.find(from, at);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(MeasurementFileThreads, LoadsAndFailsAsReadOneBlockAtATime)
{
    const std::string good = many_blocks_text();
    ASSERT_GT(good.size(), 1u << 20); // the threads get many parts
    std::string crlf;
    for (char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const int blocks = occurrences(good, "\nmeasurement:\n");
    struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"intact", good, 1},
        {"line ends CR LF", crlf, 1},
        {"point without comma", edited_in_entry(good, "measurement:", 3001, "\n", "\n1 2\n"), 0},
        {"block line inside a block",
         edited_in_entry(good, "measurement:", 3001, "end_points\n", "measurement:\n"), 0},
        {"block without its end line",
         edited_in_entry(good, "measurement:", 1900, "end_measurement\n", ""), 0},
        {"group missing",
         edited_in_entry(good, "measurement:", 3333, "group_id=2\n", "group_id=77\n"), 0},
        {"broken share", edited_in_entry(good, "measurement:", 3001, "1-4:", "1-4:.0,"), 0},
        {"fewer blocks counted", recounted(good, -1000), 0},
        {"more blocks counted", recounted(good, 1), 0},
        {"last block cut off", good.substr(0, good.rfind("end_measurement")), 0},
        {"damaged item", edited_in_entry(good, "item:", 700, "precision=2\n", "precision=9\n"), 0},
        {"stray line between items",
         edited_in_entry(good, "item:", 1200, "\n", "\nitem_id=5\n"), 0},
        {"more items counted",
         edited_in_entry(good, "measurement:", blocks - 1, "item_count=", "item_count=9"), 0},
        {"damaged group", edited_in_entry(good, "group:", 900, "sheet_id=", "sheet_id=-"), 0},
        {"group without its end line", edited_in_entry(good, "group:", 1200, "end_group\n", ""),
         0},
        {"damaged annotation", edited_in_entry(good, "annot:", 800, "type=", "type=x"), 0},
        {"last annotation cut off", good.substr(0, good.rfind("end_annot")), 0},
    };
    const std::string path = kd_test_make_dir("threaded_load") + "/m.txt";
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    for (const auto& c : cases) {
        ASSERT_TRUE(kd_test_write_file(path, c.text));
        for (size_t step : {(size_t)0, 64 * page}) {
            for (bool from_file : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (from_file ? ", from a file in steps of " +
                                                                    std::to_string(step)
                                                              : ", from memory"));
                if (!from_file && step)
                    continue;
                const std::string source = from_file ? path : std::string();
                load_outcome alone;
                {
                    one_core held;
                    alone = load_for_comparison(c.text, source, step);
                }
                const load_outcome threaded = load_for_comparison(c.text, source, step);
                EXPECT_EQ(c.result, alone.result);
                EXPECT_EQ(alone.result, threaded.result);
                EXPECT_EQ(alone.path_kept, threaded.path_kept);
                EXPECT_EQ(c.result == 1, threaded.path_kept);
                EXPECT_EQ(alone.measure_count, threaded.measure_count);
                EXPECT_EQ(alone.item_count, threaded.item_count);
                EXPECT_EQ(alone.next_item_id, threaded.next_item_id);
                EXPECT_EQ(alone.group_count, threaded.group_count);
                EXPECT_EQ(alone.last_group_id, threaded.last_group_id);
                EXPECT_EQ(alone.annotation_count, threaded.annotation_count);
                EXPECT_EQ(alone.reports, threaded.reports);
                EXPECT_TRUE(alone.rendered == threaded.rendered);
                if (c.result == 1) {
                    EXPECT_EQ(blocks - 1, threaded.measure_count); // the block without points
                    EXPECT_EQ(1, threaded.reports);
                    EXPECT_EQ(90001, threaded.next_item_id);
                    EXPECT_EQ(1502, threaded.group_count);
                    EXPECT_EQ(9000, threaded.last_group_id);
                    EXPECT_EQ(1501, threaded.annotation_count);
                }
            }
        }
    }
}

} // namespace
