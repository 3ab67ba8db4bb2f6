// A hostile SSH peer on loopback: it accepts every connection and drips lines
// of junk on it, never a version banner, for a fixed time, then hangs up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kx::test {

class JunkPeer {
public:
    explicit JunkPeer(std::chrono::milliseconds talk_for = std::chrono::seconds(30));
    // Hangs up on every connection at once.
    ~JunkPeer();
    JunkPeer(const JunkPeer&) = delete;
    JunkPeer& operator=(const JunkPeer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    void accept_loop();
    void talk(int fd);

    std::chrono::milliseconds talk_for_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<int> connections_;
    std::vector<std::thread> talkers_;
    std::thread acceptor_;  // last: it starts once the members above exist
};

}  // namespace kx::test
