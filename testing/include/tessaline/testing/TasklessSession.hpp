#pragma once

#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <atomic>
#include <memory>

namespace tessaline::testing {

/// A session that makes no task for any request, so no answer can ever come from it.
class TasklessSession final : public platform::net::URLSessionProtocol {
public:
    /// How many tasks were asked for; safe from any thread.
    int tasksAsked() const { return asked_.load(); }

    void invalidateAndCancel() override {}

protected:
    std::shared_ptr<platform::net::URLSessionDataTaskProtocol>
    makeDataTask(platform::net::URLRequest, platform::net::DataTaskCompletionHandler) override {
        ++asked_;
        return nullptr;
    }

private:
    std::atomic<int> asked_{0};
};

} // namespace tessaline::testing
