// The window manager's work-area record as any program may write it to the root window: 32-bit
// values, widened with their sign as Xlib hands them out. An area found is the current desktop's
// own four values, with a size.
#include "fuzz/fuzz_check.h"
#include "platform/backend/gtk/desktop_work_area.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says whether a current desktop is recorded; then the 32-bit values.
    const bool hasCurrent = data[0] & 1;
    std::vector<long> values;
    for (size_t at = 1; at + 4 <= size; at += 4) {
        std::int32_t value;
        std::memcpy(&value, data + at, sizeof value);
        values.push_back(value);
    }
    std::vector<long> current;
    if (hasCurrent && !values.empty()) {
        current.push_back(values.front());
        values.erase(values.begin());
    }
    GdkRectangle area{0, 0, 0, 0};
    if (desktop_work_area::CurrentArea(values, current, area)) {
        const size_t desktop = current.empty() ? 0 : static_cast<size_t>(current[0]);
        FUZZ_CHECK(desktop < values.size() / 4);
        FUZZ_CHECK(area.x == values[4 * desktop] && area.y == values[4 * desktop + 1]);
        FUZZ_CHECK(area.width == values[4 * desktop + 2] && area.height == values[4 * desktop + 3]);
        FUZZ_CHECK(area.width > 0 && area.height > 0);
    }
    return 0;
}
