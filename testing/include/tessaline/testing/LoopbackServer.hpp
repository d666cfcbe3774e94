#pragma once

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <memory>
#include <string>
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
///
/// Each connection holds one of the server's threads while it is open, so a client that neither
/// sends nor closes holds it only for the idle timeout, and one that sends a request slowly only
/// for the read timeout.
class LoopbackServer final : public httplib::Server {
public:
    // httplib closes a connection after five requests; a client that keeps its connections would
    // then pay for a new one every fifth request, where a server in service keeps it far longer.
    LoopbackServer() { set_keep_alive_max_count(1'000'000); }

    /// How long a connection may wait for its first or next request before it is closed; 5 s
    /// unless set.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    /// How long one request may take to arrive whole, from its first byte: a client that sends it
    /// slowly, or announces a body it never sends, is cut off at its first read after that (no
    /// read waits longer than the timeout either) and its connection closed. 5 s unless set.
    void setReadTimeout(std::chrono::milliseconds timeout) {
        readTimeout_ = timeout;
        set_read_timeout(timeout);
    }

    /// How many connections are served at once; the others wait, accepted, until one closes.
    /// Set before serving.
    void setConnectionLimit(std::size_t connections) {
        new_task_queue = [connections] { return new httplib::ThreadPool(connections); };
    }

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
    using Clock = std::chrono::steady_clock;

    /// A connection's stream that refuses to read once its request's time is up.
    class BoundedStream final : public httplib::Stream {
    public:
        BoundedStream(httplib::Stream& stream, Clock::time_point deadline)
            : stream_(stream), deadline_(deadline) {}

        bool timedOut() const { return timedOut_; }

        bool is_readable() const override { return stream_.is_readable(); }
        bool is_writable() const override { return stream_.is_writable(); }
        ssize_t read(char* ptr, size_t size) override {
            if (Clock::now() >= deadline_) {
                timedOut_ = true;
                return -1;
            }
            const auto read = stream_.read(ptr, size);
            // A read that waited in vain waited past the deadline.
            if (read < 0 && Clock::now() >= deadline_)
                timedOut_ = true;
            return read;
        }
        ssize_t write(const char* ptr, size_t size) override { return stream_.write(ptr, size); }
        void get_remote_ip_and_port(std::string& ip, int& port) const override {
            stream_.get_remote_ip_and_port(ip, port);
        }
        void get_local_ip_and_port(std::string& ip, int& port) const override {
            stream_.get_local_ip_and_port(ip, port);
        }
        socket_t socket() const override { return stream_.socket(); }

    private:
        httplib::Stream& stream_;
        Clock::time_point deadline_;
        bool timedOut_ = false;
    };

    bool process_and_close_socket(socket_t sock) override {
        bool served = false;
        for (auto remaining = keep_alive_max_count_; remaining > 0 && awaitRequest(sock);
             --remaining) {
            bool closed = false;
            bool timedOut = false;
            served = httplib::detail::process_client_socket(
                sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
                write_timeout_usec_, [&](httplib::Stream& stream) {
                    BoundedStream bounded(stream, Clock::now() + readTimeout_);
                    const bool processed =
                        process_request(bounded, remaining == 1, closed, nullptr);
                    timedOut = bounded.timedOut();
                    return processed;
                });
            if (!served || closed || timedOut)
                break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    bool awaitRequest(socket_t sock) const {
        const auto deadline = Clock::now() + idleTimeout_;
        while (svr_sock_ != INVALID_SOCKET) { // stop() invalidates it
            pollfd readable{.fd = sock, .events = POLLIN, .revents = 0};
            const int ready = ::poll(&readable, 1, 10);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
            if (Clock::now() >= deadline)
                return false;
        }
        return false;
    }

    std::chrono::milliseconds idleTimeout_ =
        std::chrono::seconds(CPPHTTPLIB_KEEPALIVE_TIMEOUT_SECOND);
    std::chrono::milliseconds readTimeout_ = std::chrono::seconds(CPPHTTPLIB_READ_TIMEOUT_SECOND);
};

} // namespace tessaline::testing
