#pragma once

#include <optional>
#include <string>

namespace tessaline {

/// The process's one slot for a first password entry on its way from the first-entry screen to
/// the confirmation screen built next. It remembers which view model wrote the entry, so that
/// an abandoned first-entry screen takes its entry away with it. The entry is a secret: it is
/// kept in memory only and never written to a store, a step, an event or a log line. Main
/// thread only.
class PendingFirstEntry {
public:
    static PendingFirstEntry& shared();

    /// Replaces any pending entry; `writer` only identifies the view model, it is never used.
    void store(std::string entry, const void* writer);
    /// The pending entry, leaving the slot empty.
    std::optional<std::string> take();
    void clear();
    /// Empties the slot when `writer` wrote what is pending.
    void abandon(const void* writer);
    bool isPending() const { return entry_.has_value(); }

    /// Empties the slot (tests).
    static void resetForTesting() { shared().clear(); }

private:
    PendingFirstEntry() = default;

    std::optional<std::string> entry_;
    const void* writer_ = nullptr;
};

} // namespace tessaline
