// Command-line and environment settings of the demo platform site.
#pragma once

#include <string>

namespace demo_site {

struct SiteOptions {
    // Port 0 lets the system pick a free port; the chosen one is printed on stdout.
    unsigned port = 18080;
    // The demo account. The password comes from DEMO_SITE_PASSWORD (default "demo") so that it
    // never has to appear on a command line, where every local user could read it.
    std::string user = "demo";
    std::string password = "demo";
    // How long /hang holds a request before it finally answers 504.
    unsigned hangSeconds = 30;
    // The server quits by itself after this many seconds (0: runs until stopped).
    unsigned lifetimeSeconds = 0;
    // The login page logs the demo account in by itself (for unattended demo runs).
    bool autologin = false;
    // The game page holds still (no animation, no clock), for idle measurements.
    bool stillGame = false;
    // How long the login page shows the form before it logs in by itself.
    unsigned autologinMs = 2500;
    // The answer of the version query.
    std::string clientVersion = "1.0.0.3";
    // How the login page answers a GET: "ok", "error500" (answers 500) or "hang" (held like /hang).
    std::string loginPage = "ok";
    // The game's entry address: a successful login sends the page here. The client recognises
    // it by "play_gamecode".
    std::string gameEntry = "/play.php?play_gamecode=morvane&server=1";
};

// Reads argv and the environment. Returns false with a message in error on a bad argument.
bool ParseSiteOptions(int argc, char** argv, SiteOptions& options, std::string& error);

const char* SiteUsage();

} // namespace demo_site
