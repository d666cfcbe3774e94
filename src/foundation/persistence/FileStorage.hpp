#pragma once

#include "foundation/persistence/Storage.hpp"

#include <platform/KeyedArchive.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

/// Values kept in an archive file in the hidden folder ".zembrio-pay" of the documents
/// directory: a keyed archive whose dictionary under "storage" maps each key to its entry JSON,
/// {"expires": seconds since 1970, "value": the value's JSON}. The file is read once, when the
/// store is made; every change writes it whole and atomically.
///
/// There is one store per file, shared by every owner, so that no owner's save drops what
/// another wrote. Safe from any thread.
///
/// No stored entry is overwritten unseen: a file that was read whole but is damaged is moved
/// aside ("<file>.corrupt", ".corrupt.1", ...) and the store starts again empty; a file that
/// cannot be read stays where it is, the store starts empty in memory, and every save reads the
/// file again first and writes only once it reads, with this process's changes on top of the
/// file's entries. A save that fails is logged as one error line (never a value).
class FileStorage final : public Storage {
public:
    static constexpr std::string_view storageKey = "storage";
    static constexpr std::string_view folderName = ".zembrio-pay";

    /// The store of the file `fileName` ("user.data") in the current documents directory.
    static std::shared_ptr<FileStorage> open(std::string_view fileName);
    /// Where `open(fileName)` would keep its file now; none without a documents directory.
    static std::optional<std::filesystem::path> pathFor(std::string_view fileName);
    /// The store of a file `pathFor` answered, so that a caller can choose the file on one
    /// thread and read it on another.
    static std::shared_ptr<FileStorage> openAt(std::optional<std::filesystem::path> path);
    /// Forgets every store, so that the next `open` reads its file again.
    static void resetForTesting();

    /// The file; none when there is no documents directory.
    const std::optional<std::filesystem::path>& path() const { return path_; }

    void clear(std::string_view key) override;
    void clear(std::span<const std::string> keys) override;
    /// Removes the file and starts again with a new empty one.
    void clearAll() override;

    // Made by `open` only.
    struct Token;
    FileStorage(const Token&, std::optional<std::filesystem::path> path);

protected:
    std::expected<void, ErrorPtr> readValue(std::string_view key, ValueReader& reader) override;
    void writeValue(std::string_view key, const ValueWriter& value,
                    const StorageExpiry& expires) override;
    /// One save for all of them.
    void writeValues(std::span<const KeyedValue> values, const StorageExpiry& expires,
                     std::span<const std::string> removing) override;
    std::vector<std::string> keys() override;

private:
    using Dictionary = platform::KeyedArchive::Dictionary;

    void load();
    std::expected<Dictionary, ErrorPtr> readFile();
    void save();
    void removeLocked(std::string_view key);
    void putLocked(std::string_view key, std::vector<std::uint8_t> data);
    static double expiryMoment(const StorageExpiry& expires);
    /// The entry JSON's bytes; none when the value does not encode or its expiry is not finite.
    static std::optional<std::vector<std::uint8_t>> entryData(const ValueWriter& value,
                                                              double moment);
    void clearLocked(std::string_view key);

    std::mutex mutex_;
    const std::optional<std::filesystem::path> path_;
    // None without a documents directory: the store then keeps nothing.
    std::optional<Dictionary> defaults_;
    // While the file cannot be read, `defaults_` holds only this process's writes and these
    // are the keys it removed; both go on top of the file's entries once it reads.
    bool unread_ = false;
    std::set<std::string> removed_;
};

} // namespace tessaline
