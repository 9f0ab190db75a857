// A real HTTP server on 127.0.0.1 (libsoup, own thread and main context) for tests:
//   /status/<code>   answers with that status and the body "status <code>"
//   /body/<n>        answers 200 with n bytes of a repeating 'a'..'z' pattern
//   /headers         answers 200 with the request's User-Agent and X-Test header values
// plus helpers for a port that refuses connections and one that accepts and never answers.
#pragma once

#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

// Byte i is 'a' + i % 26, so byte 25 is 'z' and byte 26 is 'a' again. A test can rebuild the
// expected body from its length alone; length 0 gives an empty string.
inline std::string PatternBody(size_t length)
{
    std::string body(length, '\0');
    for (size_t i = 0; i < length; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

class HttpTestServer {
public:
    // Listening starts on the constructing thread and the loop thread is launched last, so m_port
    // is already settled when a test asks for Port() or Url().
    HttpTestServer()
    {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        // The server attaches its socket sources to the thread-default context at the time it
        // starts listening. Without this push they would land on the caller's default context,
        // which m_loop does not run, and requests would go unanswered.
        g_main_context_push_thread_default(m_context);
        m_server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(m_server, nullptr, Handle, nullptr, nullptr);
        GError* error = nullptr;
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        // Port 0 lets the kernel pick a free port, so several test programs can run side by side;
        // the chosen port is read back from the server's URIs below.
        GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
        soup_server_listen(m_server, address, static_cast<SoupServerListenOptions>(0), &error);
        g_object_unref(address);
        g_object_unref(loopback);
        GSList* uris = soup_server_get_uris(m_server);
        if (uris != nullptr)
            m_port = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        g_main_context_pop_thread_default(m_context);
        if (error != nullptr)
            g_error_free(error);
        // The lambda captures this, so the object must stay at one address until the destructor
        // has joined the thread.
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            g_main_loop_run(m_loop);
            g_main_context_pop_thread_default(m_context);
        });
    }
    ~HttpTestServer()
    {
        g_main_context_invoke(m_context, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        }, m_loop);
        // After the join no handler can still be running, so the server can be taken down from
        // this thread.
        m_thread.join();
        g_main_context_push_thread_default(m_context);
        soup_server_disconnect(m_server);
        g_object_unref(m_server);
        g_main_context_pop_thread_default(m_context);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    int Port() const { return m_port; }
    std::wstring Url(const std::string& path) const
    {
        std::string url = "http://127.0.0.1:" + std::to_string(m_port) + path;
        // Widens byte by byte, which is right for ASCII only; paths must not hold other
        // characters.
        return std::wstring(url.begin(), url.end());
    }

private:
    // Registered with a null path, so it receives the requests for every path. It runs on the loop
    // thread and touches no members, hence needs no lock.
    static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer)
    {
        std::string p = path;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (p.rfind("/status/", 0) == 0) {
            // 8 is the length of "/status/": "/status/404" yields 404 and the body "status 404".
            int code = std::atoi(p.c_str() + 8);
            std::string body = "status " + std::to_string(code);
            soup_server_message_set_status(message, code, nullptr);
            // SOUP_MEMORY_COPY is needed because body is a local string that is gone before the
            // response is sent.
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, body.data(), body.size());
        } else if (p.rfind("/body/", 0) == 0) {
            std::string body = PatternBody(std::strtoul(p.c_str() + 6, nullptr, 10));
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, body.data(), body.size());
        } else if (p == "/headers") {
            SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
            const char* agent = soup_message_headers_get_one(headers, "User-Agent");
            const char* test = soup_message_headers_get_one(headers, "X-Test");
            // A header the request lacks gives a null pointer, which becomes an empty part here,
            // as in "agent|".
            std::string body = std::string(agent ? agent : "") + "|" + (test ? test : "");
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, body.data(), body.size());
        } else {
            soup_server_message_set_status(message, 404, nullptr);
        }
    }

    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    SoupServer* m_server = nullptr;
    int m_port = 0;
    std::thread m_thread;
};

// A loopback port with nobody listening: connections are refused.
inline int RefusingPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed sin_port asks the kernel for a free port. The number must be read with
    // getsockname before close, and is no longer reserved afterwards.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A socket listening on a free port of 127.0.0.1, which it gives in `port`.
inline int ListenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 8);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A loopback socket that listens (the kernel completes connections) but never reads or answers.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ListenOnLoopback(m_port);
    }
    ~SilentServer() { close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A loopback HTTP server of one raw socket that answers every request 200 with a body that takes
// for ever: Endless sends 300 MiB as fast as the client takes it, Trickle one byte a second of a
// 100-byte body. It stops sending as soon as the client goes away or the server is destroyed.
class StreamingServer {
public:
    enum class Mode { Endless, Trickle };

    explicit StreamingServer(Mode mode) : m_mode(mode)
    {
        m_fd = ListenOnLoopback(m_port);
        if (pipe(m_stop) != 0)
            m_stop[0] = m_stop[1] = -1;
        m_thread = std::thread([this] { Serve(); });
    }
    ~StreamingServer()
    {
        if (m_stop[1] >= 0 && write(m_stop[1], "x", 1) != 1) {
        }
        m_thread.join();
        close(m_fd);
        close(m_stop[0]);
        close(m_stop[1]);
    }
    std::wstring Url() const
    {
        std::string url = "http://127.0.0.1:" + std::to_string(m_port) + "/version";
        return std::wstring(url.begin(), url.end());
    }
    // Body bytes handed to the kernel so far.
    size_t BytesSent() const { return m_sent; }

private:
    // Waits until fd is readable (a negative fd: never) or the server is told to stop; true for fd.
    bool WaitFor(int fd, int timeoutMs)
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        int ready = poll(fds, 2, timeoutMs);
        return ready > 0 && (fds[1].revents & POLLIN) == 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    bool Stopping()
    {
        pollfd stop{m_stop[0], POLLIN, 0};
        return poll(&stop, 1, 0) > 0;
    }
    void Serve()
    {
        while (WaitFor(m_fd, -1)) {
            int client = accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos && WaitFor(client, 10000)) {
                ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(got));
            }
            const size_t length = m_mode == Mode::Endless ? size_t(300) << 20 : 100;
            std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 std::to_string(length) + "\r\n\r\n";
            bool open = send(client, header.data(), header.size(), MSG_NOSIGNAL) == ssize_t(header.size());
            const std::string block = m_mode == Mode::Endless ? PatternBody(64 * 1024) : std::string("a");
            size_t sent = 0;
            while (open && sent < length && !Stopping()) {
                pollfd out{client, POLLOUT, 0};
                if (poll(&out, 1, 200) <= 0)
                    continue; // the client is not reading: look for the stop again
                if (out.revents & (POLLERR | POLLHUP))
                    break;
                open = send(client, block.data(), block.size(), MSG_NOSIGNAL) == ssize_t(block.size());
                if (!open)
                    break;
                sent += block.size();
                m_sent += block.size();
                if (m_mode == Mode::Trickle)
                    WaitFor(-1, 1000); // a second, or less when told to stop
            }
            close(client);
        }
    }

    Mode m_mode;
    int m_fd = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    std::atomic<size_t> m_sent{0};
    std::thread m_thread;
};
