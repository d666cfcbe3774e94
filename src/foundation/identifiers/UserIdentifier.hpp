#pragma once

#include "foundation/persistence/Persistence.hpp"

namespace tessaline {

/// Holds the store of the server's user identifier ("user.data"); writers and readers use its
/// persistence with the key `Persistence::userIdentifier`.
class UserIdentifier {
public:
    explicit UserIdentifier(Persistence persistence) : persistence_(std::move(persistence)) {}

    /// The one instance, made on first use. Safe from any thread.
    static UserIdentifier& shared();
    static void resetForTesting();

    const Persistence& persistence() const { return persistence_; }

private:
    Persistence persistence_;
};

} // namespace tessaline
