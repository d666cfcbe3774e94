#pragma once

#include <httplib.h>

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::testing {

/// An HTTP server for 127.0.0.1 that stops at once. httplib's own connection loop waits out its
/// keep-alive timeout (seconds) on an idle connection even after stop(), and the kit's client
/// keeps its connections, so every stop would stall; this loop serves the same way but notices
/// the stop within milliseconds.
class LoopbackServer final : public httplib::Server {
    bool process_and_close_socket(socket_t sock) override {
        bool served = false;
        for (auto remaining = keep_alive_max_count_; remaining > 0 && awaitRequest(sock);
             --remaining) {
            bool closed = false;
            served = httplib::detail::process_client_socket(
                sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
                write_timeout_usec_, [&](httplib::Stream& stream) {
                    return process_request(stream, remaining == 1, closed, nullptr);
                });
            if (!served || closed)
                break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    bool awaitRequest(socket_t sock) const {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET) { // stop() invalidates it
            pollfd readable{.fd = sock, .events = POLLIN, .revents = 0};
            const int ready = ::poll(&readable, 1, 10);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
        }
        return false;
    }
};

} // namespace tessaline::testing
