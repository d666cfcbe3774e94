#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/security/Keychain.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

/// A keychain status that is not success.
class KeychainError final : public Error {
public:
    /// `failure`: the item's file and the system's reason, when the keychain knows them.
    explicit KeychainError(platform::security::OSStatus status, std::string failure = {})
        : status_(status), failure_(std::move(failure)) {}

    platform::security::OSStatus status() const { return status_; }
    /// "<message> (<status>)", then " at <file>: <reason>" when known.
    std::string description() const override;

private:
    platform::security::OSStatus status_;
    std::string failure_;
};

/// The generic-password items of one service, one item per key (the item's account). Its
/// operations print nothing on failure; `error(status)` is the one that prints. The first failure
/// of a process (other than a missing item) logs one error line naming the keychain's folder and
/// the reason, never a value.
class KeychainStore {
public:
    explicit KeychainStore(std::string service) : service_(std::move(service)) {}

    /// As a new process: the next failure is logged again.
    static void resetForTesting();
    /// Logs a warning naming the folder and the file when this thread's last keychain call
    /// found the service's file damaged and moved it aside (its items are then gone). The
    /// store's own operations call it; a caller of the keychain's deletion calls it after.
    static void logDamagedFile();

    const std::string& service() const { return service_; }

    /// The item's data; none (not an error) when there is no item for the key; an error for
    /// any other failure, a keychain that cannot be read among them.
    std::expected<std::optional<std::vector<std::uint8_t>>, ErrorPtr>
    getData(std::string_view key) const;
    /// Replaces the item's data, or adds the item.
    std::expected<void, ErrorPtr> set(std::span<const std::uint8_t> data,
                                      std::string_view key) const;
    /// Deletes the item.
    std::expected<void, ErrorPtr> remove(std::string_view key) const;
    /// The keys of every item of the service, oldest first; none when they cannot be read.
    std::vector<std::string> allKeys() const;
    /// Selects every generic-password item of the service.
    platform::security::Query baseQuery() const;
    /// The error for a status; prints the status and its message to the console.
    ErrorPtr error(platform::security::OSStatus status) const;

private:
    platform::security::Query query(std::string_view key) const;

    std::string service_;
};

} // namespace tessaline
