#pragma once

#include <tessaline/platform/Export.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform {

struct TESSALINE_PLATFORM_EXPORT Notification {
    std::string name;
    /// What the poster attaches (a keyboard's end frame, ...); observers read it with any_cast.
    std::map<std::string, std::any> userInfo;
};

/// Delivers named notifications to observers, synchronously, on the posting thread, in the
/// order the observers were added. Safe from any thread.
class TESSALINE_PLATFORM_EXPORT NotificationCenter {
    struct State;

public:
    /// Keeps an observer registered for as long as it lives (or until cancel()).
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation();

        /// Removes the observer; it is not called again, even later in a post under way.
        void cancel();
        bool isActive() const;

    private:
        friend class NotificationCenter;
        Observation(std::weak_ptr<State> center, std::uint64_t id)
            : center_(std::move(center)), id_(id) {}

        std::weak_ptr<State> center_;
        std::uint64_t id_ = 0;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    [[nodiscard]] Observation addObserver(std::string name,
                                          std::function<void(const Notification&)> callback);
    void post(const std::string& name, std::map<std::string, std::any> userInfo = {});
    void post(const Notification& notification);

private:
    friend class tessaline::platform::TestHooks;
    /// Removes every observer; their Observations become inert.
    void resetState();
    std::shared_ptr<State> state_;
};

} // namespace tessaline::platform
