#pragma once

#include "foundation/persistence/Persistence.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace tessaline {

/// The device's identifier, kept in the keychain. Safe from any thread.
class DeviceIdentifier {
public:
    explicit DeviceIdentifier(Persistence persistence) : persistence_(std::move(persistence)) {}

    /// The one instance (over a keychain store), made on first use.
    static DeviceIdentifier& shared();
    /// Drops the shared instance; the next `shared()` makes a new one.
    static void resetForTesting();

    /// The stored identifier; on the first read a new UUID text, stored for later reads. While
    /// the keychain cannot be read, an identifier made for this process, not stored, so that the
    /// stored one is kept and answered again once the keychain reads. Prints
    /// "UUID: <identifier>" on every read.
    std::string identifier();

    const Persistence& persistence() const { return persistence_; }

private:
    Persistence persistence_;
    std::mutex mutex_;
    // What this process made: still answered when the keychain could not keep it, so that
    // every reader sees the same identifier.
    std::optional<std::string> made_;
};

} // namespace tessaline
