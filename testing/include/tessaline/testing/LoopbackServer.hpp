#pragma once

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::testing {

/// An HTTP server for 127.0.0.1 that stops at once. httplib's own connection loop waits out its
/// keep-alive timeout (seconds) on an idle connection even after stop(), and the kit's client
/// keeps its connections, so every stop would stall; this loop serves the same way but notices
/// the stop within milliseconds.
class LoopbackServer final : public httplib::Server {
public:
    // httplib closes a connection after five requests; a client that keeps its connections would
    // then pay for a new one every fifth request, where a server in service keeps it far longer.
    LoopbackServer() { set_keep_alive_max_count(1'000'000); }

    /// Serves the bound socket on a thread of its own, returned once the server runs (stop() is
    /// ignored until then; connections queue meanwhile). Join it after stop().
    std::thread serveInBackground() {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread listener([this, ended] {
            // Handler threads start from this one and inherit the mask: writing to a connection
            // the client has closed must not end the process.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            listen_after_bind();
            *ended = true;
        });
        while (!is_running() && !*ended)
            std::this_thread::yield();
        return listener;
    }

private:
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
