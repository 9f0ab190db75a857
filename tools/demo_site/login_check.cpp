/*
 * Checks the demo account and keeps its sessions and one-time tokens in memory. Accept or
 * TakeAutologinToken approves a login, NewSession then stores a random id for the user, and
 * UserOfCookies maps that id back from later requests. Sessions last as long as the object.
 */
#include "tools/demo_site/login_check.h"

#include <sys/random.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace demo_site {

namespace {

// Compares without stopping at the first difference, so the answer time does not tell an
// attacker how much of a guessed password was right (only its length).
bool SameSecret(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are gathered by OR, so one unequal byte leaves diff nonzero whatever follows.
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string RandomHexId()
{
    unsigned char bytes[16];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so the loop continues behind those already
    // filled. 16 bytes give 32 digits.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0)
            throw std::runtime_error("no random source");
        got += static_cast<std::size_t>(n);
    }
    std::string hex;
    for (unsigned char b : bytes) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", b);
        hex += buf;
    }
    return hex;
}

LoginCheck::LoginCheck(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password))
{
}

bool LoginCheck::Accept(const std::string& user, const std::string& password) const
{
    // Computed before the name is compared, so a wrong name does not skip the password comparison.
    bool passwordOk = SameSecret(password, password_);
    return user == user_ && passwordOk;
}

std::string LoginCheck::NewSession(const std::string& user)
{
    std::string id = RandomHexId();
    sessions_[id] = user;
    return id;
}

std::string LoginCheck::UserOfCookies(const std::string& cookieHeader) const
{
    const std::string key = std::string(kSessionCookie) + "=";
    std::size_t pos = 0;
    while ((pos = cookieHeader.find(key, pos)) != std::string::npos) {
        // Rejects a match inside a longer name: in "my_zelqo_session=a; zelqo_session=b" the first
        // hit follows '_' and is skipped, the second follows a space.
        bool atStart = pos == 0 || cookieHeader[pos - 1] == ' ' || cookieHeader[pos - 1] == ';';
        std::size_t begin = pos + key.size();
        std::size_t end = cookieHeader.find(';', begin);
        if (atStart) {
            auto it = sessions_.find(cookieHeader.substr(begin, end == std::string::npos ? end : end - begin));
            if (it != sessions_.end())
                return it->second;
        }
        // An unknown id does not end the search; a later cookie of the same name may still match.
        pos = begin;
    }
    return {};
}

std::string LoginCheck::NewAutologinToken()
{
    std::string token = RandomHexId();
    autologinTokens_.insert(token);
    return token;
}

bool LoginCheck::TakeAutologinToken(const std::string& token)
{
    // erase returns 1 only for a stored token, so checking and using it up are one step.
    return autologinTokens_.erase(token) == 1;
}

} // namespace demo_site
