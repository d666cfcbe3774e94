/*
 * Keeps the slot's entry and its writer in step: both are set together and both are emptied
 * together.
 */
#include "screens/password/PendingFirstEntry.hpp"

#include <utility>

namespace tessaline {

PendingFirstEntry& PendingFirstEntry::shared() {
    static PendingFirstEntry slot;
    return slot;
}

void PendingFirstEntry::store(std::string entry, const void* writer) {
    entry_ = std::move(entry);
    writer_ = writer;
}

std::optional<std::string> PendingFirstEntry::take() {
    writer_ = nullptr;
    return std::exchange(entry_, std::nullopt);
}

void PendingFirstEntry::clear() {
    entry_.reset();
    writer_ = nullptr;
}

// If a second model has stored over the first one's entry, the first one's call leaves the newer
// entry alone.
void PendingFirstEntry::abandon(const void* writer) {
    if (entry_ && writer_ == writer)
        clear();
}

} // namespace tessaline
