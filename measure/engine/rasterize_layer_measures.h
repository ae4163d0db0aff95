// The measurements of the layer's sheet gathered into its fill set: those
// of the current phase that can reach the raster, in drawing order. A busy
// sheet's are gathered on threads of the work pool, each part of the
// store into a set of its own, and the parts' sets put together in order.
#pragma once

#include "core/geom_fill.h"
#include "core/records/vector.h"
#include "measure/engine/rasterize_plan_paint.h"

struct session_info;

// What the gathering reads of one layer painting.
struct layer_measures {
    session_info* s;
    const vector* v;
    const vector_saved* store;
    int sheet_id;
    const sheet_xform* xf; // the drawing geometry (zoom doubled under super)
    bool super;
    int rw, rh;            // the drawing raster's size
    geom_point offset;
    int first_measure;     // measurements before it are left out (drawn already)
    int split_index;       // the measurement whose polygons *split_polygon tells
};

// Adds the measurements from m.first_measure on to `set`, then, in review
// with highlight, the frame around the current group's. *split_polygon is
// the set's polygon count where measurement m.split_index starts (after
// the last when it lies beyond). `symbol` and `*symbol_loaded` are the
// caller's symbol cache, used when the gathering runs on the calling
// thread. False when memory ran out or a record could not be read.
bool rasterize__add_measurements(const layer_measures& m, fill_set* set, symbol_def* symbol,
                                 int* symbol_loaded, int* split_polygon);

// The most parts a busy sheet's measurements are gathered in.
enum { RASTERIZE_MEASURE_PARTS = 32 };

// A busy sheet's measurements being gathered apart on the work pool's
// threads while the calling thread does other work.
struct layer_measures_apart;

// Whether the measurements `m` asks for are gathered in parts on the pool
// (a busy store, outside the highlighted review).
bool rasterize__measurements_in_parts(const layer_measures& m);

// Work handed out on the pool with a begun gathering once every part is
// gathered: work(context, k, parts, worker) for k in [0, count), with the
// parts' sets in order (not called when a part failed). `worker` names the
// thread's working room as the pool does.
struct measures_then {
    void (*work)(void* context, int k, fill_sets parts, int worker);
    void* context;
    int count;
};

// Starts the gathering of rasterize__add_measurements_apart on the pool;
// `m`, what it points to and `model` (the set whose geometry the parts
// take) stay as they are until it is finished. Null when the measurements
// are not gathered in parts (the calling thread gathers them then) or
// memory ran out.
// `then` is handed out after the parts.
layer_measures_apart* rasterize__start_measurements_apart(const layer_measures& m, const fill_set* model,
                                                          measures_then then = measures_then{});

// Waits for the parts, taking those left on this thread (the one that
// started the gathering), and lists them as rasterize__add_measurements_apart
// does; false when memory ran out or a record could not be read. Frees the
// gathering.
bool rasterize__finish_measurements_apart(layer_measures_apart* g,
                                          const fill_set* parts[RASTERIZE_MEASURE_PARTS], int* part_count);

// As rasterize__add_measurements, except that a busy sheet's parts are
// not put together into `set`: they are listed in parts[0..*part_count)
// (kept by this thread until its next gathering) and come before the
// polygons of `set` in drawing order. `set` gets the highlight frame, or
// every measurement when they are gathered on the calling thread
// (*part_count is then 0). No split is told.
bool rasterize__add_measurements_apart(const layer_measures& m, fill_set* set, symbol_def* symbol,
                                       int* symbol_loaded,
                                       const fill_set* parts[RASTERIZE_MEASURE_PARTS], int* part_count);

// The symbol of index `index` into `cache` unless it holds it already
// (`*loaded` names the one it holds; -1 for none).
bool rasterize__load_symbol(const vector_saved* store, int index, symbol_def* cache, int* loaded);

// Logs "rasterize__vectors, <what> = <index>" at the detail level.
void rasterize__trace_index(const session_info* s, int line, const char* what, int index);
