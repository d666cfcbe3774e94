#pragma once

#include "foundation/persistence/Storage.hpp"

#include <tessaline/platform/FileLock.hpp>
#include <tessaline/platform/KeyedArchive.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
/// There is one store per file in a process, shared by every owner, so that no owner's save
/// drops what another wrote. Safe from any thread. Between processes, every change of the file
/// is made under a lock ("<file>.lock" beside it), on what the file then holds: a save reads
/// the file again first when another process changed it since this one last read or wrote it,
/// and puts this process's changes on top. Reads are served from memory, and see another
/// process's writes after this one's next save.
///
/// No stored entry is overwritten unseen: a file that was read whole but is damaged is moved
/// aside ("<file>.corrupt", ".corrupt.1", ...), with a warning naming both, and the store
/// starts again empty; a file that cannot be read stays where it is, the store starts empty in
/// memory, and every save reads the file again first and writes only once it reads. A save that
/// fails is kept to be made with the next one. A failure to read or to save is logged as an error
/// line naming the file and the cause (never a value), once per file and cause in a process.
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
    using Data = std::vector<std::uint8_t>;

    std::expected<platform::FileLock, ErrorPtr> lockFile() const;
    void load();
    /// The file's entries; `lock`, when held, gets a new change mark before the file changes
    /// (a damaged file moved aside, a missing one made empty).
    std::expected<Dictionary, ErrorPtr> readFile(platform::FileLock* lock);
    void save();
    /// This process's unsaved changes, put on top of the file's entries.
    void applyPending(Dictionary& file) const;
    /// Removes an entry; `judged`, when given, is the entry found unreadable, so that the file
    /// loses the key only while it still holds that very entry.
    void removeLocked(std::string_view key, std::optional<Data> judged = std::nullopt);
    void putLocked(std::string_view key, std::vector<std::uint8_t> data);
    static double expiryMoment(const StorageExpiry& expires);
    /// The entry JSON's bytes; none when the value does not encode or its expiry is not finite.
    static std::optional<std::vector<std::uint8_t>> entryData(const ValueWriter& value,
                                                              double moment);
    void clearLocked(std::string_view key);

    std::mutex mutex_;
    const std::optional<std::filesystem::path> path_;
    // None without a documents directory: the store then keeps nothing. Otherwise what the
    // file held when last read or written, with the pending changes on top; while the file
    // cannot be read, only this process's changes.
    std::optional<Dictionary> defaults_;
    // The keys changed since the last save that reached the file; a removal of an entry found
    // unreadable holds that entry.
    std::map<std::string, std::optional<Data>, std::less<>> pending_;
    // The lock file's change mark when `defaults_` was last read from or written to the file;
    // none when the file must be read again before the next save.
    std::optional<std::uint64_t> mark_;
};

} // namespace tessaline
