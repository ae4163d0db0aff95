// Annotation records, legends and view geometries for the pick tests.
#pragma once

#include "tests/measure/model/store_fixture.h"

#include "core/records/sheet_xform.h"

#include <memory>

// A view of a 1000 x 800 sheet at 72 dpi, unturned and unpanned.
inline sheet_xform fixture_view(double zoom, bool wide = false, int rotation = 0)
{
    sheet_xform x{};
    x.image_w = 1000;
    x.image_h = 800;
    x.dpi = 72;
    x.rotation = rotation;
    x.zoom = zoom;
    x.wide_lines = wide ? 1 : 0;
    return x;
}

// Appends an annotation record of the sheet; the store owns its copies.
inline saved_annot& fixture_add_annot(vector_saved* store, int sheet_id, int type,
                                      const std::vector<geom_point>& points)
{
    EXPECT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& a = store->annotations[store->annotation_count++];
    memset(&a, 0, sizeof a);
    a.annot_id = store->annotation_count;
    a.sheet_id = sheet_id;
    a.type = type;
    a.last = 1;
    if (points.size() == 1)
        a.point = points[0];
    else
        a.points = fixture_points(points);
    a.point_count = (int)points.size();
    return a;
}

inline void fixture_add_legend(vector_saved* store, const sheet_legend& legend)
{
    ASSERT_EQ(1, util_array_reserve(store->legend_count + 1, &store->legends,
                                    &store->legend_capacity));
    store->legends[store->legend_count++] = legend;
}
