/*
 * Answers the demo site's requests over HTTP on the loopback address, with libsoup doing the
 * transport. The constructor fills a table from path to handler; Listen then opens the server, and
 * each request passes through OnRequest, which records it, and Dispatch, which picks the handler.
 * Login hands out a session cookie that the game page later reads back from the request. Requests
 * that are to hang are paused and belong to a heap object until a timer or the client's departure
 * ends them. The handlers and libsoup keep a pointer to the server object, so it must stay at its
 * address, and a GLib main loop must run for anything to be answered.
 */
#include "tools/demo_site/demo_server.h"

#include <cairo.h>

#include <cstdio>

#include "tools/demo_site/pages.h"

namespace demo_site {

namespace {

// A small gold square as the cacheable image; drawn once at start-up.
std::string MakePng()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0x20 / 255.0, 0x24 / 255.0, 0x33 / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0xcb / 255.0, 0xae / 255.0, 0x5b / 255.0);
    // The square starts 4 pixels in and is 24 wide, which leaves a dark border of 4 on each side
    // of the 32-pixel image.
    cairo_rectangle(cr, 4, 4, 24, 24);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    // Cairo hands over the PNG in pieces, and each is appended to `bytes`, passed as the closure.
    // The lambda captures nothing, as it has to convert to a plain C function pointer.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Cookie names and values the setter accepts: the token characters of HTTP, so that a query
// cannot smuggle attributes or a second header into Set-Cookie.
bool IsCookieToken(const std::string& text)
{
    if (text.empty() || text.size() > 256)
        return false;
    for (unsigned char c : text) {
        // Narrower than what HTTP allows in a token: characters such as '!' or '*' are refused
        // too, and so is every byte of a non-ASCII character.
        if (!(g_ascii_isalnum(c) || c == '_' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// A user name as it may appear in the log: short and without control characters.
std::string ForLog(const std::string& text)
{
    std::string out;
    // As unsigned char, the bytes of a Chinese name lie above 0x7f and pass unchanged; as signed
    // ones they would be negative and turn into '?'. A line break becomes '?', so a name cannot
    // start a log line of its own.
    for (unsigned char c : text.substr(0, 64))
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    return out;
}

// The inner quotes belong to the ETag's value in HTTP, and a browser sends them back in
// If-None-Match, so Cacheable can compare the whole string.
constexpr const char* kCacheEtag = "\"morvane-cacheable-1\"";
constexpr unsigned kSpamRounds = 5;

// A request held open by /hang until its time is up or the client goes away.
struct HangingRequest {
    // A reference of its own, taken in Hang, since the message has to outlive the request handler.
    // Whichever of TimeUp and ClientGone runs first releases it and deletes the struct.
    SoupServerMessage* msg = nullptr;
    guint timeout = 0;
    gulong disconnected = 0;

    // The timer's end of a hanging request: answers 504 and lets the message go on.
    static gboolean TimeUp(gpointer data)
    {
        auto* self = static_cast<HangingRequest*>(data);
        self->timeout = 0;
        // Must come before the delete: the client disconnects sooner or later, and ClientGone
        // would then run on a freed struct.
        g_signal_handler_disconnect(self->msg, self->disconnected);
        const std::string body = ErrorPage(504, "gave up waiting");
        soup_server_message_set_status(self->msg, 504, nullptr);
        soup_server_message_set_response(self->msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, body.data(), body.size());
        // Only now does libsoup send the answer, so status and body have to be set before.
        soup_server_message_unpause(self->msg);
        g_object_unref(self->msg);
        delete self;
        return G_SOURCE_REMOVE;
    }

    // The other end of a hanging request: nobody is left to answer, so it only cleans up.
    static void ClientGone(SoupServerMessage*, gpointer data)
    {
        auto* self = static_cast<HangingRequest*>(data);
        // The timer is still pending here and would call TimeUp with the freed struct if it
        // stayed.
        g_source_remove(self->timeout);
        g_signal_handler_disconnect(self->msg, self->disconnected);
        g_object_unref(self->msg);
        delete self;
    }
};

} // namespace

std::string DemoServer::Request::Param(const char* name) const
{
    // libsoup passes a null table when the address has no query. A missing parameter and an empty
    // one both come out as "".
    const char* value = query ? static_cast<const char*>(g_hash_table_lookup(query, name)) : nullptr;
    return value ? value : "";
}

std::string DemoServer::Request::Header(const char* name) const
{
    const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
    return value ? value : "";
}

DemoServer::DemoServer(const SiteOptions& options)
    : options_(options), login_(options.user, options.password), pngBytes_(MakePng())
{
    // Wraps a page function without arguments as a handler; the page is built anew for each
    // request.
    auto page = [](std::string (*make)()) {
        return [make](const Request& r) { Respond(r.msg, 200, "text/html; charset=utf-8", make()); };
    };
    auto simple = [](const Request& r) { Respond(r.msg, 200, "text/html; charset=utf-8", SimplePage(r.path)); };
    // The body is copied into the handler, so the text is fixed when the table is filled: the
    // client version served is the one in the options at construction.
    auto text = [](std::string body) {
        return [body](const Request& r) { Respond(r.msg, 200, "text/plain; charset=utf-8", body); };
    };

    handlers_["/"] = page(IndexPage);
    handlers_["/pc_game_morvane.php"] = [this](const Request& r) { Login(r); };
    handlers_["/play.php"] = [this](const Request& r) { Game(r); };
    handlers_["/stats"] = [this](const Request& r) { Respond(r.msg, 200, "application/json", stats_.ToJson()); };
    handlers_["/set_cookie"] = [this](const Request& r) { SetCookie(r); };
    // Shows exactly which cookies the browser sent, including the HttpOnly ones that a page's
    // script cannot read. Plain text keeps their content from being taken as markup.
    handlers_["/echo_cookie"] = [](const Request& r) { Respond(r.msg, 200, "text/plain; charset=utf-8", r.Header("Cookie")); };
    handlers_["/cacheable.png"] = [this](const Request& r) { Cacheable(r); };
    handlers_["/cache_page.html"] = page(CachePage);
    handlers_["/cookie_page.html"] = [](const Request& r) {
        Respond(r.msg, 200, "text/html; charset=utf-8", CookiePage(r.Header("Cookie")));
    };
    handlers_["/links.html"] = page(LinksPage);
    handlers_["/game_window.html"] = page(GameWindowPage);
    handlers_["/key"] = text("ok");
    handlers_["/frames.html"] = page(FramesPage);
    for (const char* target : {"/blank_target.html", "/opened.html", "/nested_img.html", "/nested_text.html",
                               "/plain_target.html", "/frame_a.html", "/frame_b.html", "/spam_target.html"})
        handlers_[target] = simple;
    handlers_["/error500"] = [](const Request& r) {
        Respond(r.msg, 500, "text/html; charset=utf-8", ErrorPage(500, "internal server error"));
    };
    // A hostile site's way of writing files: an HTML answer the browser is told to save, under
    // a name of the site's choosing that a desktop would run.
    handlers_["/attachment"] = [](const Request& r) {
        // Set before Respond, which writes only the status, content type and body and so leaves
        // this header in place.
        soup_message_headers_replace(soup_server_message_get_response_headers(r.msg), "Content-Disposition",
                                     "attachment; filename=\"morvane-attachment.desktop\"");
        Respond(r.msg, 200, "text/html; charset=utf-8",
                "[Desktop Entry]\nType=Application\nName=attachment\nExec=true\n");
    };
    handlers_["/download_frame.html"] = page(DownloadFramePage);
    handlers_["/download_link.html"] = page(DownloadLinkPage);
    handlers_["/hang"] = [this](const Request& r) { Hang(r); };
    handlers_["/spam.html"] = [this](const Request& r) { Spam(r); };
    handlers_["/getClientVersion.php"] = text(options_.clientVersion);
    handlers_["/first_start_report.php"] = text("ok");
}

DemoServer::~DemoServer()
{
    // The server is created in Listen, so an object that never listened has nothing to close.
    if (server_) {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
}

// Returns the port it listens on, or 0 with `error` filled. Meant to be called once per object, as
// each call puts a new server into server_.
unsigned DemoServer::Listen(std::string& error)
{
    // The trailing space matters: libsoup appends its own name and version to a server header that
    // ends in one.
    server_ = soup_server_new("server-header", "zelqo-demo ", nullptr);
    // A null path registers the handler for all paths, which leaves the routing, and the 404 page,
    // to Dispatch.
    soup_server_add_handler(server_, nullptr, &DemoServer::OnRequest, this, nullptr);

    GError* gerror = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(options_.port));
    // The socket address holds its own reference to the loopback address, so this one can go at
    // once.
    g_object_unref(loopback);
    gboolean ok = soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &gerror);
    g_object_unref(address);
    if (!ok) {
        error = std::string("cannot listen on 127.0.0.1:") + std::to_string(options_.port) + ": " + gerror->message;
        g_error_free(gerror);
        return 0;
    }
    unsigned port = 0;
    // The port is read back from the server and not from the options: with port 0 the system picks
    // a free one, and only the server knows which.
    GSList* uris = soup_server_get_uris(server_);
    if (uris)
        port = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    // Both the list and the addresses in it belong to the caller.
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return port;
}

void DemoServer::OnRequest(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer self)
{
    GUri* uri = soup_server_message_get_uri(msg);
    const char* rawQuery = g_uri_get_query(uri);
    Request request{msg, soup_server_message_get_method(msg), path ? path : "/", query};
    // Path and raw query put together again, for instance "/play.php?server=2"; the query stays
    // encoded here, unlike the decoded table handlers read through Param.
    std::string target = request.path + (rawQuery ? std::string("?") + rawQuery : "");
    auto* server = static_cast<DemoServer*>(self);
    // Reading the statistics is not counted, so that asking for them does not change them.
    if (request.path != "/stats")
        server->stats_.Record(request.method, request.path, target);
    // Comes before the log line, which prints the status the handler has set.
    server->Dispatch(request);
    // The path alone goes to the log: a query may carry anything a page put into it.
    std::fprintf(stderr, "demo_site: %s %s %u\n", request.method.c_str(), request.path.c_str(),
                 soup_server_message_get_status(msg));
}

void DemoServer::Dispatch(const Request& request)
{
    // Only an exact path matches: "/links.html/" or a path below a known one gets the 404 page.
    auto it = handlers_.find(request.path);
    if (it == handlers_.end()) {
        Respond(request.msg, 404, "text/html; charset=utf-8", ErrorPage(404, "not found"));
        return;
    }
    it->second(request);
}

void DemoServer::Respond(SoupServerMessage* msg, unsigned status, const char* contentType, const std::string& body)
{
    soup_server_message_set_status(msg, status, nullptr);
    // libsoup copies the body, so callers may pass a temporary string that is gone once this
    // returns.
    soup_server_message_set_response(msg, contentType, SOUP_MEMORY_COPY, body.data(), body.size());
}

void DemoServer::Login(const Request& request)
{
    const char* html = "text/html; charset=utf-8";
    // Any method but POST gets the form; the failures chosen by the loginPage option apply only
    // here, so a POST is still checked while they are on.
    if (request.method != "POST") {
        if (options_.loginPage == "error500") {
            Respond(request.msg, 500, html, ErrorPage(500, "the platform is down"));
            return;
        }
        if (options_.loginPage == "hang") {
            Hang(request);
            return;
        }
        // The token goes out inside the page and returns as the field autologin_token; it stays
        // empty when automatic login is off.
        std::string token = options_.autologin ? login_.NewAutologinToken() : std::string();
        Respond(request.msg, 200, html, LoginPage("", login_.DemoUser(), token, options_.autologinMs));
        return;
    }
    GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(request.msg));
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // Copied so that the bytes can be released, and because soup_form_decode needs a
    // null-terminated string, which a request body is not.
    std::string encoded(data ? data : "", size);
    g_bytes_unref(bytes);
    GHashTable* form = soup_form_decode(encoded.c_str());
    // Returns a copy, as the table is destroyed before the values are last used. A missing field
    // gives "".
    auto field = [form](const char* name) {
        const char* value = static_cast<const char*>(g_hash_table_lookup(form, name));
        return std::string(value ? value : "");
    };
    std::string user = field("username");
    std::string token = field("autologin_token");
    // The token is taken only once the other conditions hold, so a request naming another user
    // never touches it. When the token way fails, the password still decides.
    bool accepted = (options_.autologin && !token.empty() && user == login_.DemoUser() && login_.TakeAutologinToken(token)) ||
                    login_.Accept(user, field("password"));
    g_hash_table_destroy(form);

    if (!accepted) {
        std::fprintf(stderr, "demo_site: login refused for user '%s'\n", ForLog(user).c_str());
        // A refusal is a normal page with status 200 and a message; it carries neither a user name
        // nor a new token.
        Respond(request.msg, 200, html, LoginPage("用户名或密码错误", "", ""));
        return;
    }
    std::fprintf(stderr, "demo_site: login accepted for user '%s'\n", ForLog(user).c_str());
    // Without Max-Age the cookie lasts for the browser session; Path=/ makes the browser send it
    // to /play.php as well, where Game looks up its user.
    std::string cookie = std::string(LoginCheck::kSessionCookie) + "=" + login_.NewSession(user) + "; Path=/; HttpOnly";
    soup_message_headers_append(soup_server_message_get_response_headers(request.msg), "Set-Cookie", cookie.c_str());
    Respond(request.msg, 200, html, LoginDonePage(options_.gameEntry));
}

void DemoServer::Game(const Request& request)
{
    std::string server = request.Param("server");
    Respond(request.msg, 200, "text/html; charset=utf-8",
            GamePage(server.empty() ? "1" : server, login_.UserOfCookies(request.Header("Cookie")), options_.stillGame));
}

void DemoServer::SetCookie(const Request& request)
{
    std::string name = request.Param("name");
    std::string value = request.Param("value");
    // Defaults come before the check, which refuses empty text: a bare /set_cookie therefore sets
    // demo_cookie=1.
    if (name.empty())
        name = "demo_cookie";
    if (value.empty())
        value = "1";
    if (!IsCookieToken(name) || !IsCookieToken(value)) {
        Respond(request.msg, 400, "text/plain; charset=utf-8", "cookie name and value: letters, digits, _ - . only\n");
        return;
    }
    // Max-Age makes this cookie outlive the browser session: 86400 seconds are one day.
    std::string cookie = name + "=" + value + "; Path=/; Max-Age=86400";
    soup_message_headers_append(soup_server_message_get_response_headers(request.msg), "Set-Cookie", cookie.c_str());
    Respond(request.msg, 200, "text/plain; charset=utf-8", "set " + name + "\n");
}

void DemoServer::Cacheable(const Request& request)
{
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(request.msg);
    // Both headers are set before the branch, so a 304 carries them too and renews the cached copy
    // for another day.
    soup_message_headers_replace(headers, "Cache-Control", "public, max-age=86400");
    soup_message_headers_replace(headers, "ETag", kCacheEtag);
    // A request without the header gives "", which never equals the ETag, so a first visit gets
    // the whole image.
    if (request.Header("If-None-Match") == kCacheEtag) {
        soup_server_message_set_status(request.msg, 304, nullptr);
        return;
    }
    Respond(request.msg, 200, "image/png", pngBytes_);
}

void DemoServer::Hang(const Request& request)
{
    auto* hanging = new HangingRequest;
    // libsoup may drop its own reference after the handler returns; this one keeps the message
    // alive until TimeUp or ClientGone.
    hanging->msg = SOUP_SERVER_MESSAGE(g_object_ref(request.msg));
    hanging->disconnected = g_signal_connect(request.msg, "disconnected", G_CALLBACK(&HangingRequest::ClientGone), hanging);
    hanging->timeout = g_timeout_add_seconds(options_.hangSeconds, &HangingRequest::TimeUp, hanging);
    // Without the pause libsoup would send the unfinished response as soon as the handler returns.
    soup_server_message_pause(request.msg);
}

void DemoServer::Spam(const Request& request)
{
    // A missing or non-numeric round parses as 0, the first round. Larger numbers are capped:
    // round=99 becomes 5, and so does -1, which wraps to a huge value.
    unsigned round = static_cast<unsigned>(std::strtoul(request.Param("round").c_str(), nullptr, 10));
    if (round > kSpamRounds)
        round = kSpamRounds;
    Respond(request.msg, 200, "text/html; charset=utf-8", SpamPage(round, kSpamRounds));
}

} // namespace demo_site
