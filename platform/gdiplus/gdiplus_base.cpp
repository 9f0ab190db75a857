/*
 * Keeps the set of live start-up tokens that decides whether GDI+ is running, and copies surfaces
 * to ARGB32. Start-up adds a token, shutdown removes it, and each new object checks the set as it
 * is constructed. One mutex guards the set and the token counter.
 */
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

// The source must be an image surface. The caller owns the copy; null means it could not be
// allocated.
cairo_surface_t* detail::CopyToArgb(cairo_surface_t* source)
{
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    // SOURCE replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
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
