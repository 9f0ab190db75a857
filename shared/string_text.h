// Texts of the executable's string table by number; a number the table lacks gives an empty text.
#pragma once

#include "platform/core/cstring.h"

CString LoadText(UINT id);
