#pragma once

#include "foundation/persistence/KeychainStore.hpp"
#include "foundation/persistence/Storage.hpp"

namespace tessaline {

/// Values kept in the keychain under the host application's bundle identifier (the empty text
/// when it has none), one item per key, coded with the stored-value coder. Expiry is ignored:
/// items never expire. Nothing is cached, so stores of the same service see each other's
/// changes at once. A value that does not read as the asked type is left in place. A keychain
/// that cannot be read fails `read` with its error (`get` answers none).
class KeychainStorage final : public Storage {
public:
    KeychainStorage();

    using Storage::clear;
    void clear(std::string_view key) override;
    void clearAll() override;

    const KeychainStore& keychain() const { return keychain_; }

protected:
    std::expected<void, ErrorPtr> readValue(std::string_view key, ValueReader& reader) override;
    void writeValue(std::string_view key, const ValueWriter& value,
                    const StorageExpiry& expires) override;
    std::vector<std::string> keys() override;

private:
    KeychainStore keychain_;
};

} // namespace tessaline
