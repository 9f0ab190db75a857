// Start-up and shut-down of GDI+, and the state every GDI+ object reports through GetLastStatus.
#pragma once

#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo cairo_t;

namespace Gdiplus {

struct GdiplusStartupInput {
    GdiplusStartupInput(UINT version = 1, void* debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(version), DebugEventCallback(debugEventCallback),
          SuppressBackgroundThread(suppressBackgroundThread), SuppressExternalCodecs(suppressExternalCodecs)
    {
    }
    UINT GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

struct GdiplusStartupOutput {
    void* NotificationHook;
    void* NotificationUnhook;
};

// Each successful start-up hands out a token of its own; GDI+ works while at least one token is
// live. Objects made, and calls made, while GDI+ is not running fail with GdiplusNotInitialized.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// The common base of GDI+ objects: the status of the last operation, read (and reset to Ok)
// by GetLastStatus.
class GdiplusBase {
public:
    Status GetLastStatus() const
    {
        Status status = m_lastStatus;
        m_lastStatus = Ok;
        return status;
    }

protected:
    GdiplusBase();
    Status SetStatus(Status status) const
    {
        if (status != Ok)
            m_lastStatus = status;
        return status;
    }
    mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
