// The question that guards leaving the client: "是否退出《…》？" under "关闭提示" in the skinned
// message box, the client title (string 107) filled in.
#pragma once

#include "platform/core/wintypes.h"

// TRUE only for an explicit yes.
BOOL AskCloseQuestion();
