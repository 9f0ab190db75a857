// The game-entry address the web-form login captured last; empty until then. The login form
// writes it, the launcher and the main frame read it, so it lives below all three.
#pragma once

#include "platform/core/cstring.h"

extern CString g_strGameUrl;
