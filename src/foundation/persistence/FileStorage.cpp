#include "foundation/persistence/FileStorage.hpp"

#include "foundation/logger/Log.hpp"

#include <tessaline/platform/FileManager.hpp>

#include <cerrno>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace tessaline {

namespace fs = std::filesystem;
using platform::FileManager;
using platform::Json;
using platform::KeyedArchive;

struct FileStorage::Token {};

namespace {

struct Registry {
    std::mutex mutex;
    std::map<fs::path, std::weak_ptr<FileStorage>> stores;
    // The failure lines logged in this process: a store that cannot save fails at every change.
    // A mutex of their own: a store is made, and may log, under the registry's.
    std::mutex loggedMutex;
    std::set<std::string, std::less<>> logged;
};
Registry& registry() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new Registry();
    return *instance;
}

double now() {
    return platform::Date::now().timeIntervalSince1970();
}

/// The first of `folder` and the folders above it that is something else than a folder.
std::optional<fs::path> notAFolder(const fs::path& folder) {
    fs::path current;
    for (const auto& part : folder) {
        current /= part;
        std::error_code error;
        const auto status = fs::status(current, error);
        if (error || !fs::exists(status))
            return std::nullopt;
        if (!fs::is_directory(status))
            return current;
    }
    return std::nullopt;
}

/// Why a file under `folder` could not be reached, as it is: "Not a directory" means that no such
/// file can exist, since a file stands where one of the folders should be.
std::string causeOf(int code, const fs::path& folder) {
    if (code == ENOTDIR) {
        if (auto blocker = notAFolder(folder))
            return "a file stands where the folder " + blocker->string() + " should be";
    }
    return std::generic_category().message(code);
}

/// A folder on the way to the store file that could not be made: named, with the reason, since
/// the file itself was never reached.
class FolderNotMade final : public Error {
public:
    explicit FolderNotMade(const platform::FileError& cause)
        : folder_(cause.path()), code_(cause.code()) {}
    std::string description() const override {
        if (code_ == ENOTDIR && notAFolder(folder_))
            return causeOf(code_, folder_);
        return "its folder " + folder_.string() +
               " cannot be made: " + std::generic_category().message(code_);
    }

private:
    fs::path folder_;
    int code_;
};

/// Logs a line naming a file and a cause once per process.
void logOnce(LogLevel level, std::string line) {
    {
        auto& r = registry();
        std::lock_guard lock(r.loggedMutex);
        if (!r.logged.insert(line).second)
            return;
    }
    logFromAnyThread(level, std::move(line));
}

/// The cause of a file error for the store file at `path`, else the error's own text; never a
/// stored value.
std::string reasonOf(const ErrorPtr& error, const fs::path& path) {
    if (int code = platform::FileError::codeOf(error))
        return causeOf(code, path.parent_path());
    return error ? error->description() : "unknown error";
}

} // namespace

std::optional<fs::path> FileStorage::pathFor(std::string_view fileName) {
    fs::path documents = FileManager::documentsDirectory();
    if (documents.empty())
        return std::nullopt;
    return documents / folderName / fileName;
}

std::shared_ptr<FileStorage> FileStorage::open(std::string_view fileName) {
    return openAt(pathFor(fileName));
}

std::shared_ptr<FileStorage> FileStorage::openAt(std::optional<fs::path> path) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.stores, [](const auto& entry) { return entry.second.expired(); });
    // A store without a file keeps nothing, so sharing it would change nothing.
    if (path) {
        if (auto existing = r.stores[*path].lock())
            return existing;
    }
    auto store = std::make_shared<FileStorage>(Token{}, path);
    if (path)
        r.stores[*path] = store;
    return store;
}

void FileStorage::resetForTesting() {
    auto& r = registry();
    {
        std::lock_guard lock(r.mutex);
        r.stores.clear();
    }
    std::lock_guard lock(r.loggedMutex);
    r.logged.clear();
}

FileStorage::FileStorage(const Token&, std::optional<fs::path> path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    load();
}

std::expected<platform::FileLock, ErrorPtr> FileStorage::lockFile() const {
    fs::path lockPath = *path_;
    lockPath += ".lock";
    auto lock = platform::FileLock::acquire(lockPath);
    // No folder yet, or a file where a folder should be: making it tells which, and why.
    if (const int code = lock ? 0 : platform::FileError::codeOf(lock.error());
        code == ENOENT || code == ENOTDIR) {
        if (auto made = FileManager::createDirectories(path_->parent_path(), 0700); !made) {
            const auto* cause = dynamic_cast<const platform::FileError*>(made.error().get());
            if (!cause)
                return std::unexpected(made.error());
            return std::unexpected(std::make_shared<const FolderNotMade>(*cause));
        }
        lock = platform::FileLock::acquire(lockPath);
    }
    return lock;
}

void FileStorage::load() {
    pending_.clear();
    mark_.reset();
    if (!path_)
        return;
    // Without the lock (a folder that cannot be written) the file is still read; saves fail.
    auto lock = lockFile();
    if (lock) {
        // Under the lock no other process is writing the file. The temporaries hold copies of
        // stored tokens; the documents directory itself is the host's.
        FileManager::removeLeftoverTemporaries(*path_);
        (void)FileManager::restrictPermissions(path_->parent_path(), 0700);
        (void)FileManager::restrictPermissions(*path_, 0600);
    }
    auto read = readFile(lock ? &*lock : nullptr);
    if (read) {
        defaults_ = std::move(*read);
        if (lock)
            mark_ = lock->changeMark();
        return;
    }
    defaults_ = Dictionary();
    logOnce(LogLevel::error, "Could not read the store file " + path_->string() + ": " +
                                 reasonOf(read.error(), *path_));
}

std::expected<FileStorage::Dictionary, ErrorPtr> FileStorage::readFile(platform::FileLock* lock) {
    // A process that keeps a copy of the entries must read the file again after this change.
    auto markChange = [lock]() -> std::expected<void, ErrorPtr> {
        if (!lock)
            return {};
        if (auto marked = lock->markChange(); !marked)
            return std::unexpected(marked.error());
        return {};
    };
    auto emptyFile = [&] {
        if (markChange()) {
            (void)FileManager::createDirectories(path_->parent_path(), 0700);
            if (auto bytes = KeyedArchive::archive({}, storageKey))
                (void)FileManager::writeAtomically(*path_, *bytes, 0600);
        }
        // Even when the empty file could not be written, later saves may succeed.
        return Dictionary();
    };
    auto bytes = FileManager::contents(*path_);
    if (!bytes) {
        if (platform::FileError::codeOf(bytes.error()) == ENOENT)
            return emptyFile();
        return std::unexpected(bytes.error());
    }
    if (auto dictionary = KeyedArchive::unarchive(*bytes, storageKey))
        return std::move(*dictionary);
    // Kept aside for inspection; the store starts again so that its writes are not lost. A
    // file that cannot be moved aside is never overwritten.
    if (auto marked = markChange(); !marked)
        return std::unexpected(marked.error());
    auto moved = FileManager::moveAside(*path_);
    if (!moved)
        return std::unexpected(moved.error());
    logFromAnyThread(LogLevel::warning, "The store file " + path_->string() +
                                            " was damaged: moved aside to " + moved->string() +
                                            ", the store starts again empty");
    return emptyFile();
}

void FileStorage::save() {
    if (!defaults_ || !path_)
        return;
    auto fail = [this](const ErrorPtr& error) {
        // Read again before the next save, which makes the pending changes once more.
        mark_.reset();
        logOnce(LogLevel::error, "Could not save the store file " + path_->string() + ": " +
                                     reasonOf(error, *path_));
    };
    auto lock = lockFile();
    if (!lock)
        return fail(lock.error());
    if (!mark_ || lock->changeMark() != *mark_) {
        // Changed by another process since this one read or wrote it, or never read.
        auto file = readFile(&*lock);
        if (!file)
            return fail(file.error());
        applyPending(*file);
        defaults_ = std::move(*file);
    }
    auto bytes = KeyedArchive::archive(*defaults_, storageKey);
    if (!bytes)
        return fail(bytes.error());
    auto mark = lock->markChange();
    if (!mark)
        return fail(mark.error());
    if (auto written = FileManager::writeAtomically(*path_, *bytes, 0600); !written)
        return fail(written.error());
    pending_.clear();
    mark_ = *mark;
}

void FileStorage::applyPending(Dictionary& file) const {
    for (const auto& [key, judged] : pending_) {
        if (auto mine = defaults_->find(key); mine != defaults_->end()) {
            file[key] = mine->second;
            continue;
        }
        auto found = file.find(key);
        if (found != file.end() && (!judged || found->second == *judged))
            file.erase(found);
    }
}

std::expected<void, ErrorPtr> FileStorage::readValue(std::string_view key, ValueReader& reader) {
    std::lock_guard lock(mutex_);
    if (!defaults_)
        return {};
    auto found = defaults_->find(std::string(key));
    if (found == defaults_->end())
        return {};

    bool answered = false;
    if (auto entry = platform::json::parse(found->second)) {
        auto expires = platform::json::require<double>(*entry, "expires");
        auto value = platform::json::require<Json>(*entry, "value");
        // Valid strictly before its expiry moment.
        answered = expires && value && *expires > now() && reader.readJson(*value);
    }
    if (!answered) {
        // Another process may have written a new entry since this copy was read.
        auto judged = std::move(found->second);
        removeLocked(key, std::move(judged));
        save();
    }
    return {};
}

void FileStorage::writeValue(std::string_view key, const ValueWriter& value,
                             const StorageExpiry& expires) {
    auto data = entryData(value, expiryMoment(expires));
    if (!data)
        return;

    std::lock_guard lock(mutex_);
    putLocked(key, std::move(*data));
    save();
}

void FileStorage::writeValues(std::span<const KeyedValue> values, const StorageExpiry& expires,
                              std::span<const std::string> removing) {
    // Encoded before the lock, as a single write is, so readers wait only for the save.
    const double moment = expiryMoment(expires);
    std::vector<std::pair<std::string_view, std::vector<std::uint8_t>>> entries;
    entries.reserve(values.size());
    for (const auto& value : values) {
        if (auto data = entryData(*value.value, moment))
            entries.emplace_back(value.key, std::move(*data));
    }
    if (entries.empty() && removing.empty())
        return;

    std::lock_guard lock(mutex_);
    if (!defaults_)
        return;
    for (const auto& key : removing)
        removeLocked(key);
    for (auto& [key, data] : entries)
        putLocked(key, std::move(data));
    save();
}

double FileStorage::expiryMoment(const StorageExpiry& expires) {
    return expires.expiryDate(platform::Date::now()).timeIntervalSince1970();
}

std::optional<std::vector<std::uint8_t>> FileStorage::entryData(const ValueWriter& value,
                                                                double moment) {
    if (!std::isfinite(moment))
        return std::nullopt;
    auto json = value.json();
    if (!json)
        return std::nullopt;
    Json entry = Json::object();
    entry["expires"] = moment;
    entry["value"] = std::move(*json);
    std::string text = platform::json::dump(entry);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void FileStorage::putLocked(std::string_view key, std::vector<std::uint8_t> data) {
    if (!defaults_)
        return;
    std::string name(key);
    pending_.insert_or_assign(name, std::nullopt);
    defaults_->insert_or_assign(std::move(name), std::move(data));
}

std::vector<std::string> FileStorage::keys() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    if (defaults_) {
        for (const auto& entry : *defaults_)
            result.push_back(entry.first);
    }
    return result;
}

void FileStorage::clear(std::string_view key) {
    std::lock_guard lock(mutex_);
    clearLocked(key);
}

void FileStorage::clear(std::span<const std::string> keys) {
    std::lock_guard lock(mutex_);
    if (!defaults_)
        return;
    for (const auto& key : keys)
        removeLocked(key);
    save();
}

void FileStorage::clearLocked(std::string_view key) {
    if (!defaults_)
        return;
    removeLocked(key);
    save();
}

void FileStorage::removeLocked(std::string_view key, std::optional<Data> judged) {
    std::string name(key);
    defaults_->erase(name);
    // An unsaved entry of this process's own replaced whatever the file holds.
    if (judged && pending_.contains(name))
        judged.reset();
    pending_.insert_or_assign(std::move(name), std::move(judged));
}

void FileStorage::clearAll() {
    std::lock_guard guard(mutex_);
    if (path_) {
        auto lock = lockFile();
        // Other processes' copies must not bring the entries back with their next save.
        if (lock)
            (void)lock->markChange();
        (void)FileManager::removeItem(*path_);
    }
    load();
}

} // namespace tessaline
