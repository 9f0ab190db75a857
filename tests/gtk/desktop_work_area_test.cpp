// The current desktop's work area in the window manager's record, from whatever values the root
// window's properties hold.
#include "platform/backend/gtk/desktop_work_area.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One row of the table. The work areas hold four values for each desktop, in the order x, y,
// width, height; the current desktop is one index, or empty when none is recorded.
struct Case {
    const char* name;
    std::vector<long> workAreas;
    std::vector<long> currentDesktop;
    bool found;
    GdkRectangle area;
};

TEST(DesktopWorkArea, TheCurrentDesktopsAreaOrNone)
{
    // Desktop 0 takes values 0 to 3 and desktop 1 values 4 to 7, so index 2 would already read
    // past the end.
    const std::vector<long> two = {0, 0, 1920, 1040, 0, 24, 1920, 1056};
    // With a 64-bit long, LONG_MAX / 2 + 1 is 2 to the power 62, and four times that wraps around
    // to 0. Multiplying before checking the range would pass it off as desktop 0.
    const Case cases[] = {
        {"first desktop", two, {0}, true, {0, 0, 1920, 1040}},
        {"second desktop", two, {1}, true, {0, 24, 1920, 1056}},
        {"no current desktop recorded", two, {}, true, {0, 0, 1920, 1040}},
        {"past the last desktop", two, {2}, false, {}},
        {"no desktop (0xFFFFFFFF)", two, {-1}, false, {}},
        {"a huge index", two, {LONG_MAX}, false, {}},
        {"an index whose four-fold wraps around", two, {LONG_MAX / 2 + 1}, false, {}},
        {"a record cut short", {0, 0, 1920}, {0}, false, {}},
        {"no record", {}, {0}, false, {}},
        {"no width", {0, 0, 0, 1040}, {0}, false, {}},
        {"a negative height", {0, 0, 1920, -1}, {0}, false, {}},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a value still at -7 shows that a failed lookup left the caller's
        // rectangle alone.
        GdkRectangle area{-7, -7, -7, -7};
        EXPECT_EQ(desktop_work_area::CurrentArea(c.workAreas, c.currentDesktop, area), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(area.x, c.area.x) << c.name;
            EXPECT_EQ(area.y, c.area.y) << c.name;
            EXPECT_EQ(area.width, c.area.width) << c.name;
            EXPECT_EQ(area.height, c.area.height) << c.name;
        } else {
            EXPECT_EQ(area.x, -7) << c.name << ": the area changed";
        }
    }
}

// Where the window manager keeps no record (i3 with i3bar), the docks' struts make the area.
TEST(DesktopWorkArea, WhatTheDocksStrutsLeave)
{
    using desktop_work_area::Strut;
    struct StrutCase {
        const char* name;
        std::vector<Strut> struts;
        bool found;
        GdkRectangle area;
    };
    // A strut lists left, right, top and bottom, and the largest value on each side counts. A top
    // bar of 30 and a left dock of 64 leave 1920 - 64 = 1856 by 1080 - 30 = 1050. Left and right
    // struts of 1000 each exceed the width of 1920, so no area is found.
    const StrutCase cases[] = {
        {"a bar at the bottom", {{0, 0, 0, 23}}, true, {0, 0, 1920, 1057}},
        {"a bar at the top and a dock on the left", {{0, 0, 30, 0}, {64, 0, 0, 0}}, true, {64, 30, 1856, 1050}},
        {"two bars at the bottom: the taller counts", {{0, 0, 0, 23}, {0, 0, 0, 40}}, true, {0, 0, 1920, 1040}},
        {"no dock", {}, false, {}},
        {"a dock that reserves nothing", {{0, 0, 0, 0}}, false, {}},
        {"negative and oversized values count as none", {{-5, 0, 5000, 23}}, true, {0, 0, 1920, 1057}},
        {"struts that leave nothing", {{1000, 1000, 0, 0}}, false, {}},
    };
    for (const StrutCase& c : cases) {
        GdkRectangle area{-7, -7, -7, -7};
        EXPECT_EQ(desktop_work_area::AreaLeftByStruts(1920, 1080, c.struts, area), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(area.x, c.area.x) << c.name;
            EXPECT_EQ(area.y, c.area.y) << c.name;
            EXPECT_EQ(area.width, c.area.width) << c.name;
            EXPECT_EQ(area.height, c.area.height) << c.name;
        }
    }
}

// X records device pixels; the backend's rectangles are GDK's scaled units.
TEST(DesktopWorkArea, DevicePixelsBecomeUnitsInsideThePanels)
{
    struct UnitCase {
        GdkRectangle pixels;
        int scale;
        GdkRectangle units;
    };
    // The left and top edges round up and the right and bottom edges round down, so the result
    // never reaches under a panel. For 10 and 300 at scale 3, the near edge 10 / 3 becomes 4, the
    // far edge 310 / 3 becomes 103, and the size is 99. Dividing the size alone would give 100,
    // one unit too many.
    const UnitCase cases[] = {
        {{0, 0, 3840, 2120}, 2, {0, 0, 1920, 1060}},
        {{0, 0, 3840, 2121}, 2, {0, 0, 1920, 1060}},  // an odd panel height rounds the area in
        {{0, 47, 3840, 2113}, 2, {0, 24, 1920, 1056}},
        {{0, 0, 1920, 1040}, 1, {0, 0, 1920, 1040}},
        {{10, 10, 300, 300}, 3, {4, 4, 99, 99}},
    };
    for (const UnitCase& c : cases) {
        const GdkRectangle u = desktop_work_area::ToUnits(c.pixels, c.scale);
        EXPECT_EQ(u.x, c.units.x) << c.pixels.y << " at " << c.scale;
        EXPECT_EQ(u.y, c.units.y) << c.pixels.y << " at " << c.scale;
        EXPECT_EQ(u.width, c.units.width) << c.pixels.y << " at " << c.scale;
        EXPECT_EQ(u.height, c.units.height) << c.pixels.y << " at " << c.scale;
    }
}

} // namespace
