#include "shared/game_url.h"

#include <gtest/gtest.h>

namespace {

TEST(GameAddress, OnlyWebAddressesWithTheGameCodeAreGameAddresses)
{
    const struct {
        const wchar_t* url;
        bool game;
    } cases[] = {
        {L"http://127.0.0.1:18080/play.php?play_gamecode=morvane&server=1", true},
        {L"https://zelqo.example/play.php?play_gamecode=morvane", true},
        {L"HTTPS://zelqo.example/x#play_gamecode", true},
        {L"http://127.0.0.1/plain_target.html", false},
        {L"http://127.0.0.1/play.php?PLAY_GAMECODE=morvane", false}, // the marker is case-sensitive
        {L"data:text/html,<p>play_gamecode</p>", false},
        {L"about:blank#play_gamecode", false},
        {L"file:///tmp/play_gamecode.html", false},
        {L"javascript:'play_gamecode'", false},
        {L" http://127.0.0.1/play.php?play_gamecode=1", false},
        {L"httpx://127.0.0.1/play.php?play_gamecode=1", false},
        {L"http:", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsGameAddress(c.url), c.game);
    }
}

} // namespace
