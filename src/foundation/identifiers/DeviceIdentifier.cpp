#include "foundation/identifiers/DeviceIdentifier.hpp"

#include "foundation/persistence/KeychainStorage.hpp"

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/UUID.hpp>

#include <memory>

namespace tessaline {

namespace {
struct Shared {
    std::mutex mutex;
    std::shared_ptr<DeviceIdentifier> instance;
};
Shared& shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const state = new Shared();
    return *state;
}
} // namespace

DeviceIdentifier& DeviceIdentifier::shared() {
    auto& s = tessaline::shared();
    std::lock_guard lock(s.mutex);
    if (!s.instance)
        s.instance =
            std::make_shared<DeviceIdentifier>(Persistence(std::make_shared<KeychainStorage>()));
    return *s.instance;
}

void DeviceIdentifier::resetForTesting() {
    auto& s = tessaline::shared();
    std::lock_guard lock(s.mutex);
    s.instance.reset();
}

std::string DeviceIdentifier::identifier() {
    std::string identifier;
    {
        // One reader at a time, so that two first reads cannot make two identifiers.
        std::lock_guard lock(mutex_);
        auto stored = persistence_.read<std::string>(Persistence::deviceIdentifier);
        if (stored && *stored) {
            identifier = std::move(**stored);
        } else {
            if (!made_)
                made_ = platform::UUID().uuidString();
            identifier = *made_;
            // A keychain that cannot be read may still hold the device's identifier: it stays.
            if (stored)
                persistence_.write(identifier, Persistence::deviceIdentifier,
                                   StorageExpiry::never());
        }
    }
    platform::Console::print("UUID: " + identifier);
    return identifier;
}

} // namespace tessaline
