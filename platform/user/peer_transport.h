// How windows of different processes of one user reach each other.
//
// Every process with windows on a shared desktop (the backend's DesktopName: the X display; a
// headless screen only when named) owns a small number (1..kMaxPeerNumber) for as long as it
// runs, held by an advisory lock on "<n>.lock" in the desktop's folder that only the user may
// open (0700): $XDG_RUNTIME_DIR/morvane-windows-<desktop>, or /tmp/morvane-windows-<uid>-<desktop>
// without a runtime folder, or, when that one is another user's or open to others,
// $XDG_CACHE_HOME/morvane-windows-<desktop> (~/.cache without XDG_CACHE_HOME). The number is
// part of every window handle of the process, and the process listens on the Unix socket "<n>"
// in that folder. A thread of the transport accepts connections, checks that the
// peer is the same user (SO_PEERCRED; anyone else is closed on at once), reads one request per
// connection and hands it to ServePeerRequest. A connection that does not deliver a whole,
// well-formed request within kPeerReplyBoundMs, or sends bytes the decoder rejects, is dropped;
// so is one still open kPeerReplyBoundMs after its request (no one holds a place for long); the
// others are served on.
//
// The requesting side connects, writes its request and waits for the one reply: a peer that
// died fails the exchange at once (refused connection, or end of stream), a peer that does not
// answer fails it after kPeerReplyBoundMs and is forgotten: every later exchange with it fails
// at once, as if the process were gone, until another process claims its number.
#pragma once

#include "platform/user/peer_wire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

constexpr std::uint32_t kMaxPeerNumber = 511;
// How long a request waits for a peer's answer (and a peer for our request's bytes).
constexpr int kPeerReplyBoundMs = 5000;

// This process's number: claimed, with the listening socket and its thread, on first use (the
// backend must be installed by then). 0 on a desktop of its own, or when no private folder
// could be had: the process then has windows only for itself.
std::uint32_t ProcessWindowNumber();
// The numbers of the other processes that listen now (present sockets, unchecked).
std::vector<std::uint32_t> PeerNumbers();

// The answer to one request; written once, from any thread.
class PeerReply {
public:
    virtual ~PeerReply() = default;
    virtual void Send(peer::Kind kind, const std::vector<std::uint8_t>& payload) = 0;
};

// Answers a request of another process; implemented by the window manager (peer_requests.cpp).
// Runs on the transport's thread: it may answer later from another thread, must not block.
void ServePeerRequest(const peer::Frame& request, std::shared_ptr<PeerReply> reply);

// One request to process `number` and its reply. While waiting, each time `wakeFd` (an eventfd;
// -1 for none) is signalled `serve` runs: a thread that waits for its send still handles the
// messages sent to it. False when the peer is gone, refuses, answers garbage or is too slow.
bool ExchangeWithPeer(std::uint32_t number, peer::Kind kind, const std::vector<std::uint8_t>& payload,
                      peer::Frame& reply, int wakeFd = -1, const std::function<void()>& serve = {});
