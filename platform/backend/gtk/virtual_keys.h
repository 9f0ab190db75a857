// Translation between X key symbols (GDK key values) and Windows virtual-key codes.
#pragma once

#include "platform/core/wintypes.h"

// The virtual key of a key value (letters of either case give 'A'..'Z'); 0 when unknown.
UINT VirtualKeyFromKeyval(unsigned keyval);
// The key value that produces a virtual key without modifiers; 0 when unknown.
unsigned KeyvalFromVirtualKey(UINT virtualKey);
