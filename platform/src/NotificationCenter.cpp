/*
 * Delivers notifications synchronously, on the posting thread, to callbacks registered under
 * exactly the same name. The center and its observations meet in a shared State, where an id ties
 * each Observation to its Entry. An Observation has to lock its reference first, so cancelling
 * after the State is gone does nothing to it. A post copies the matching entries under the mutex
 * and calls them after releasing it; the atomic flag lets a removal reach a post that already
 * holds its copies.
 */
#include "tessaline/platform/NotificationCenter.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace tessaline::platform {

namespace {
struct Entry {
    std::uint64_t id;
    std::string name;
    std::function<void(const Notification&)> callback;
    std::atomic<bool> active{true};
};
} // namespace

struct NotificationCenter::State {
    std::mutex mutex;
    // Starts at 1 because an Observation uses id 0 to mean that it holds no registration.
    std::uint64_t nextId = 1;
    std::vector<std::shared_ptr<Entry>> entries;

    void remove(std::uint64_t id) {
        // Declared outside the locked block so that the callback is never destroyed under the
        // mutex, where its captured objects' destructors could call back in and deadlock.
        std::shared_ptr<Entry> removed;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [id](const auto& entry) { return entry->id == id; });
            if (it == entries.end())
                return;
            removed = std::move(*it);
            entries.erase(it);
        }
        removed->active.store(false);
        // The callback may be the one running this removal: it is destroyed when the post
        // under way lets go of its copy.
    }
};

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : center_(std::move(other.center_)), id_(std::exchange(other.id_, 0)) {}

NotificationCenter::Observation&
NotificationCenter::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // Must come before id_ is overwritten, or the old entry would stay registered with no
        // handle left to remove it.
        cancel();
        center_ = std::move(other.center_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

NotificationCenter::Observation::~Observation() {
    cancel();
}

void NotificationCenter::Observation::cancel() {
    if (auto center = center_.lock(); center && id_ != 0)
        center->remove(id_);
    center_.reset();
    id_ = 0;
}

bool NotificationCenter::Observation::isActive() const {
    auto center = center_.lock();
    if (!center || id_ == 0)
        return false;
    std::lock_guard lock(center->mutex);
    return std::any_of(center->entries.begin(), center->entries.end(),
                       [this](const auto& entry) { return entry->id == id_; });
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const center = new NotificationCenter();
    return *center;
}

NotificationCenter::Observation
NotificationCenter::addObserver(std::string name,
                                std::function<void(const Notification&)> callback) {
    std::lock_guard lock(state_->mutex);
    auto entry = std::make_shared<Entry>();
    entry->id = state_->nextId++;
    entry->name = std::move(name);
    entry->callback = std::move(callback);
    state_->entries.push_back(entry);
    // The Observation's destructor cancels, so a caller that discards the result unregisters the
    // callback at once.
    return Observation(state_, entry->id);
}

void NotificationCenter::post(const std::string& name, std::map<std::string, std::any> userInfo) {
    post(Notification{name, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    // Observers run without the lock, so they may add, remove and post themselves.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& entry : state_->entries)
            if (entry->name == notification.name)
                targets.push_back(entry);
    }
    // An observer added during this post waits for the next one, while one cancelled by an earlier
    // callback is skipped here.
    for (const auto& entry : targets)
        if (entry->active.load() && entry->callback)
            entry->callback(notification);
}

void NotificationCenter::resetState() {
    std::vector<std::shared_ptr<Entry>> removed;
    {
        std::lock_guard lock(state_->mutex);
        // Old callbacks are destroyed after the unlock. nextId keeps counting, so a leftover
        // Observation cannot remove an entry added later.
        removed.swap(state_->entries);
    }
    for (const auto& entry : removed)
        entry->active.store(false);
}

} // namespace tessaline::platform
