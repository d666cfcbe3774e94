#pragma once

// A stand-in for the platform URL session: records every request a task was resumed with and
// answers as the test says, on a serial queue of its own, as the real session does.

#include <tessaline/platform/dispatch/DispatchQueue.hpp>
#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/net/URLResponse.hpp>
#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::testing_support {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// What a data task reports.
struct Reply {
    std::optional<Bytes> data;
    std::shared_ptr<platform::net::URLResponse> response;
    platform::ErrorPtr error;

    static Reply body(int status, std::string_view text) {
        return {bytes(text),
                std::make_shared<platform::net::HTTPURLResponse>(
                    *platform::URL::parse("http://127.0.0.1/"), status,
                    platform::net::HTTPHeaderFields{}),
                nullptr};
    }
    static Reply failure(platform::ErrorPtr error) { return {std::nullopt, nullptr, error}; }
    static Reply urlError(platform::net::URLError::Code code) {
        return failure(std::make_shared<platform::net::URLError>(code));
    }
};

class FakeSession final : public platform::net::URLSessionProtocol {
public:
    using Responder = std::function<Reply(const platform::net::URLRequest&)>;

    /// Answers every resumed task at once with the responder's reply, on the session's queue.
    /// Without one, tasks wait for answerNext().
    void setResponder(Responder responder) {
        std::lock_guard lock(mutex_);
        responder_ = std::move(responder);
    }
    /// Answers inside resume(), on the caller's thread: what no real session does, to show that
    /// callers do not rely on it.
    void setAnswersInline(bool answersInline) {
        std::lock_guard lock(mutex_);
        inline_ = answersInline;
    }

    /// Answers the oldest waiting task on the session's queue; false when none waits.
    bool answerNext(Reply reply) {
        return answerWaiting([](const platform::net::URLRequest&) { return true; },
                             std::move(reply));
    }
    /// Answers the oldest waiting task whose request `which` picks, on the session's queue, so
    /// that a test can choose the order in which requests in flight are answered; false when no
    /// waiting request is picked.
    bool answerWaiting(const std::function<bool(const platform::net::URLRequest&)>& which,
                       Reply reply) {
        platform::net::DataTaskCompletionHandler handler;
        {
            std::lock_guard lock(mutex_);
            auto it = std::ranges::find_if(
                waiting_, [&](const Waiting& waiting) { return which(waiting.request); });
            if (it == waiting_.end())
                return false;
            handler = std::move(it->handler);
            waiting_.erase(it);
        }
        deliver(std::move(handler), std::move(reply));
        return true;
    }

    /// Forgets the tasks still waiting, unanswered. A waiting task holds its client, which holds
    /// the session: a test that leaves one waiting drops it this way.
    void dropWaiting() {
        std::deque<Waiting> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
    }

    /// Returns once everything posted to the session's queue so far has run.
    void flush() {
        queue_.sync([] {});
    }

    std::vector<platform::net::URLRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }
    int invalidations() const {
        std::lock_guard lock(mutex_);
        return invalidations_;
    }

    void invalidateAndCancel() override {
        std::lock_guard lock(mutex_);
        ++invalidations_;
    }

private:
    struct Waiting {
        platform::net::URLRequest request;
        platform::net::DataTaskCompletionHandler handler;
    };

    class Task final : public platform::net::URLSessionDataTaskProtocol {
    public:
        Task(FakeSession& session, platform::net::URLRequest request,
             platform::net::DataTaskCompletionHandler handler)
            : session_(session), request_(std::move(request)), handler_(std::move(handler)) {}
        void resume() override { session_.resume(std::move(request_), std::move(handler_)); }

    private:
        FakeSession& session_;
        platform::net::URLRequest request_;
        platform::net::DataTaskCompletionHandler handler_;
    };

    std::shared_ptr<platform::net::URLSessionDataTaskProtocol>
    makeDataTask(platform::net::URLRequest request,
                 platform::net::DataTaskCompletionHandler completionHandler) override {
        return std::make_shared<Task>(*this, std::move(request), std::move(completionHandler));
    }

    void resume(platform::net::URLRequest request,
                platform::net::DataTaskCompletionHandler handler) {
        Responder responder;
        bool answersInline = false;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            responder = responder_;
            answersInline = inline_;
            if (!responder) {
                waiting_.push_back({std::move(request), std::move(handler)});
                return;
            }
        }
        Reply reply = responder(request);
        if (answersInline)
            handler(std::move(reply.data), std::move(reply.response), std::move(reply.error));
        else
            deliver(std::move(handler), std::move(reply));
    }

    void deliver(platform::net::DataTaskCompletionHandler handler, Reply reply) {
        queue_.async([handler = std::move(handler), reply = std::move(reply)]() mutable {
            handler(std::move(reply.data), std::move(reply.response), std::move(reply.error));
        });
    }

    mutable std::mutex mutex_;
    Responder responder_;
    bool inline_ = false;
    std::vector<platform::net::URLRequest> requests_;
    std::deque<Waiting> waiting_;
    int invalidations_ = 0;
    // Last: destroyed first, so queued answers run while the rest still exists.
    platform::DispatchQueue queue_{"fake.session"};
};

} // namespace tessaline::testing_support
