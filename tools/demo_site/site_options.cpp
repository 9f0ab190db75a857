/*
 * Fills a SiteOptions from the environment first and the command line second, over the defaults
 * the struct already holds. A single pass walks argv; options with a value look one argument ahead
 * and step over it once it is accepted. The first bad argument stops the pass with a message in
 * error, and settings stored before it stay changed.
 */
#include "tools/demo_site/site_options.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace demo_site {

namespace {

// Accepts a whole decimal text from 0 to maxValue and leaves out untouched on failure, so a
// default survives a bad value.
bool ParseUnsigned(const char* text, unsigned maxValue, unsigned& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    // strtoul would wrap a minus sign into a large positive number, hence the test of the first
    // character. Trailing text such as "80x" leaves end short of the terminator, and an overflow
    // returns ULONG_MAX, which is above the limits used here.
    if (*end != '\0' || value > maxValue || text[0] == '-')
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

} // namespace

const char* SiteUsage()
{
    return "usage: demo_site [--port N] [--hang-seconds N] [--lifetime N] [--autologin] [--autologin-ms N] [--still-game]\n"
           "                 [--client-version V] [--login-page ok|error500|hang] [--game-entry ADDRESS]\n"
           "  --port 0 picks a free port; the first line on stdout is then LISTENING 127.0.0.1:PORT\n"
           "  environment: DEMO_SITE_USER (default demo), DEMO_SITE_PASSWORD (default demo)\n";
}

bool ParseSiteOptions(int argc, char** argv, SiteOptions& options, std::string& error)
{
    // A variable that is set but empty counts as unset and keeps the default.
    if (const char* user = std::getenv("DEMO_SITE_USER"); user && *user)
        options.user = user;
    if (const char* password = std::getenv("DEMO_SITE_PASSWORD"); password && *password)
        options.password = password;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Null when the option is the last argument; each option that needs a value tests for
        // that.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](unsigned maxValue, unsigned& out) {
            if (!ParseUnsigned(value, maxValue, out)) {
                error = std::string(arg) + " needs a number up to " + std::to_string(maxValue);
                return false;
            }
            // Skips the value, so the loop does not take it for an option next.
            ++i;
            return true;
        };
        if (arg == "--port") {
            if (!number(65535, options.port))
                return false;
        } else if (arg == "--hang-seconds") {
            if (!number(3600, options.hangSeconds))
                return false;
        } else if (arg == "--lifetime") {
            if (!number(24 * 3600, options.lifetimeSeconds))
                return false;
        } else if (arg == "--autologin") {
            options.autologin = true;
        } else if (arg == "--still-game") {
            options.stillGame = true;
        } else if (arg == "--autologin-ms") {
            if (!number(600000, options.autologinMs))
                return false;
        } else if (arg == "--client-version") {
            if (!value) {
                error = "--client-version needs a value";
                return false;
            }
            options.clientVersion = value;
            ++i;
        } else if (arg == "--login-page") {
            // Checked here, so an unknown mode fails at startup.
            if (!value || (std::string_view(value) != "ok" && std::string_view(value) != "error500" &&
                           std::string_view(value) != "hang")) {
                error = "--login-page needs ok, error500 or hang";
                return false;
            }
            options.loginPage = value;
            ++i;
        } else if (arg == "--game-entry") {
            if (!value) {
                error = "--game-entry needs an address";
                return false;
            }
            options.gameEntry = value;
            ++i;
        } else {
            error = "unknown argument: " + std::string(arg);
            return false;
        }
    }
    return true;
}

} // namespace demo_site
