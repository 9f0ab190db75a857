// The HTML of the demo platform's pages.
#pragma once

#include <string>

namespace demo_site {

std::string HtmlEscape(const std::string& text);

std::string IndexPage();
// error: shown above the form (empty: none). autologinToken: when set, the page logs the demo
// user in by itself after autologinMs milliseconds, with that one-time token instead of a password.
std::string LoginPage(const std::string& error, const std::string& autologinUser, const std::string& autologinToken,
                      unsigned autologinMs = 2500);
// Sends the page on to the game's entry address.
std::string LoginDonePage(const std::string& gameEntry);
// still: nothing moves and no timer runs, for measuring what an idle client costs.
std::string GamePage(const std::string& server, const std::string& player, bool still = false);
std::string LinksPage();
std::string FramesPage();
std::string CachePage();
// Shows the Cookie header the request carried, also as the document's title.
std::string CookiePage(const std::string& cookies);
// A page in a colour of its own (#3a7d44), for a game window shown inside the frame: every key
// the page receives is reported to /key?name=<key>.
std::string GameWindowPage();
// Opens a few windows and navigates itself onwards until round reaches its bound.
std::string SpamPage(unsigned round, unsigned lastRound);
// A page with a frame whose document is answered as an attachment (/attachment).
std::string DownloadFramePage();
// A page that clicks its own link with a download attribute at once.
std::string DownloadLinkPage();
// A small page that names itself, for the targets of links, frames and opened windows.
std::string SimplePage(const std::string& path);
std::string ErrorPage(unsigned status, const std::string& text);

} // namespace demo_site
