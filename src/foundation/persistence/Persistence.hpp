/*
 * Passes typed reads and writes on to one shared Storage, adding no state or caching of its own.
 * Copies of the object hold the same pointer, so a value written through one is read through
 * another. Its methods are const because they leave the pointer alone, though they do change what
 * the store holds. The key texts are kept here too, so that writers and readers of an item agree
 * on them.
 */
#pragma once

#include "foundation/persistence/Storage.hpp"

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline {

/// One store, as the kit passes it around, and the names of the kit's stored items.
class Persistence {
public:
    // These texts are the keys under which items are stored; after changing one, a value written
    // under the old text is no longer found.
    static constexpr std::string_view checkoutToken = "checkoutToken";
    static constexpr std::string_view authentication = "authentication";
    static constexpr std::string_view userIdentifier = "analytics-user-identifier";
    static constexpr std::string_view deviceIdentifier = "zembrioPay_device_identifier";
    static constexpr std::string_view session = "zembrioPay_session";
    static constexpr std::string_view deviceTrusted = "deviceTrusted";

    // The pointer must not be null: every method below dereferences it without a check.
    explicit Persistence(std::shared_ptr<Storage> storage) : storage_(std::move(storage)) {}

    template <class T> std::optional<T> get(std::string_view key) const {
        return storage_->get<T>(key);
    }
    // Keeps apart the two cases that `get` merges: an item that is absent or does not read as T
    // gives an empty optional, a store that cannot be read gives an error.
    template <class T> std::expected<std::optional<T>, ErrorPtr> read(std::string_view key) const {
        return storage_->read<T>(key);
    }
    template <class T>
    void write(const T& value, std::string_view key, const StorageExpiry& expires) const {
        storage_->write(value, key, expires);
    }
    // Removal comes before writing, so a key that is both in `removing` and in `values` ends up
    // holding its new value.
    template <class T>
    void writeAll(std::span<const std::pair<std::string, T>> values, const StorageExpiry& expires,
                  std::span<const std::string> removing = {}) const {
        storage_->writeAll(values, expires, removing);
    }
    void clear(std::string_view key) const { storage_->clear(key); }
    void clear(std::span<const std::string> keys) const { storage_->clear(keys); }
    void clearAll() const { storage_->clearAll(); }
    template <class T> std::map<std::string, T> all() const { return storage_->all<T>(); }

private:
    std::shared_ptr<Storage> storage_;
};

} // namespace tessaline
