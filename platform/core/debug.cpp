/*
 * Sends debug text to standard error and, when an environment variable names a Unix socket, hands
 * the same text to a listener there. The wide text becomes UTF-8, is written and flushed, and only
 * then goes through the calling thread's own connection, so a slow listener cannot delay the
 * stderr copy. Connection state is thread-local and needs no lock. After one failure the thread
 * keeps to stderr.
 */
#include "platform/core/debug.h"

#include "platform/core/cstring.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One thread's connection to the listener: opened at the first text, closed with the thread.
class ListenerConnection {
public:
    ~ListenerConnection() { Close(); }

    void Hand(const std::string& utf8)
    {
        if (given_up_ || !Connected())
            return;
        // Shifting out the bytes fixes the order whatever the host's: 300 bytes of text are
        // announced as 2C 01 00 00.
        const uint32_t size = static_cast<uint32_t>(utf8.size());
        const unsigned char header[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                         static_cast<unsigned char>(size >> 16),
                                         static_cast<unsigned char>(size >> 24)};
        char taken = 0;
        if (!SendAll(header, sizeof header) || !SendAll(utf8.data(), utf8.size()) || !ReceiveOne(&taken))
            GiveUp();
    }

private:
    bool Connected()
    {
        if (fd_ >= 0)
            return true;
        const char* path = std::getenv("MORVANE_DEBUG_LISTENER");
        if (path == nullptr || *path == '\0') {
            return false; // asked again at the next text: a listener may be named later
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for its terminator, which is what makes the strcpy below fit.
        if (std::strlen(path) >= sizeof address.sun_path) {
            GiveUp();
            return false;
        }
        std::strcpy(address.sun_path, path);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            GiveUp();
            return false;
        }
        return true;
    }

    bool SendAll(const void* data, size_t size)
    {
        const char* at = static_cast<const char*>(data);
        while (size > 0) {
            // MSG_NOSIGNAL turns a vanished peer into an error return; a SIGPIPE would by default
            // end the process.
            const ssize_t n = send(fd_, at, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            at += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    bool ReceiveOne(char* byte)
    {
        pollfd p{fd_, POLLIN, 0};
        int ready;
        do
            ready = poll(&p, 1, kDebugListenerWaitMs);
        while (ready < 0 && errno == EINTR);
        return ready == 1 && recv(fd_, byte, 1, 0) == 1;
    }

    void GiveUp()
    {
        given_up_ = true;
        Close();
    }

    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        // Resetting the descriptor keeps the destructor, which runs after GiveUp too, from closing
        // a number that has since been reused.
        fd_ = -1;
    }

    int fd_ = -1;
    bool given_up_ = false;
};

void Write(const std::string& utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
    thread_local ListenerConnection listener;
    listener.Hand(utf8);
}

} // namespace

void OutputDebugStringW(LPCWSTR text)
{
    if (!text)
        return;
    Write(WideToUtf8(text));
}
