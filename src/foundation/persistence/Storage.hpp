#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Json.hpp>

#include "foundation/persistence/ZembrioPayDecoder.hpp"
#include "foundation/persistence/ZembrioPayEncoder.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaline {

/// When a stored value stops being answered.
class StorageExpiry {
public:
    enum class Kind { seconds, date, never };

    /// The platform's distant future, 4001-01-01 00:00:00 UTC, in seconds since 1970.
    static constexpr double distantFuture = 64092211200.0;

    /// That many seconds after the moment of writing.
    static StorageExpiry seconds(double seconds) { return {Kind::seconds, seconds}; }
    /// At that moment.
    static StorageExpiry date(platform::Date date) {
        return {Kind::date, date.timeIntervalSince1970()};
    }
    static StorageExpiry never() { return {Kind::never, distantFuture}; }

    Kind kind() const { return kind_; }
    /// The moment at which a value written at `now` expires.
    platform::Date expiryDate(platform::Date now) const {
        return kind_ == Kind::seconds ? now.addingTimeInterval(value_) : platform::Date(value_);
    }

private:
    StorageExpiry(Kind kind, double value) : kind_(kind), value_(value) {}

    Kind kind_;
    double value_;
};

/// Values of any JSON-coded type under text keys, each with an expiry. A type T reads through
/// `platform::json::decode<T>` and writes through its `encode()` or `to_json`.
///
/// The templates sit on a small virtual core: each store reads and writes values in its own
/// form (the entry JSON of a file store, the stored-value coder of the keychain store).
class Storage {
public:
    virtual ~Storage() = default;

    /// The value under the key; none when it is absent or does not read as T; an error when
    /// the store cannot tell, because what holds its values cannot be read.
    template <class T> std::expected<std::optional<T>, ErrorPtr> read(std::string_view key) {
        TypedReader<T> reader;
        if (auto done = readValue(key, reader); !done)
            return std::unexpected(done.error());
        return std::move(reader.value);
    }

    /// The value under the key, or none (also when it cannot be read).
    template <class T> std::optional<T> get(std::string_view key) {
        return read<T>(key).value_or(std::nullopt);
    }

    /// Stores or replaces the value under the key.
    template <class T>
    void write(const T& value, std::string_view key, const StorageExpiry& expires) {
        if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                      std::is_same_v<std::decay_t<T>, char*> ||
                      std::is_same_v<T, std::string_view>) {
            // A literal is a text, stored as one.
            write(std::string(value), key, expires);
        } else {
            writeValue(key, TypedWriter<T>(value), expires);
        }
    }

    /// Removes the keys `removing`, then stores or replaces each value under its key, all with the
    /// same expiry; a store that saves on every change saves once. A value that cannot be encoded
    /// is skipped.
    template <class T>
    void writeAll(std::span<const std::pair<std::string, T>> values, const StorageExpiry& expires,
                  std::span<const std::string> removing = {}) {
        std::vector<TypedWriter<T>> writers;
        writers.reserve(values.size());
        std::vector<KeyedValue> batch;
        batch.reserve(values.size());
        for (const auto& [key, value] : values) {
            writers.emplace_back(value);
            batch.push_back({key, &writers.back()});
        }
        writeValues(batch, expires, removing);
    }

    /// Removes one key.
    virtual void clear(std::string_view key) = 0;
    /// Removes each of the keys; a store that saves on every change saves once.
    virtual void clear(std::span<const std::string> keys) {
        for (const auto& key : keys)
            clear(key);
    }
    /// Removes everything the store holds.
    virtual void clearAll() = 0;

    /// Every key whose value reads as T.
    template <class T> std::map<std::string, T> all() {
        std::map<std::string, T> result;
        for (auto& key : keys()) {
            if (auto value = get<T>(key))
                result.emplace(std::move(key), std::move(*value));
        }
        return result;
    }

protected:
    /// Reads one value of the asked type from the form a store keeps it in.
    class ValueReader {
    public:
        /// From the value's JSON, with the platform decoder's rules; false when it does not read.
        virtual bool readJson(const platform::Json& json) = 0;
        /// From data written by `ZembrioPayEncoder`; false when it does not read.
        virtual bool readStoredData(std::span<const std::uint8_t> data) = 0;

    protected:
        ~ValueReader() = default;
    };

    /// One value to write, in the form the store asks for.
    class ValueWriter {
    public:
        /// The value's JSON, as the platform encoder writes it.
        virtual std::expected<platform::Json, ErrorPtr> json() const = 0;
        /// The value as `ZembrioPayEncoder` writes it.
        virtual std::expected<std::vector<std::uint8_t>, ErrorPtr> storedData() const = 0;

    protected:
        ~ValueWriter() = default;
    };

    /// Hands the value under the key, when there is one, to the reader; fails only when the
    /// store cannot be read.
    virtual std::expected<void, ErrorPtr> readValue(std::string_view key, ValueReader& reader) = 0;
    virtual void writeValue(std::string_view key, const ValueWriter& value,
                            const StorageExpiry& expires) = 0;

    struct KeyedValue {
        std::string_view key;
        const ValueWriter* value;
    };
    /// Removes the keys, then writes each value under its key; the default does them one by one.
    virtual void writeValues(std::span<const KeyedValue> values, const StorageExpiry& expires,
                             std::span<const std::string> removing) {
        if (!removing.empty())
            clear(removing);
        for (const auto& entry : values)
            writeValue(entry.key, *entry.value, expires);
    }
    /// The keys the store holds, in its own order.
    virtual std::vector<std::string> keys() = 0;

private:
    template <class T> class TypedReader final : public ValueReader {
    public:
        bool readJson(const platform::Json& json) override {
            return keep(platform::json::decode<T>(json));
        }
        bool readStoredData(std::span<const std::uint8_t> data) override {
            return keep(ZembrioPayDecoder().decode<T>(data));
        }

        std::optional<T> value;

    private:
        bool keep(std::expected<T, ErrorPtr>&& decoded) {
            if (!decoded)
                return false;
            value = std::move(*decoded);
            return true;
        }
    };

    template <class T> class TypedWriter final : public ValueWriter {
    public:
        explicit TypedWriter(const T& value) : value_(value) {}
        std::expected<platform::Json, ErrorPtr> json() const override {
            return detail::encodeJson(value_);
        }
        std::expected<std::vector<std::uint8_t>, ErrorPtr> storedData() const override {
            return ZembrioPayEncoder().encode(value_);
        }

    private:
        const T& value_;
    };
};

} // namespace tessaline
