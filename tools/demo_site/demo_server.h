// The demo platform site's HTTP server on 127.0.0.1.
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <map>
#include <string>

#include "tools/demo_site/login_check.h"
#include "tools/demo_site/request_stats.h"
#include "tools/demo_site/site_options.h"

namespace demo_site {

// Owns the libsoup server and all state behind its pages. It must stay alive while the main loop
// runs, because the request callback holds a plain pointer to it.
class DemoServer {
public:
    explicit DemoServer(const SiteOptions& options);
    ~DemoServer();
    // Handlers capture this, so a copy would hold handlers that still act on the source object.
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Listens on 127.0.0.1 at the configured port. Returns the bound port, 0 on failure (error set).
    unsigned Listen(std::string& error);

private:
    // View of one request for the length of a handler call; msg and query are borrowed, and Hang
    // takes its own reference to keep the message longer.
    struct Request {
        SoupServerMessage* msg;
        std::string method;
        std::string path;
        GHashTable* query; // may be null
        std::string Param(const char* name) const;
        std::string Header(const char* name) const;
    };
    using Handler = std::function<void(const Request&)>;

    // Static because libsoup calls it as a C callback; self is the DemoServer given in Listen.
    static void OnRequest(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer self);
    void Dispatch(const Request& request);

    void Login(const Request& request);
    void Game(const Request& request);
    void SetCookie(const Request& request);
    void Cacheable(const Request& request);
    void Hang(const Request& request);
    void Spam(const Request& request);

    static void Respond(SoupServerMessage* msg, unsigned status, const char* contentType, const std::string& body);

    SiteOptions options_;
    // Stays null until Listen creates it.
    SoupServer* server_ = nullptr;
    RequestStats stats_;
    LoginCheck login_;
    std::map<std::string, Handler> handlers_;
    std::string pngBytes_;
};

} // namespace demo_site
