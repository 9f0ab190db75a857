// A debugger listening to a process's debug output (MORVANE_DEBUG_LISTENER): it collects every
// text in the order written and answers each at once, except the first text that contains the
// text given to HoldAt after that call: that writer is kept waiting until Release, so a test can look at the
// program while one of its threads stands at a known point, without racing it.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class DebugListener {
public:
    // Listens on the socket path and names it in this process's environment, so that the
    // programs started afterwards talk to it.
    explicit DebugListener(std::string path) : m_path(std::move(path))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_path.size() >= sizeof address.sun_path)
            throw std::runtime_error("debug listener path too long: " + m_path);
        std::strcpy(address.sun_path, m_path.c_str());
        unlink(m_path.c_str());
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_fd, 16) != 0)
            throw std::runtime_error("debug listener cannot listen on " + m_path);
        setenv("MORVANE_DEBUG_LISTENER", m_path.c_str(), 1);
        m_acceptor = std::thread([this] { Accept(); });
    }

    ~DebugListener()
    {
        unsetenv("MORVANE_DEBUG_LISTENER");
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
            m_released = true;
        }
        m_changed.notify_all();
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_acceptor.join();
        std::vector<std::thread> readers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (int fd : m_connections)
                shutdown(fd, SHUT_RDWR);
            readers.swap(m_readers);
        }
        for (std::thread& reader : readers)
            reader.join();
        for (int fd : m_connections)
            close(fd);
        unlink(m_path.c_str());
    }
    DebugListener(const DebugListener&) = delete;
    DebugListener& operator=(const DebugListener&) = delete;

    // The next text containing this keeps its writer waiting until Release.
    void HoldAt(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAt = text;
        m_held = m_released = false;
    }
    // Whether a writer is being kept now.
    bool Holding()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    // Every text taken so far, joined.
    std::string Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    void Accept()
    {
        for (;;) {
            const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closing) {
                close(fd);
                return;
            }
            m_connections.push_back(fd);
            m_readers.emplace_back([this, fd] { Read(fd); });
        }
    }

    void Read(int fd)
    {
        for (;;) {
            unsigned char header[4];
            if (!ReceiveAll(fd, header, sizeof header))
                break;
            const uint32_t size = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
            std::string text(size, '\0');
            if (!ReceiveAll(fd, text.data(), size))
                break;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_texts += text;
            if (!m_holdAt.empty() && !m_held && text.find(m_holdAt) != std::string::npos) {
                m_held = m_holding = true;
                m_changed.wait(lock, [this] { return m_released; });
                m_holding = false;
            }
            lock.unlock();
            const char taken = 1;
            if (send(fd, &taken, 1, MSG_NOSIGNAL) != 1)
                break;
        }
        // The descriptor stays open until the listener ends: it is shut down from there, and a
        // number closed here could meanwhile be another's.
    }

    static bool ReceiveAll(int fd, void* data, size_t size)
    {
        char* at = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = recv(fd, at, size, 0);
            if (n <= 0)
                return false;
            at += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    std::string m_path;
    int m_fd = -1;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_connections;
    std::vector<std::thread> m_readers;
    std::string m_texts;
    std::string m_holdAt;
    bool m_held = false;
    bool m_holding = false;
    bool m_released = false;
    bool m_closing = false;
};
