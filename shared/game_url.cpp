/*
 * Defines the one string that the header's extern declaration refers to.
 */
#include "shared/game_url.h"

CString g_strGameUrl;
