/*
 * Creates, hands out and drops the one shared holder of the user identifier's store, under a mutex
 * so that two threads' first calls cannot build two.
 */
#include "foundation/identifiers/UserIdentifier.hpp"

#include "foundation/persistence/FileStorage.hpp"

#include <memory>
#include <mutex>

namespace tessaline {

namespace {
struct Shared {
    std::mutex mutex;
    std::shared_ptr<UserIdentifier> instance;
};
Shared& shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const state = new Shared();
    return *state;
}
} // namespace

UserIdentifier& UserIdentifier::shared() {
    auto& s = tessaline::shared();
    std::lock_guard lock(s.mutex);
    if (!s.instance)
        s.instance = std::make_shared<UserIdentifier>(Persistence(FileStorage::open("user.data")));
    return *s.instance;
}

// Ends the instance's life, so a reference taken earlier from `shared()` must not be used
// afterwards.
void UserIdentifier::resetForTesting() {
    auto& s = tessaline::shared();
    std::lock_guard lock(s.mutex);
    s.instance.reset();
}

} // namespace tessaline
