/*
 * Passes each storage call straight to the keychain store, keeping no copy and taking no lock
 * here. Only reads hand a failure back to the caller; writes and removals return nothing, so a
 * failed write is printed and a failed single removal is dropped.
 */
#include "foundation/persistence/KeychainStorage.hpp"

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Console.hpp>

namespace tessaline {

namespace status = platform::security::status;

KeychainStorage::KeychainStorage()
    : keychain_(platform::Bundle::main().bundleIdentifier().value_or("")) {}

std::expected<void, ErrorPtr> KeychainStorage::readValue(std::string_view key,
                                                         ValueReader& reader) {
    auto data = keychain_.getData(key);
    if (!data)
        return std::unexpected(data.error());
    // A missing item leaves the reader untouched and still counts as success.
    if (*data)
        reader.readStoredData(**data);
    return {};
}

void KeychainStorage::writeValue(std::string_view key, const ValueWriter& value,
                                 const StorageExpiry&) {
    auto data = value.storedData();
    // A value that does not encode never reaches the keychain, so an earlier item under the key
    // stays.
    std::expected<void, ErrorPtr> stored =
        data ? keychain_.set(*data, key) : std::unexpected(data.error());
    if (!stored)
        platform::Console::print("KEYCHAIN ECODING ERROR: " + stored.error()->description());
}

void KeychainStorage::clear(std::string_view key) {
    (void)keychain_.remove(key);
}

void KeychainStorage::clearAll() {
    // The base query names no account, so it covers the whole service rather than one key.
    auto result = platform::security::Keychain::deleteItems(keychain_.baseQuery());
    KeychainStore::logDamagedFile();
    // Finding nothing to delete is success; otherwise `error` is called for its logging and
    // printing alone.
    if (result != status::success && result != status::itemNotFound)
        keychain_.error(result);
}

std::vector<std::string> KeychainStorage::keys() {
    return keychain_.allKeys();
}

} // namespace tessaline
