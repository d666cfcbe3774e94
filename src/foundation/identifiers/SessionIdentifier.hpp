#pragma once

#include "foundation/persistence/Persistence.hpp"

#include <cstdint>
#include <mutex>

namespace tessaline {

/// The analytics session: an identifier (milliseconds since 1970, whole seconds) renewed when
/// more than `sessionPeriod` whole minutes pass between two calls. Kept in "session.data".
class SessionIdentifier {
public:
    static constexpr int sessionPeriod = 30;

    explicit SessionIdentifier(Persistence persistence) : persistence_(std::move(persistence)) {}

    /// The one instance, made on first use. Safe from any thread.
    static SessionIdentifier& shared();
    static void resetForTesting();

    /// The current session's identifier; every call stores its own time.
    std::int64_t sessionIdentifier();

    const Persistence& persistence() const { return persistence_; }

private:
    Persistence persistence_;
    std::mutex mutex_;
};

} // namespace tessaline
