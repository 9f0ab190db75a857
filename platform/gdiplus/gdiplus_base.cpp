#include "platform/gdiplus/gdiplus_base.h"
#include "platform/gdiplus/gdiplus_internal.h"

#include <mutex>
#include <set>

namespace Gdiplus {

namespace {
std::mutex g_lock;
std::set<ULONG_PTR> g_tokens;
ULONG_PTR g_nextToken = 1;
}  // namespace

bool detail::IsRunning()
{
    std::lock_guard guard(g_lock);
    return !g_tokens.empty();
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3)
        return UnsupportedGdiplusVersion;
    // Without a background thread the caller must be given the hooks; there is no thread to
    // hook here, so both do nothing.
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output)
        *output = {nullptr, nullptr};
    std::lock_guard guard(g_lock);
    *token = g_nextToken++;
    g_tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    std::lock_guard guard(g_lock);
    // Erasing an unknown or already removed token does nothing, so a repeated shutdown cannot end
    // another caller's session.
    g_tokens.erase(token);
}

GdiplusBase::GdiplusBase()
{
    // Derived constructors test this status first and stop before doing any work.
    if (!detail::IsRunning())
        m_lastStatus = GdiplusNotInitialized;
}

}  // namespace Gdiplus
