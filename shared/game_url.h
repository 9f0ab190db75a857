// The game-entry address the web-form login captured last; empty until then. The login form
// writes it, the launcher and the main frame read it, so it lives below all three.
#pragma once

#include "platform/core/cstring.h"

extern CString g_strGameUrl;

// Whether an address the login form navigates to is the game's entry address: an http or https
// address that contains "play_gamecode". Anything else (a data: or about: address a page made up,
// a file address) is never taken for the game, whatever it contains.
bool IsGameAddress(const CString& strURL);
