// The current desktop's work area in the window manager's record, from whatever values the root
// window's properties hold.
#include "platform/backend/gtk/desktop_work_area.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The expected area is compared only when found is true; otherwise the output has to stay as it
// was.
struct Case {
    const char* name;
    std::vector<long> workAreas;
    std::vector<long> currentDesktop;
    bool found;
    GdkRectangle area;
};

TEST(DesktopWorkArea, TheCurrentDesktopsAreaOrNone)
{
    // Each desktop takes four values: x, y, width, height. Desktop 1 therefore starts at index 4
    // and reads 0, 24, 1920, 1056.
    const std::vector<long> two = {0, 0, 1920, 1040, 0, 24, 1920, 1056};
    // LONG_MAX / 2 + 1 is 2^62 with a 64-bit long, and four times that wraps to 0. A bounds check
    // made on the product would take it for the first desktop.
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
        // No case expects -7, so an area left untouched can be told from one that was written.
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

} // namespace
