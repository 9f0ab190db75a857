#include "platform/user/peer_transport.h"

#include "platform/user/window_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxConnections = 64;

// The kernel supplies these credentials, not the peer. Serve checks a client this way,
// ExchangeWithPeer the listener before it writes its request; a failed query counts as another
// user.
bool SameUser(int fd)
{
    ucred cred{};
    socklen_t length = sizeof(cred);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

// Whether `name` is a real folder (made if missing) of ours that no one else may open.
bool PrivateFolder(const std::string& name)
{
    if (mkdir(name.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st{};
    return lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The folder for the user's private files when there is no runtime folder: $XDG_CACHE_HOME, or
// ~/.cache (made if missing); empty when neither can be had.
std::string CacheHome()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return cache;
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return {};
    std::string cache = std::string(home) + "/.cache";
    if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return cache;
}

// The desktop's folder, made if missing: in $XDG_RUNTIME_DIR; without one, in /tmp, unless
// another user got there first (the name is easy to guess) or made it open to others: then in
// the user's own cache folder, which every process of the user picks the same way.
std::string OpenFolder()
{
    WindowBackend* backend = GetWindowBackend();
    std::string desktop = backend ? backend->DesktopName() : std::string();
    if (desktop.empty())
        return {};
    for (char& c : desktop)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        std::string name = std::string(runtime) + "/morvane-windows-" + desktop;
        return PrivateFolder(name) ? name : std::string();
    }
    std::string shared = "/tmp/morvane-windows-" + std::to_string(getuid()) + "-" + desktop;
    if (PrivateFolder(shared))
        return shared;
    std::string cache = CacheHome();
    std::string own = cache.empty() ? std::string() : cache + "/morvane-windows-" + desktop;
    bool usable = !own.empty() && PrivateFolder(own);
    std::fprintf(stderr, "morvane: %s is not a private folder of this user; windows of other processes %s\n",
                 shared.c_str(), usable ? ("meet in " + own).c_str() : "cannot be reached");
    return usable ? own : std::string();
}

// False when the path and its terminating zero don't fit sun_path: with the 108 bytes it has on
// Linux, 107 characters is the longest path.
bool SocketAddress(const std::string& folder, std::uint32_t number, sockaddr_un& address)
{
    std::string path = folder + "/" + std::to_string(number);
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Bounds each send call, not a whole WriteAll: 5000 ms becomes 5 s and 0 µs. Without it a peer
// that stops reading could block the writer, and on the transport's thread all other connections
// too.
void SetSendBound(int fd)
{
    timeval bound{kPeerReplyBoundMs / 1000, (kPeerReplyBoundMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
}

// MSG_NOSIGNAL makes a closed peer an error here, where SIGPIPE would by default end the process.
// A send that runs into SetSendBound's limit also gives false, perhaps after part of the bytes
// went out.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One accepted connection. The transport's thread reads it; the reply may be written from
// another thread (a sent message answered on its window's thread), so closing and writing are
// serialised, and a reply to a connection already dropped goes nowhere.
struct Connection {
    std::mutex mutex;
    // Changed only on the transport's thread, which therefore reads it without the mutex; other
    // threads must hold the mutex. -1 once closed.
    int fd = -1;
    std::vector<std::uint8_t> input;
    Clock::time_point deadline;
    bool requestTaken = false;

    void Close()
    {
        // Waits for a reply being written, so the descriptor can't be closed and its number reused
        // halfway through.
        std::lock_guard<std::mutex> guard(mutex);
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

class ConnectionReply : public PeerReply {
public:
    explicit ConnectionReply(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}
    void Send(peer::Kind kind, const std::vector<std::uint8_t>& payload) override
    {
        std::lock_guard<std::mutex> guard(m_connection->mutex);
        if (m_sent || m_connection->fd < 0)
            return;
        m_sent = true;
        WriteAll(m_connection->fd, peer::EncodeFrame(kind, payload));
        // Ends our direction only, so the peer sees end of stream after the reply. Serve closes
        // the descriptor when the peer has closed its end.
        shutdown(m_connection->fd, SHUT_WR);
    }

private:
    std::shared_ptr<Connection> m_connection;
    bool m_sent = false;
};

// Reads what arrived; false when the connection is to be dropped.
bool ReadRequest(const std::shared_ptr<Connection>& connection)
{
    std::uint8_t buffer[4096];
    ssize_t n = recv(connection->fd, buffer, sizeof(buffer), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0)
        return false;  // end of stream: the peer is done or gone
    if (connection->requestTaken)
        return false;  // one request per connection: anything after it is garbage
    connection->input.insert(connection->input.end(), buffer, buffer + n);
    peer::Frame frame;
    std::size_t consumed = 0;
    switch (peer::DecodeFrame(connection->input.data(), connection->input.size(), frame, consumed)) {
    case peer::Decode::NeedMore:
        return true;
    case peer::Decode::Bad:
        return false;
    case peer::Decode::Ok:
        break;
    }
    // One request, and only a request kind (replies travel the other way).
    if (consumed != connection->input.size() || static_cast<std::uint32_t>(frame.kind) >= 0x80)
        return false;
    connection->requestTaken = true;
    connection->deadline = Clock::now() + std::chrono::milliseconds(kPeerReplyBoundMs);
    connection->input.clear();
    ServePeerRequest(frame, std::make_shared<ConnectionReply>(connection));
    return true;
}

void Serve(int listener)
{
    std::vector<std::shared_ptr<Connection>> connections;
    for (;;) {
        auto now = Clock::now();
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        int timeoutMs = -1;
        for (auto& c : connections) {
            fds.push_back({c->fd, POLLIN, 0});
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count();
            int ms = static_cast<int>(std::max<long long>(0, left)) + 1;
            timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
        }
        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            return;
        now = Clock::now();
        std::vector<std::shared_ptr<Connection>> kept;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            auto& c = connections[i];
            bool keep = true;
            if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))
                keep = ReadRequest(c);
            // A peer that says nothing, or too little, is not waited for; nor one that holds the
            // connection after its request (it has had its answer, or has given up on it: a
            // requester waits no longer than the bound). So no peer holds a place for long.
            if (keep && now >= c->deadline)
                keep = false;
            if (keep)
                kept.push_back(c);
            else
                c->Close();
        }
        connections.swap(kept);
        if (fds[0].revents & POLLIN) {
            int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (!SameUser(fd) || connections.size() >= kMaxConnections) {
                    close(fd);
                } else {
                    SetSendBound(fd);
                    auto c = std::make_shared<Connection>();
                    c->fd = fd;
                    c->deadline = now + std::chrono::milliseconds(kPeerReplyBoundMs);
                    connections.push_back(c);
                }
            }
        }
    }
}

// number 0 means none was taken; folder may still be set, and then other processes can still be
// asked.
struct Claim {
    std::string folder;
    std::uint32_t number = 0;
};

// Takes the first free number from a random start (so a number freed by a process that died is
// unlikely to be taken again at once: handles of its windows stay dead), binds its socket and
// starts serving it.
Claim ClaimNumber()
{
    Claim claim;
    claim.folder = OpenFolder();
    if (claim.folder.empty())
        return claim;
    std::random_device random;
    std::uint32_t start = random() % kMaxPeerNumber;
    for (std::uint32_t i = 0; i < kMaxPeerNumber; ++i) {
        // Wraps round within 1..511: a start of 510 tries 511, then 1, then 2.
        std::uint32_t number = (start + i) % kMaxPeerNumber + 1;
        std::string lockPath = claim.folder + "/" + std::to_string(number) + ".lock";
        // The file itself stays behind when a process ends; what marks a number as taken is the
        // flock, which the kernel drops with the descriptor. O_CLOEXEC keeps an exec'd program
        // from holding on to it.
        int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0)
            continue;
        if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
            close(lock);
            continue;
        }
        sockaddr_un address{};
        int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!SocketAddress(claim.folder, number, address) || listener < 0) {
            close(lock);
            if (listener >= 0)
                close(listener);
            return Claim{claim.folder, 0};
        }
        // Must follow the lock: without it this could remove a running process's socket. bind
        // fails if the name still exists.
        unlink(address.sun_path);  // left by a process that died
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 64) != 0) {
            close(listener);
            close(lock);
            continue;
        }
        // The lock stays held (its descriptor open) for the life of the process.
        std::thread(Serve, listener).detach();
        claim.number = number;
        return claim;
    }
    return claim;
}

// A failed claim is kept, not retried. Serve may already be running while the claim is built; a
// request that needs ProcessWindowNumber then waits here for it. Never deleted, so the detached
// thread can still read it during exit.
const Claim& TheClaim()
{
    static const Claim& claim = *new Claim(ClaimNumber());
    return claim;
}

// True with complete unset means wait for more. End of stream before a whole frame gives false,
// and so do bytes after the frame.
bool ReadReply(int fd, std::vector<std::uint8_t>& input, peer::Frame& reply, bool& complete)
{
    std::uint8_t buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0)
        return false;
    input.insert(input.end(), buffer, buffer + n);
    std::size_t consumed = 0;
    switch (peer::DecodeFrame(input.data(), input.size(), reply, consumed)) {
    case peer::Decode::NeedMore:
        return true;
    case peer::Decode::Bad:
        return false;
    case peer::Decode::Ok:
        complete = consumed == input.size();
        return complete;
    }
    return false;
}

// The socket a number names now: another process that claims the number binds a new one.
struct SocketIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const SocketIdentity&) const = default;
};

bool IdentityOf(const char* path, SocketIdentity& identity)
{
    struct stat st{};
    if (lstat(path, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    identity = SocketIdentity{st.st_dev, st.st_ino};
    return true;
}

// Peers that once let a request run past the bound. Such a process is taken for gone, with all
// its windows: asking it again would hold every caller up to the bound once more (a frame that
// asks its game window at each F11 and at its end).
std::mutex g_forgottenMutex;
std::vector<std::pair<std::uint32_t, SocketIdentity>>& Forgotten()
{
    static auto& forgotten = *new std::vector<std::pair<std::uint32_t, SocketIdentity>>;
    return forgotten;
}

bool IsForgotten(std::uint32_t number, const SocketIdentity& identity)
{
    std::lock_guard<std::mutex> guard(g_forgottenMutex);
    for (const auto& [n, id] : Forgotten())
        if (n == number && id == identity)
            return true;
    return false;
}

void Forget(std::uint32_t number, const SocketIdentity& identity)
{
    std::lock_guard<std::mutex> guard(g_forgottenMutex);
    auto& forgotten = Forgotten();
    std::erase_if(forgotten, [&](const auto& entry) { return entry.first == number; });
    forgotten.emplace_back(number, identity);
}

bool MissedTheBound(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ETIMEDOUT; }

}  // namespace

std::uint32_t ProcessWindowNumber() { return TheClaim().number; }

std::vector<std::uint32_t> PeerNumbers()
{
    std::vector<std::uint32_t> numbers;
    const Claim& claim = TheClaim();
    if (claim.folder.empty())
        return numbers;
    DIR* dir = opendir(claim.folder.c_str());
    if (!dir)
        return numbers;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        unsigned long number = std::strtoul(entry->d_name, &end, 10);
        if (end == entry->d_name || *end || number == 0 || number > kMaxPeerNumber || number == claim.number)
            continue;
        // The check above drops "12.lock", where strtoul stops at the dot. But strtoul also
        // accepts "007" and "+7", so the name must match the number's plain spelling.
        if (std::to_string(number) != entry->d_name)
            continue;
        numbers.push_back(static_cast<std::uint32_t>(number));
    }
    closedir(dir);
    return numbers;
}

bool ExchangeWithPeer(std::uint32_t number, peer::Kind kind, const std::vector<std::uint8_t>& payload,
                      peer::Frame& reply, int wakeFd, const std::function<void()>& serve)
{
    const Claim& claim = TheClaim();
    sockaddr_un address{};
    if (claim.folder.empty() || number == 0 || number > kMaxPeerNumber || !SocketAddress(claim.folder, number, address))
        return false;
    SocketIdentity identity;
    if (!IdentityOf(address.sun_path, identity) || IsForgotten(number, identity))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    // Bounded from the start: a peer that accepts nothing leaves a connection waiting in its
    // backlog, and a full backlog holds connect itself.
    SetSendBound(fd);
    // A refused connection is a process that died: its socket is left, nobody listens.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (MissedTheBound(errno))
            Forget(number, identity);
        return false;
    }
    if (!SameUser(fd))
        return false;
    if (!WriteAll(fd, peer::EncodeFrame(kind, payload))) {
        if (MissedTheBound(errno))
            Forget(number, identity);
        return false;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(kPeerReplyBoundMs);
    std::vector<std::uint8_t> input;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            // A peer that hangs does not hold us longer than the bound, and never again.
            Forget(number, identity);
            return false;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int n = poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(left));
        if (n < 0 && errno != EINTR)
            return false;
        if (n <= 0)
            continue;
        if (wakeFd >= 0 && (fds[1].revents & POLLIN)) {
            eventfd_t value = 0;
            eventfd_read(wakeFd, &value);
            if (serve)
                serve();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            bool complete = false;
            if (!ReadReply(fd, input, reply, complete))
                return false;
            if (complete)
                return true;
        }
    }
}
