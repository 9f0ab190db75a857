// demo_site: the Zelqo platform as the client and the tests need it, on 127.0.0.1.
#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdio>

#include "tools/demo_site/demo_server.h"
#include "tools/demo_site/site_options.h"

int main(int argc, char** argv)
{
    demo_site::SiteOptions options;
    std::string error;
    if (!demo_site::ParseSiteOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "demo_site: %s\n%s", error.c_str(), demo_site::SiteUsage());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    demo_site::DemoServer server(options);
    unsigned port = server.Listen(error);
    if (port == 0) {
        std::fprintf(stderr, "demo_site: %s\n", error.c_str());
        return 1;
    }
    // The first line on stdout tells a test which port it got.
    std::printf("LISTENING 127.0.0.1:%u\n", port);
    std::fflush(stdout);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    auto quit = [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    if (options.lifetimeSeconds > 0)
        g_timeout_add_seconds(options.lifetimeSeconds, quit, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    std::fprintf(stderr, "demo_site: stopped\n");
    return 0;
}
