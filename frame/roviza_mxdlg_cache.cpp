// The frame's cache cleaning: the overlay covers the frame while a worker empties the caches.
#include "frame/roviza_mxdlg.h"

#include "frame/cache_clean.h"
#include "frame/menban_dlg.h"

namespace {

constexpr UINT kSpinnerPeriodMs = 200;

} // namespace

void CRoviza_MxDlg::OnBnClickedClearCache()
{
    if (m_pOverlay != nullptr && m_pOverlay->GetSafeHwnd() != nullptr) {
        CRect rect;
        GetWindowRect(&rect);
        m_pOverlay->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
        m_pOverlay->SetTimer(TIMER_SPINNER, kSpinnerPeriodMs, nullptr);
        m_pOverlay->ShowWindow(SW_SHOW);
    }
    // The worker gets the window's handle, not the frame: a frame gone before the worker ends is
    // simply not told.
    AfxBeginThread(CacheCleanThread, GetSafeHwnd());
}

void CRoviza_MxDlg::OnCacheCleanDone()
{
    if (m_pOverlay == nullptr || m_pOverlay->GetSafeHwnd() == nullptr)
        return;
    m_pOverlay->KillTimer(TIMER_SPINNER);
    m_pOverlay->ShowWindow(SW_HIDE);
}
