/*
 * Holds the captured address and tests candidates: scheme in any case, marker case-sensitively.
 */
#include "shared/game_url.h"

CString g_strGameUrl;

bool IsGameAddress(const CString& strURL)
{
    const bool web = strURL.Left(7).CompareNoCase(L"http://") == 0 || strURL.Left(8).CompareNoCase(L"https://") == 0;
    return web && strURL.Find(L"play_gamecode") != -1;
}
