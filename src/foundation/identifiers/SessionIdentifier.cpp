/*
 * Hands out a session identifier taken from the clock and keeps it, with the time of the last
 * call, in a file store. Each call reads the stored record, keeps or replaces its identifier and
 * writes the record back with the current time, so the period measures the idle time between
 * calls, not the session's length. The instance's mutex covers the whole read and write; a
 * separate one guards creation of the shared instance.
 */
#include "foundation/identifiers/SessionIdentifier.hpp"

#include "foundation/persistence/FileStorage.hpp"

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Json.hpp>

#include <cmath>
#include <memory>

namespace tessaline {

namespace {

using platform::Date;
using platform::Json;

struct Session {
    Date date;
    std::int64_t identifier = 0;

    static std::expected<Session, ErrorPtr> decode(const Json& json) {
        platform::json::KeyedReader in(json);
        Session session;
        in.read("date", session.date);
        in.read("identifier", session.identifier);
        return in.finish(std::move(session));
    }
};

void to_json(Json& json, const Session& session) {
    json = Json::object();
    json["date"] = session.date;
    json["identifier"] = session.identifier;
}

// Whole seconds scaled to milliseconds: 1700000000.9 gives 1700000000000.
std::int64_t identifierAt(Date date) {
    return static_cast<std::int64_t>(std::trunc(date.timeIntervalSince1970())) * 1000;
}

struct Shared {
    std::mutex mutex;
    std::shared_ptr<SessionIdentifier> instance;
};
Shared& shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const state = new Shared();
    return *state;
}

} // namespace

SessionIdentifier& SessionIdentifier::shared() {
    auto& s = tessaline::shared();
    std::lock_guard lock(s.mutex);
    if (!s.instance)
        s.instance =
            std::make_shared<SessionIdentifier>(Persistence(FileStorage::open("session.data")));
    return *s.instance;
}

void SessionIdentifier::resetForTesting() {
    auto& s = tessaline::shared();
    std::lock_guard lock(s.mutex);
    s.instance.reset();
}

std::int64_t SessionIdentifier::sessionIdentifier() {
    std::lock_guard lock(mutex_);
    Date now = Date::now();
    std::int64_t identifier = identifierAt(now);
    if (auto session = persistence_.get<Session>(Persistence::session)) {
        // Whole minutes, the fraction dropped toward zero.
        double minutes = std::trunc(now.timeIntervalSince(session->date) / 60);
        // A gap of 30 min 59 s truncates to 30 and keeps the identifier; 31 min renews it. A clock
        // set back gives a negative count, which also keeps it.
        if (!(minutes > sessionPeriod))
            identifier = session->identifier;
    }
    persistence_.write(Session{now, identifier}, Persistence::session, StorageExpiry::never());
    return identifier;
}

} // namespace tessaline
