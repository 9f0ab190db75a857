/*
 * Owns the process's one tray; setting another destroys the previous, and callers only borrow it.
 */
#include "platform/user/system_tray.h"

namespace {

std::unique_ptr<SystemTray>& Tray()
{
    static std::unique_ptr<SystemTray> tray;
    return tray;
}

} // namespace

void SetSystemTray(std::unique_ptr<SystemTray> tray)
{
    Tray() = std::move(tray);
}

SystemTray* GetSystemTray()
{
    return Tray().get();
}
