// The platform's account check for the one demo account, its sessions and the one-time tokens
// of the unattended demo login.
#pragma once

#include <set>
#include <map>
#include <string>

namespace demo_site {

class LoginCheck {
public:
    LoginCheck(std::string user, std::string password);

    bool Accept(const std::string& user, const std::string& password) const;

    // A fresh session id for a logged-in user, to be set as the session cookie.
    std::string NewSession(const std::string& user);
    // The user of the session named in a Cookie header, or empty when there is none.
    std::string UserOfCookies(const std::string& cookieHeader) const;

    // A token that logs the demo account in exactly once (handed to the page by --autologin).
    std::string NewAutologinToken();
    bool TakeAutologinToken(const std::string& token);

    const std::string& DemoUser() const { return user_; }

    static constexpr const char* kSessionCookie = "zelqo_session";

private:
    std::string user_;
    std::string password_;
    std::map<std::string, std::string> sessions_;
    std::set<std::string> autologinTokens_;
};

// 32 hex digits from the system's random source.
std::string RandomHexId();

} // namespace demo_site
