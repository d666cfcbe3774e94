#pragma once

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::testing {

/// A port on 127.0.0.1 that nothing listens on: a connection to it is refused.
int closedLoopbackPort();

/// A scripted HTTP server on 127.0.0.1 and an ephemeral port, for tests. Runs from construction
/// to destruction on threads of its own; every member is safe from any thread.
class FakeServer {
public:
    /// What the server answers to one request.
    struct Answer {
        int status = 200;
        std::string body{};
        /// Sent as they are; without a "Content-Type" the body goes as "application/json".
        std::map<std::string, std::string> headers{};
        /// Real seconds to wait before answering (for timeouts only); cut short when the server
        /// stops.
        double delaySeconds = 0;
        /// Sends the status and headers with a longer Content-Length than the body, then closes
        /// the connection after the body: the client sees the connection lost mid-answer.
        bool dropConnection = false;
    };

    /// A request as the server received it.
    struct RecordedRequest {
        std::string method{};
        std::string path{};                         ///< decoded, without the query
        std::map<std::string, std::string> query{}; ///< decoded; the first of repeated names
        platform::net::HTTPHeaderFields headers{};  ///< repeated names joined by ", "
        std::string body{};
        int remotePort = -1; ///< the client's port: one per connection
    };

    /// Computes an answer per request (for servers with state).
    using Responder = std::function<Answer(const RecordedRequest&)>;

    FakeServer();
    virtual ~FakeServer();

    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const;
    /// "http://127.0.0.1:<port>/".
    std::string baseURL() const;

    /// Scripts the answer to `method` on `path` (with or without the leading "/"), replacing an
    /// earlier script of that route.
    void on(const std::string& method, const std::string& path, Answer answer);
    /// Answers in turn, one per request; the last one repeats. An empty list answers as the
    /// default does.
    void on(const std::string& method, const std::string& path, std::vector<Answer> answers);
    void on(const std::string& method, const std::string& path, Responder responder);
    /// The answer to unscripted routes; 404 with an empty body unless set.
    void setDefaultAnswer(Answer answer);

    /// Every request received so far, in order of arrival.
    std::vector<RecordedRequest> requests() const;
    /// Waits until at least `count` requests have arrived or `realTimeoutSeconds` have passed;
    /// answers whether they arrived.
    bool waitForRequests(std::size_t count, double realTimeoutSeconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tessaline::testing
