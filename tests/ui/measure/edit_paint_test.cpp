// Edit mode's overlay drawn through the real canvas primitives into a
// bitmap and read back, and one picture of it for a person to look at
// (screenshots/edit_mode.png under the build folder).
#include "measure/engine/vector_edit.h"

#include "core/records/sheet_xform.h"
#include "measure/engine/bridge_canvas.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <string>

namespace {

const int W = 420, H = 340;

// A sheet shown at zoom 1 from its corner: window pixels are sheet pixels.
struct EditedSheet : MeasuringState {
    sheet_xform xform{};
    EditedSheet()
    {
        xform.image_w = 2000;
        xform.image_h = 1500;
        xform.dpi = 100;
        xform.zoom = 1;
        fixture_add_scale(store(), 7, 100, 4);
        fixture_add_group(store(), 3, 7, "Feet");
        fixture_add_measure(store(), 3, MEASURE_TOOL_POLYGON, 4,
                            {{60, 60}, {220, 60}, {220, 200}, {60, 200}, END}, {}, {{100, 100}, {160, 100}, {160, 160}, END});
        fixture_add_measure(store(), 3, MEASURE_TOOL_RECTANGLE, 4, {{260, 80}, {380, 280}});
        v()->current_group_index = 0;
        v()->edit_mode = 1;
        v()->edit_valid = 1;
        v()->edit_measure_index = -1;
    }
    // Corner 2 of the polygon (220, 200) dragged to (300, 290).
    void dragging(bool valid)
    {
        vector* s = v();
        s->edit_dragging = 1;
        s->edit_measure_index = 0;
        s->edit_kind = MEASURE_TOOL_POLYGON;
        s->edit_shape_start = 0;
        s->edit_shape_count = 5;
        s->edit_corner = 2;
        s->edit_view_zoom = 1;
        s->edit_press_window = s->edit_press_sheet = {220, 200};
        s->edit_pointer_window = s->edit_pointer_sheet = {300, 290};
        s->edit_valid = valid;
        s->warn_radius = valid ? 0 : 12;
    }
    wxImage paint(bool backdrop = false)
    {
        wxBitmap bitmap(W, H, 24);
        {
            wxMemoryDC memory(bitmap);
            memory.SetBackground(*wxWHITE_BRUSH);
            memory.Clear();
            wxGCDC dc(memory);
            dc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
            if (backdrop) {
                const rgb_color blue{40, 90, 200};
                const geom_point poly[4] = {{60, 60}, {220, 60}, {220, 200}, {60, 200}};
                const geom_point rect[4] = {{260, 80}, {380, 80}, {380, 280}, {260, 280}};
                dc_fill_polygon(poly, 4, &blue, 2, &dc, 1);
                dc_fill_polygon(rect, 4, &blue, 2, &dc, 1);
            }
            vector_edit__paint(7, &xform, {0, 0}, v(), 1.5, &dc, 1);
        }
        return bitmap.ConvertToImage();
    }
};

bool dark(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) < 80 && img.GetGreen(x, y) < 80 && img.GetBlue(x, y) < 80;
}

bool red(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) > 180 && img.GetGreen(x, y) < 80 && img.GetBlue(x, y) < 80;
}

// Whether any pixel within r of (x, y) passes `test`.
template <typename F> bool near(const wxImage& img, int x, int y, int r, F test)
{
    for (int j = y - r; j <= y + r; j++)
        for (int i = x - r; i <= x + r; i++)
            if (i >= 0 && j >= 0 && i < img.GetWidth() && j < img.GetHeight() && test(img, i, j))
                return true;
    return false;
}

} // namespace

TEST(EditPaint, HandlesPreviewAndWarningDrawnThroughThePrimitives)
{
    EditedSheet sheet;
    const wxImage idle = sheet.paint();
    // Handles: white squares of side 20 (zoom 1) with a black outline on
    // every corner, the deduct polygon's points included.
    for (geom_point c : {geom_point{60, 60}, geom_point{220, 200}, geom_point{380, 280}, geom_point{160, 100}}) {
        EXPECT_TRUE(near(idle, c.x - 10, c.y, 1, dark)) << c.x << "," << c.y;
        EXPECT_FALSE(dark(idle, c.x, c.y)) << c.x << "," << c.y; // white inside
    }
    EXPECT_FALSE(near(idle, 300, 245, 3, dark)); // no preview while idle
    // A drag: dashed lines from both neighbours to the pointer, a handle
    // there, and no warning while it is acceptable.
    sheet.dragging(true);
    const wxImage drag = sheet.paint();
    // Dashes and gaps of 6: a dash lies within 6 pixels of any point of
    // the lines (220,60) -> (300,290) and (60,200) -> (300,290).
    EXPECT_TRUE(near(drag, 260, 175, 6, dark));
    EXPECT_TRUE(near(drag, 180, 245, 6, dark));
    EXPECT_FALSE(near(idle, 260, 175, 6, dark));
    EXPECT_TRUE(near(drag, 290, 280, 2, dark)); // the pointer's handle
    EXPECT_FALSE(near(drag, 300, 290, 14, red));
    sheet.dragging(false);
    const wxImage refused = sheet.paint();
    EXPECT_TRUE(near(refused, 300 + 8, 290 - 8, 3, red));
}

TEST(EditPaint, SavesAPictureOfEditModeDuringADrag)
{
    EditedSheet sheet;
    sheet.dragging(true);
    const wxImage picture = sheet.paint(true);
    wxInitAllImageHandlers();
    const std::string folder = std::string(KD_BUILD_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(picture.SaveFile(folder + "/edit_mode.png", wxBITMAP_TYPE_PNG));
}
