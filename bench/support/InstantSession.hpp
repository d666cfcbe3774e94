#pragma once
// A session that answers every task at once with one canned body, status 200, on the calling
// thread: the kit's own work without the network or any thread hop.

#include <tessaline/platform/net/URLResponse.hpp>
#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class InstantSession final : public tessaline::platform::net::URLSessionProtocol {
public:
    explicit InstantSession(std::string body) : body_(std::move(body)) {}
    void invalidateAndCancel() override {}

private:
    struct Task final : tessaline::platform::net::URLSessionDataTaskProtocol {
        tessaline::platform::net::URLRequest request;
        tessaline::platform::net::DataTaskCompletionHandler handler;
        const std::string& body; // the session's, which its client keeps alive
        Task(tessaline::platform::net::URLRequest request,
             tessaline::platform::net::DataTaskCompletionHandler handler, const std::string& body)
            : request(std::move(request)), handler(std::move(handler)), body(body) {}
        void resume() override {
            handler(std::vector<std::uint8_t>(body.begin(), body.end()),
                    std::make_shared<tessaline::platform::net::HTTPURLResponse>(
                        request.url, 200, tessaline::platform::net::HTTPHeaderFields{}),
                    nullptr);
        }
    };
    std::shared_ptr<tessaline::platform::net::URLSessionDataTaskProtocol>
    makeDataTask(tessaline::platform::net::URLRequest request,
                 tessaline::platform::net::DataTaskCompletionHandler handler) override {
        return std::make_shared<Task>(std::move(request), std::move(handler), body_);
    }

    std::string body_;
};

} // namespace bench
