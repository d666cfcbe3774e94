#include "foundation/persistence/KeychainStore.hpp"

#include "foundation/logger/Log.hpp"

#include <tessaline/platform/Console.hpp>

#include <atomic>

namespace tessaline {

using platform::security::Keychain;
using platform::security::OSStatus;
namespace status = platform::security::status;

namespace {
std::atomic<bool> unusableLogged{false};

// A keychain that cannot be used fails every operation, and the device identifier then
// changes on every start: one line per process says where and why, never a value.
void logUnusable(OSStatus result, const std::string& failure) {
    if (unusableLogged.exchange(true))
        return;
    const std::string folder = Keychain::storageDirectory().string();
    std::string why = failure.empty()
                          ? Keychain::errorMessage(result) + " (" + std::to_string(result) + ")"
                          : failure;
    // The failure names the item's file, in that folder.
    if (why.starts_with(folder + "/"))
        why.erase(0, folder.size() + 1);
    logFromAnyThread(LogLevel::error, "Could not use the keychain in " + folder + ": " + why);
}

// Errors of the item operations are quiet on the console; only `error(status)` prints.
// Made right after the failed call, on its thread, where the keychain still knows why.
ErrorPtr quietError(OSStatus result) {
    std::string why = Keychain::lastFailure();
    logUnusable(result, why);
    return std::make_shared<KeychainError>(result, std::move(why));
}

// Wraps a keychain call, so that the damage it found is told right after it.
template <class Result> Result noting(Result result) {
    KeychainStore::logDamagedFile();
    return result;
}

std::string at(const std::string& failure) {
    return failure.empty() ? std::string() : " at " + failure;
}
} // namespace

// The file's items, the device identifier among them, are gone from the keychain: said once
// per file moved, with the folder and the file, never a value.
void KeychainStore::logDamagedFile() {
    const auto moved = Keychain::lastMovedAside();
    if (!moved)
        return;
    logFromAnyThread(LogLevel::warning,
                     "The keychain file " + moved->file.filename().string() + " in " +
                         moved->file.parent_path().string() + " was damaged: moved aside to " +
                         moved->aside.filename().string() + ", the keychain starts again empty");
}

void KeychainStore::resetForTesting() {
    unusableLogged.store(false);
}

std::string KeychainError::description() const {
    return Keychain::errorMessage(status_) + " (" + std::to_string(status_) + ")" + at(failure_);
}

std::expected<std::optional<std::vector<std::uint8_t>>, ErrorPtr>
KeychainStore::getData(std::string_view key) const {
    auto data = noting(Keychain::copyData(query(key)));
    if (data)
        return std::optional(std::move(*data));
    if (data.error() == status::itemNotFound)
        return std::optional<std::vector<std::uint8_t>>();
    return std::unexpected(quietError(data.error()));
}

std::expected<void, ErrorPtr> KeychainStore::set(std::span<const std::uint8_t> data,
                                                 std::string_view key) const {
    auto item = query(key);
    OSStatus result = noting(Keychain::update(item, data));
    // Another thread or process may remove or add the item between the two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (result != status::itemNotFound)
            break;
        result = noting(Keychain::add(item, data));
        if (result != status::duplicateItem)
            break;
        result = noting(Keychain::update(item, data));
    }
    if (result != status::success)
        return std::unexpected(quietError(result));
    return {};
}

std::expected<void, ErrorPtr> KeychainStore::remove(std::string_view key) const {
    OSStatus result = noting(Keychain::deleteItems(query(key)));
    if (result != status::success && result != status::itemNotFound)
        return std::unexpected(quietError(result));
    return {};
}

std::vector<std::string> KeychainStore::allKeys() const {
    auto accounts = noting(Keychain::copyAccounts(baseQuery()));
    if (accounts)
        return std::move(*accounts);
    if (accounts.error() != status::itemNotFound)
        (void)quietError(accounts.error());
    return {};
}

platform::security::Query KeychainStore::baseQuery() const {
    return {.itemClass = platform::security::ItemClass::genericPassword,
            .service = service_,
            .account = std::nullopt};
}

ErrorPtr KeychainStore::error(OSStatus result) const {
    std::string why = Keychain::lastFailure();
    logUnusable(result, why);
    platform::Console::print("Keychain status " + std::to_string(result) + ": " +
                             Keychain::errorMessage(result) + at(why));
    return std::make_shared<KeychainError>(result, std::move(why));
}

platform::security::Query KeychainStore::query(std::string_view key) const {
    auto item = baseQuery();
    item.account = std::string(key);
    return item;
}

} // namespace tessaline
