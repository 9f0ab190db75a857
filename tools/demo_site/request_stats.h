// Counts the requests the site has seen, so that tests can prove what reached the server
// (a cancelled navigation must never show up here; a cached resource must not be fetched twice).
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace demo_site {

class RequestStats {
public:
    // target is the path with its query ("/play.php?play_gamecode=morvane").
    void Record(const std::string& method, const std::string& path, const std::string& target);

    // {"counts": {"/path": n, ...}, "requests": ["GET /path?query", ...]} - requests oldest first.
    std::string ToJson() const;

private:
    static constexpr std::size_t kMaxRecent = 2000;
    std::map<std::string, unsigned long> counts_;
    std::deque<std::string> recent_;
};

std::string JsonEscape(const std::string& text);

} // namespace demo_site
