// Loading and writing a measurement file of 100,000 measurements (a mix of
// counts, lines, polygons with deductions and rectangles, some with item
// shares, with their groups, items and annotations), beside `wc -l`
// reading the same file and a pass that only converts its numbers. Peak memory: run one benchmark alone under
// /usr/bin/time with KD_MEAS_BENCH_FILE naming a file made before.
//
// Then the side-by-side pairs: the load beside reading the same bytes into
// memory in this process; the peak memory of a process that loads the file
// (this program started again with --load-peak) beside the file's size;
// the write (render, temporary file, fsync, rename) beside `dd
// conv=fsync` of the same bytes into the same folder.
#include "bench/bench_pairs.h"
#include "bench/measure/model/measure_pairs.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "core/records/vector.h"
#include "imaging/bridge_text_draw.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

// The bridges have no window here.
void show_upgrade_required(const char*, int, wxWindow*) {}
int yield_check_cancel()
{
    return 0;
}
// Version 7 text boxes are not wrapped again here.
void rasterize__draw_text(double, char*, size_t, int, geom_point, int, int, int* out_height,
                          rgb_color, unsigned char*, int, int, bool)
{
    if (out_height)
        *out_height = 0;
}

namespace {

enum { MEASUREMENTS = 100000, GROUPS = 2000, SHEETS = 50, ANNOTATIONS = 2000 };

geom_point* add_points(std::vector<geom_point>& list)
{
    geom_point* copy = static_cast<geom_point*>(malloc(sizeof(geom_point) * list.size()));
    memcpy(copy, list.data(), sizeof(geom_point) * list.size());
    return copy;
}

vector_saved* realistic_store(const std::string& path)
{
    std::mt19937 random(9);
    auto coordinate = [&]() { return (int)(random() % 6000); };
    vector_saved* store = vector_saved__new(1);
    store->path = strdup(path.c_str());
    for (int s = 1; s <= SHEETS; s++) {
        util_array_reserve(store->scale_count + 1, &store->scales, &store->scale_capacity);
        sheet_scale& scale = store->scales[store->scale_count++];
        scale.valid = 1;
        scale.sheet_id = s;
        scale.factor = 96;
        scale.dpi = 200;
        util_strncpy(scale.units, "ft", sizeof scale.units);
    }
    util_array_reserve(2, &store->symbols, &store->symbol_capacity);
    meas_modify__symbol_cross_solid(&store->symbols[0]);
    store->symbols[0].symbol_id = 1;
    meas_modify__symbol_caution(&store->symbols[1]);
    store->symbols[1].symbol_id = 2;
    store->symbol_count = 2;
    for (int g = 1; g <= GROUPS; g++) {
        util_array_reserve(store->group_count + 1, &store->groups, &store->group_capacity);
        measure_group& group = store->groups[store->group_count++];
        group.group_id = g;
        group.sheet_id = 1 + g % SHEETS;
        snprintf(group.location, sizeof group.location, "Level %d, area %d", g % 7, g);
        util_strncpy(group.work_type, "Interior finishes", sizeof group.work_type);
        util_strncpy(group.units, "ft", sizeof group.units);
        util_strncpy(group.values, "Height:9,Waste:1.1", sizeof group.values);
        group.color = {g % 256, 100, 200};
        group.symbol_id = 1 + g % 2;
        group.symbol_index = g % 2;
        for (int k = 0; k < 2; k++) {
            util_array_reserve(store->item_count + 1, &store->items, &store->item_capacity);
            measure_item& it = store->items[store->item_count++];
            it.item_id = store->next_item_id++;
            it.group_id = g;
            util_strncpy(it.raw_what, k ? "Length" : "Area", sizeof it.raw_what);
            it.raw_kind = k ? 2 : 1;
            util_strncpy(it.raw_units, k ? "ft" : "sq ft", sizeof it.raw_units);
            it.mult_1 = 9;
            util_strncpy(it.mult_var_1, "?Height?", sizeof it.mult_var_1);
            it.mult_2 = it.divisor_1 = it.divisor_2 = 1;
            it.precision = 2;
            snprintf(it.item_num, sizeof it.item_num, "09-%04d", it.item_id);
            util_strncpy(it.description, "Gypsum board ?Height? ft walls", sizeof it.description);
            util_strncpy(it.units, "sq ft", sizeof it.units);
            util_strncpy(it.values, group.values, sizeof it.values);
        }
    }
    util_array_reserve(MEASUREMENTS, &store->measurements, &store->measure_capacity);
    for (int i = 0; i < MEASUREMENTS; i++) {
        saved_measure& m = store->measurements[store->measure_count++];
        const measure_group& group = store->groups[i % GROUPS];
        m.group_id = group.group_id;
        m.sheet_id = group.sheet_id;
        m.scale = 96;
        m.line_thickness = 3;
        m.symbol_size = 40;
        std::vector<geom_point> points;
        int kind = i % 20;
        if (kind < 8) {
            m.tool = MEASURE_TOOL_COUNT;
            for (int k = 0, n = 5 + i % 15; k < n; k++)
                points.push_back({coordinate(), coordinate()});
        } else if (kind < 13) {
            m.tool = MEASURE_TOOL_LINE;
            for (int k = 0, n = 3 + i % 8; k < n; k++)
                points.push_back({coordinate(), coordinate()});
            points.push_back({-1, -1});
        } else if (kind < 17) {
            m.tool = MEASURE_TOOL_POLYGON;
            for (int k = 0, n = 5 + i % 8; k < n; k++)
                points.push_back({coordinate(), coordinate()});
            points.push_back({-1, -1});
            if (kind == 16) {
                std::vector<geom_point> hole = {{10, 10}, {60, 10}, {60, 60}, {-1, -1}};
                m.deduct_polys = add_points(hole);
                m.deduct_poly_count = 4;
            }
        } else {
            m.tool = MEASURE_TOOL_RECTANGLE;
            for (int k = 0; k < 4; k++)
                points.push_back({coordinate(), coordinate()});
        }
        m.points = add_points(points);
        m.point_count = m.point_capacity = m.points_saved = (int)points.size();
        if (i % 10 == 0) {
            m.shape_count = m.shape_capacity = 1;
            m.shape_shares = static_cast<shape_shares*>(calloc(1, sizeof(shape_shares)));
            m.shape_shares[0].shares = static_cast<item_share*>(malloc(sizeof(item_share)));
            m.shape_shares[0].shares[0] = {2 * (i % GROUPS) + 1, 50};
            m.shape_shares[0].share_count = m.shape_shares[0].share_capacity = 1;
        }
    }
    util_array_reserve(ANNOTATIONS, &store->annotations, &store->annotation_capacity);
    for (int i = 0; i < ANNOTATIONS; i++) {
        saved_annot& a = store->annotations[store->annotation_count++];
        a.annot_id = i + 1;
        a.sheet_id = 1 + i % SHEETS;
        a.type = 1 + i % 18;
        a.text = strdup("Check with the architect\nbefore ordering");
        a.point = {coordinate(), coordinate()};
        a.font = 12;
        a.rev = 1;
        a.last = 1;
    }
    store->modified = 1;
    return store;
}

// The benchmark file, written once per run into a private folder and
// removed at exit. With KD_MEAS_BENCH_FILE set, that file is used (and made
// there when missing, then kept), so that one benchmark can run alone for
// its peak memory without the making of the file.
const std::string& bench_file()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char* given = getenv("KD_MEAS_BENCH_FILE");
    if (given && *given) {
        path = given;
        if (util_file_size(given) > 0)
            return path;
    } else {
        static char folder[] = "/tmp/kd_meas_bench_XXXXXX";
        if (!mkdtemp(folder))
            abort();
        path = std::string(folder) + "/volume_1_00_measurements.txt";
        atexit([] {
            util_unlink(path.c_str());
            rmdir(folder);
        });
    }
    vector_saved* store = realistic_store(path);
    int length = 0;
    char* text = meas_file__render(store, &length);
    if (!text || util_write_file(path.c_str(), length, text) != length)
        abort();
    free(text);
    vector_saved__free(store);
    return path;
}

// The file loaded as the program loads a volume's file.
vector_saved* load_bench_file(const std::string& path)
{
    vector_saved* store = vector_saved__new(1);
    store->path = strdup(path.c_str());
    if (load_measure_file_at_path(store, nullptr, nullptr) != 1)
        abort();
    return store;
}

void BM_LoadMeasurementFile(benchmark::State& state)
{
    const std::string& path = bench_file();
    for (auto _ : state) {
        vector_saved* store = load_bench_file(path);
        benchmark::DoNotOptimize(store->measure_count);
        vector_saved__free(store);
    }
    state.counters["bytes"] = (double)util_file_size(path.c_str());
}

void BM_WriteMeasurementFile(benchmark::State& state)
{
    const std::string& path = bench_file();
    vector_saved* store = load_bench_file(path);
    vector_saved* stores[1] = {store};
    vector* v = static_cast<vector*>(calloc(1, sizeof(vector)));
    v->phase_stores = stores;
    for (auto _ : state) {
        store->modified = 1;
        int length = 0;
        char* text = measure_write_file(v, &length);
        if (!text)
            abort();
        free(text);
    }
    free(v);
    vector_saved__free(store);
}

// The floor of any reader of the file: its bytes read into memory and
// every number in them converted (a run of digits, with a "-" before it),
// nothing stored. What the load costs beyond this is the making of the
// store: keys, records, point lists, totals.
void BM_NumbersOnlyOfSameFile(benchmark::State& state)
{
    const std::string& path = bench_file();
    for (auto _ : state) {
        int length = 0;
        char* text = util_read_file(path.c_str(), &length);
        long long sum = 0;
        int numbers = 0;
        for (int i = 0; i < length;) {
            if ((unsigned char)(text[i] - '0') > 9) {
                i++;
                continue;
            }
            const bool negative = i > 0 && text[i - 1] == '-';
            int value = 0;
            while (i < length && (unsigned char)(text[i] - '0') <= 9)
                value = value * 10 + (text[i++] - '0');
            sum += negative ? -value : value;
            numbers++;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["numbers"] = numbers;
        free(text);
    }
}

void BM_WcLSameFile(benchmark::State& state)
{
    std::string command = "wc -l '" + bench_file() + "' > /dev/null";
    for (auto _ : state)
        if (system(command.c_str()) != 0)
            abort();
}

std::string self_path;

// The peak resident memory of this process (VmHWM, which counts this
// program's own memory only, unlike the rusage figure, which an exec
// carries over from the process that started it); 0 when unknown.
long long own_peak_bytes()
{
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long long kib = 0;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %lld kB", &kib) == 1)
            break;
    fclose(status);
    return kib * 1024;
}

// The peak memory a started copy of this program reports for loading the
// file (--load-peak), less what it reports for starting and loading
// nothing, over the file's size.
double load_peak_share(const std::string& path)
{
    const std::string report = path + ".peak";
    auto peak = [&](const std::string& what) {
        if (bench_run({self_path, "--load-peak", what, report}) != 0)
            abort();
        int length = 0;
        char* text = util_read_file(report.c_str(), &length);
        long long bytes = text ? atoll(text) : 0;
        free(text);
        util_unlink(report.c_str());
        return bytes;
    };
    return (double)(peak(path) - peak("-")) / (double)util_file_size(path.c_str());
}

void write_pair(const std::string& path, int rounds);

void pairs()
{
    const std::string& path = bench_file();
    const int rounds = bench_rounds();
    if (bench_pair_wanted("load"))
        bench_report("load the 100,000-measurement file vs reading its bytes",
                     bench_time_pair(rounds,
                                     [&] {
                                         vector_saved* store = load_bench_file(path);
                                         vector_saved__free(store);
                                     },
                                     [&] {
                                         int length = 0;
                                         char* text = util_read_file(path.c_str(), &length);
                                         benchmark::DoNotOptimize(text);
                                         free(text);
                                     }),
                     10);
    if (bench_pair_wanted("memory")) {
        std::vector<double> shares;
        for (int i = 0; i < rounds; i++)
            shares.push_back(load_peak_share(path));
        bench_report("peak memory of that load vs the file's size", bench_summarise(shares), 2.5);
    }
    if (bench_pair_wanted("write"))
        write_pair(path, rounds);
    if (bench_pair_wanted("pick"))
        meas_hit_pairs();
}

// The write beside dd.
void write_pair(const std::string& path, int rounds)
{
    vector_saved* store = load_bench_file(path);
    std::string target = path + ".written";
    free(store->path);
    store->path = strdup(target.c_str());
    vector_saved* stores[1] = {store};
    vector* v = static_cast<vector*>(calloc(1, sizeof(vector)));
    v->phase_stores = stores;
    const std::string copy = path + ".dd";
    bench_report("write the store (render, temp file, fsync, rename) vs dd conv=fsync",
                 bench_time_pair(rounds,
                                 [&] {
                                     store->modified = 1;
                                     int length = 0;
                                     char* text = measure_write_file(v, &length);
                                     if (!text)
                                         abort();
                                     free(text);
                                 },
                                 [&] {
                                     if (bench_run({"dd", "if=" + path, "of=" + copy, "bs=4M",
                                                    "conv=fsync", "status=none"}) != 0)
                                         abort();
                                 }),
                 3);
    util_unlink(target.c_str());
    util_unlink(copy.c_str());
    free(v);
    vector_saved__free(store);
}

} // namespace

BENCHMARK(BM_LoadMeasurementFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMeasurementFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumbersOnlyOfSameFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WcLSameFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    self_path = argv[0];
    // --load-peak FILE REPORT: load the file once ("-": load nothing) and
    // write the peak memory of the process into REPORT, for the peak of a
    // load in a process of its own.
    if (argc == 4 && strcmp(argv[1], "--load-peak") == 0) {
        if (strcmp(argv[2], "-") != 0) {
            vector_saved* store = load_bench_file(argv[2]);
            vector_saved__free(store);
        }
        char figure[32];
        snprintf(figure, sizeof figure, "%lld", own_peak_bytes());
        return util_write_file(argv[3], (int)strlen(figure), figure) > 0 ? 0 : 1;
    }
    return bench_main(argc, argv, pairs);
}
