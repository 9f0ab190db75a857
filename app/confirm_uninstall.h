// The uninstaller's first stage, run when the command line ends with "-u" (the uninstall
// shortcut): asks the user, then hands over to a copy in the cache directory.
#pragma once

// Asks "卸载" / "您是否确认卸载《game》？" in the skinned box; on yes copies the running executable
// to the uninstaller copy and starts it with "-u <running executable>". Cancel or close changes
// nothing.
void ConfirmUninstall();
