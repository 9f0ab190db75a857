#include "ui/app_icon.h"

#include "platform/afx/afxwin.h"

namespace {

constexpr UINT kAppIcon = 273;

HICON LoadAppIcon(int metricX, int metricY)
{
    // Shared: loaded once for every window of the process and never destroyed.
    return static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON,
                                           ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY), LR_SHARED));
}

} // namespace

void SetAppIcon(CWnd* window)
{
    window->SetIcon(LoadAppIcon(SM_CXICON, SM_CYICON), TRUE);
    window->SetIcon(LoadAppIcon(SM_CXSMICON, SM_CYSMICON), FALSE);
}
