#include "app/web_sandbox_notice.h"

#include "platform/web/web_sandbox.h"
#include "ui/custom_message_box.h"

namespace {

// Why, in the user's words: the box has room for two short lines.
const wchar_t* Reason(WEB_SANDBOX_STATE state)
{
    switch (state) {
    case WEB_SANDBOX_NO_BUBBLEWRAP:
        return L"缺少 bubblewrap，网页沙箱不可用。";
    case WEB_SANDBOX_NO_DBUS_PROXY:
        return L"缺少 xdg-dbus-proxy，网页沙箱不可用。";
    default:
        return L"bubblewrap 无法在本机创建网页沙箱。";
    }
}

} // namespace

bool CheckWebSandbox()
{
    const WEB_SANDBOX_STATE state = GetWebSandboxState();
    if (WebContentAllowed(state))
        return true;
    CString text = Reason(state);
    text += L"请安装 bubblewrap 和 xdg-dbus-proxy。";
    CCustomMessageBox box;
    box.SetTexts(L"无法显示网页", text);
    box.DoModal(); // either answer ends the client: there is nothing it could show
    return false;
}
