/*
 * Keeps a total per path and a bounded log of request lines, and renders both as one JSON object.
 * Record updates the two containers together; ToJson reads them without clearing, so repeated
 * queries keep accumulating.
 */
#include "tools/demo_site/request_stats.h"

#include <cstdio>

namespace demo_site {

std::string JsonEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not compare as negative and land in the
    // control-character branch.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

void RequestStats::Record(const std::string& method, const std::string& path, const std::string& target)
{
    ++counts_[path];
    recent_.push_back(method + " " + target);
    // Only the log is bounded: request 2001 pushes out the oldest line, while counts_ still
    // includes it.
    if (recent_.size() > kMaxRecent)
        recent_.pop_front();
}

std::string RequestStats::ToJson() const
{
    std::string json = "{\"counts\": {";
    bool first = true;
    for (const auto& [path, count] : counts_) {
        json += first ? "" : ", ";
        json += "\"" + JsonEscape(path) + "\": " + std::to_string(count);
        first = false;
    }
    json += "}, \"requests\": [";
    first = true;
    for (const auto& request : recent_) {
        json += first ? "" : ", ";
        json += "\"" + JsonEscape(request) + "\"";
        first = false;
    }
    json += "]}\n";
    return json;
}

} // namespace demo_site
