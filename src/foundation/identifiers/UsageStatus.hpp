#pragma once

#include "foundation/persistence/Persistence.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string_view>

namespace tessaline {

/// Whether and since when this device has used the kit, and when it last received a server
/// token.
struct Usage {
    platform::Date firstUsageDate;
    std::optional<platform::Date> firstAuthReceived = std::nullopt;
    std::optional<platform::Date> lastAuthUpdateDate = std::nullopt;

    static std::expected<Usage, ErrorPtr> decode(const platform::Json& json);
    bool operator==(const Usage&) const = default;
};

/// "firstUsageDate", then the token dates when present.
void to_json(platform::Json& json, const Usage& usage);

/// The usage record, kept under `usageKey` both in "defaults.data" and in the keychain, and the
/// rules every reader and writer of it follows. Main thread only.
class UsageStatus {
public:
    static constexpr std::string_view usageKey = "zembrioPayUsage";

    UsageStatus(Persistence keychainPersistence, Persistence defaultPersistence)
        : keychainPersistence_(std::move(keychainPersistence)),
          defaultPersistence_(std::move(defaultPersistence)) {}

    /// The one instance (over a keychain store and the "defaults.data" store), made on first use.
    static UsageStatus& shared();
    static void resetForTesting();

    /// The record of the file, else the keychain's; none when neither has one.
    std::optional<Usage> usage() const;
    /// When no record exists, writes one dated now without token dates to both stores.
    void recordFirstUse() const;
    /// Brings the token dates up to now (the first one only when it is absent) in both stores;
    /// without a record, writes one whose three dates are now.
    void recordToken() const;
    /// Removes the record from the keychain, then from the file.
    void removeUsage() const;

    const Persistence& keychainPersistence() const { return keychainPersistence_; }
    const Persistence& defaultPersistence() const { return defaultPersistence_; }

private:
    void write(const Usage& usage) const;

    Persistence keychainPersistence_;
    Persistence defaultPersistence_;
};

} // namespace tessaline
