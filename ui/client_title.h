// ClientTitle: the client's title (string 107), the name its windows show on the taskbar and in
// the window list; empty where the string table lacks it.
#pragma once

#include "platform/core/cstring.h"

CString ClientTitle();
