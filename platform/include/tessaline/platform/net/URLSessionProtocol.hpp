#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/Error.hpp>
#include <tessaline/platform/net/URLRequest.hpp>
#include <tessaline/platform/net/URLResponse.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessaline::platform::net {

/// What a data task reports once: the body (present on success, possibly empty), the response
/// (present on success) and the error (present on failure).
using DataTaskCompletionHandler =
    std::function<void(std::optional<std::vector<std::uint8_t>> data,
                       std::shared_ptr<URLResponse> response, ErrorPtr error)>;

/// A task that can be started; the seam a replacement session hands out.
class TESSALINE_PLATFORM_EXPORT URLSessionDataTaskProtocol {
public:
    virtual ~URLSessionDataTaskProtocol() = default;
    virtual void resume() = 0;
};

/// What a session offers, so that a replacement can stand in for the real one.
/// Replacements implement makeDataTask(); callers use dataTask().
class TESSALINE_PLATFORM_EXPORT URLSessionProtocol {
public:
    virtual ~URLSessionProtocol() = default;

    /// A suspended task for the request; resume() starts it.
    std::shared_ptr<URLSessionDataTaskProtocol>
    dataTask(URLRequest request, DataTaskCompletionHandler completionHandler) {
        return makeDataTask(std::move(request), std::move(completionHandler));
    }
    /// Cancels the running tasks and refuses new ones.
    virtual void invalidateAndCancel() = 0;

protected:
    virtual std::shared_ptr<URLSessionDataTaskProtocol>
    makeDataTask(URLRequest request, DataTaskCompletionHandler completionHandler) = 0;
};

} // namespace tessaline::platform::net
