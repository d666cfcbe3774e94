#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/net/URLSessionConfiguration.hpp>
#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <cstddef>
#include <functional>
#include <memory>

namespace tessaline::platform::net {

/// The state a session shares with its tasks.
struct SessionCore;

/// One load of a URL. Made suspended by a session; its completion handler runs once, on the
/// session's queue. Safe from any thread.
class TESSALINE_PLATFORM_EXPORT URLSessionDataTask final
    : public URLSessionDataTaskProtocol,
      public std::enable_shared_from_this<URLSessionDataTask> {
public:
    /// Starts the load; does nothing after the first call or once the task has completed. In an
    /// invalidated session the task completes with a cancelled error instead.
    void resume() override;
    /// Ends the load; the completion handler receives a cancelled error unless the task has
    /// completed already. A suspended task completes as well.
    void cancel();

private:
    friend struct SessionCore;
    friend class URLSession;
    enum class State { suspended, running, completed };

    URLSessionDataTask(std::shared_ptr<SessionCore> core, URLRequest request,
                       DataTaskCompletionHandler completionHandler);

    const std::shared_ptr<SessionCore> core_;
    const URLRequest request_;
    // Guarded by the session's lock.
    State state_ = State::suspended;
    DataTaskCompletionHandler completionHandler_;
};

/// An HTTP(S) session over libcurl. Its tasks share connections; their completion handlers run
/// one at a time on the session's own serial queue (its network thread, between rounds of I/O,
/// so a handler should hand lengthy work on), never on the caller's thread. TLS peer and
/// host names are always verified. Redirects are not followed: a 3xx answer is the response.
/// An answer body larger than `maximumResponseBodySize` fails its task with
/// dataLengthExceedsMaximum: as soon as its declared length shows it, or else once that many
/// bytes have arrived, so no more than that is ever held.
/// Safe from any thread. Its thread and connections are made when it is first given work.
/// Destroying the session cancels its running tasks (their handlers still run), and may happen
/// inside one of its own completion handlers.
class TESSALINE_PLATFORM_EXPORT URLSession final : public URLSessionProtocol {
public:
    /// 8 MiB: an answer body of exactly this size is accepted.
    static constexpr std::size_t maximumResponseBodySize = 8 * 1024 * 1024;

    explicit URLSession(
        URLSessionConfiguration configuration = URLSessionConfiguration::defaultConfiguration());
    ~URLSession() override;

    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    const URLSessionConfiguration& configuration() const;
    /// Runs the work on the session's serial queue, after the completion handlers already due.
    void perform(std::function<void()> work);

    /// A suspended task for the request; resume() starts it.
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request,
                                                 DataTaskCompletionHandler completionHandler);
    /// Cancels the running tasks; tasks resumed afterwards complete with a cancelled error.
    void invalidateAndCancel() override;

private:
    std::shared_ptr<URLSessionDataTaskProtocol>
    makeDataTask(URLRequest request, DataTaskCompletionHandler completionHandler) override;

    std::shared_ptr<SessionCore> core_;
};

} // namespace tessaline::platform::net
