#pragma once

#include <tessaline/platform/Export.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform::security {

/// A keychain result code; 0 is success.
using OSStatus = std::int32_t;

namespace status {
inline constexpr OSStatus success = 0;
inline constexpr OSStatus ioError = -36;
inline constexpr OSStatus invalidParameter = -50;
inline constexpr OSStatus duplicateItem = -25299;
inline constexpr OSStatus itemNotFound = -25300;
} // namespace status

enum class ItemClass { genericPassword };

/// Selects keychain items: every item of the service, or the one item of an account.
struct TESSALINE_PLATFORM_EXPORT Query {
    ItemClass itemClass = ItemClass::genericPassword;
    std::string service;
    std::optional<std::string> account = std::nullopt;

    bool operator==(const Query&) const = default;
};

/// Generic-password items keyed by service and account, kept in one file per service in a
/// folder of the host's (0700 folder, 0600 files). Every change replaces the file atomically
/// under a process mutex and a file lock, so other threads and processes see it at once.
/// Nothing is cached. Safe from any thread.
///
/// A service file that cannot be read makes every operation on the service answer `ioError`
/// and is never rewritten; one that was read whole but is damaged is moved aside
/// ("<file>.corrupt", then ".corrupt.1", ...) and the service starts again empty, which
/// `lastMovedAside` tells.
class TESSALINE_PLATFORM_EXPORT Keychain {
public:
    /// Where the items live; chosen by the host, never inside the documents directory.
    static void setStorageDirectory(std::filesystem::path path);
    /// The folder set by the host, else $XDG_DATA_HOME/tessaline/Keychain, else
    /// ~/.local/share/tessaline/Keychain. Created on the first write.
    static std::filesystem::path storageDirectory();

    /// The data of the item the query names. `itemNotFound` when there is none;
    /// `invalidParameter` without an account.
    static std::expected<std::vector<std::uint8_t>, OSStatus> copyData(const Query& query);
    /// The accounts of the service's items, oldest first; `itemNotFound` when it has none.
    static std::expected<std::vector<std::string>, OSStatus> copyAccounts(const Query& query);
    /// Adds the item the query names; `duplicateItem` when it exists.
    static OSStatus add(const Query& query, std::span<const std::uint8_t> data);
    /// Replaces the data of the item the query names; `itemNotFound` when it does not exist.
    static OSStatus update(const Query& query, std::span<const std::uint8_t> data);
    /// Deletes every item the query selects; `itemNotFound` when there is none.
    static OSStatus deleteItems(const Query& query);

    /// A short English text for the status.
    static std::string errorMessage(OSStatus status);
    /// "<item's file>: <system's reason>" for this thread's last `ioError`, else empty.
    static std::string lastFailure();

    /// A damaged service file and where it was moved aside.
    struct MovedAside {
        std::filesystem::path file;
        std::filesystem::path aside;
    };
    /// The damaged file this thread's last operation moved aside; none when it moved none.
    static std::optional<MovedAside> lastMovedAside();

private:
    friend class tessaline::platform::TestHooks;
    /// While on, every change fails with `ioError` and leaves the items as they were.
    static void failWrites(bool fail);
    /// Forgets the storage folder and the failure hook.
    static void resetState();
};

} // namespace tessaline::platform::security
