/*
 * Keeps values with an expiry in a dictionary that is archived whole to one file after a change.
 * open() shares one live store per path, so that two dictionaries do not overwrite each other's
 * file. Public operations take mutex_, while load(), save() and clearLocked() rely on their caller
 * holding it. An empty defaults_ means the store keeps nothing.
 */
#include "core/persistence/FileStorage.hpp"

#include <platform/FileManager.hpp>

#include <cmath>
#include <map>
#include <string>

namespace tessaline {

namespace fs = std::filesystem;
using platform::FileManager;
using platform::Json;
using platform::KeyedArchive;

// Complete only in this file, so other code cannot make one, while make_shared can still reach the
// constructor that takes it.
struct FileStorage::Token {};

namespace {

struct Registry {
    std::mutex mutex;
    // Weak entries let a store go with its last user.
    std::map<fs::path, std::weak_ptr<FileStorage>> stores;
};
Registry& registry() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new Registry();
    return *instance;
}

double now() {
    return platform::Date::now().timeIntervalSince1970();
}

} // namespace

std::shared_ptr<FileStorage> FileStorage::open(std::string_view fileName) {
    fs::path documents = FileManager::documentsDirectory();
    std::optional<fs::path> path;
    if (!documents.empty())
        path = documents / folderName / fileName;

    auto& r = registry();
    // Held until the new store is registered, so two callers cannot both load the same file.
    std::lock_guard lock(r.mutex);
    std::erase_if(r.stores, [](const auto& entry) { return entry.second.expired(); });
    // A store without a file keeps nothing, so sharing it would change nothing.
    if (path) {
        // Indexing adds an empty entry for a new path, which the assignment below fills.
        if (auto existing = r.stores[*path].lock())
            return existing;
    }
    auto store = std::make_shared<FileStorage>(Token{}, path);
    if (path)
        r.stores[*path] = store;
    return store;
}

// Only forgets the stores: one still in use keeps working, and the next open() of its path builds
// another from the file.
void FileStorage::resetForTesting() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.stores.clear();
}

FileStorage::FileStorage(const Token&, std::optional<fs::path> path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    defaults_ = load();
}

// Gives no dictionary without a path, or when an unreadable file cannot be moved aside; in that
// case save() will not overwrite it.
std::optional<FileStorage::Dictionary> FileStorage::load() {
    if (!path_)
        return std::nullopt;
    auto emptyFile = [this] {
        (void)FileManager::createDirectories(path_->parent_path(), 0700);
        if (auto bytes = KeyedArchive::archive({}, storageKey))
            (void)FileManager::writeAtomically(*path_, *bytes, 0600);
        // Even when the empty file could not be written, later saves may succeed.
        return std::optional<Dictionary>(Dictionary());
    };
    if (!FileManager::fileExists(*path_))
        return emptyFile();

    if (auto bytes = FileManager::contents(*path_)) {
        if (auto dictionary = KeyedArchive::unarchive(*bytes, storageKey))
            return dictionary;
    }
    // Kept aside for inspection; the store starts again so that its writes are not lost.
    fs::path aside = *path_;
    // Appends to the name itself, so "a.dat" becomes "a.dat.corrupt"; an older copy is removed
    // first.
    aside += ".corrupt";
    if (FileManager::fileExists(aside))
        (void)FileManager::removeItem(aside);
    if (!FileManager::moveItem(*path_, aside))
        return std::nullopt;
    return emptyFile();
}

// A failed write is ignored; the change stays in memory and goes out with the next successful
// save.
void FileStorage::save() {
    if (!defaults_ || !path_)
        return;
    auto bytes = KeyedArchive::archive(*defaults_, storageKey);
    if (bytes)
        (void)FileManager::writeAtomically(*path_, *bytes, 0600);
}

void FileStorage::readValue(std::string_view key, ValueReader& reader) {
    std::lock_guard lock(mutex_);
    if (!defaults_)
        return;
    auto found = defaults_->find(std::string(key));
    if (found == defaults_->end())
        return;

    // The reader runs last, so it never sees an expired entry. With an expiry of 100, a read at
    // 99.9 may answer, but one at 100 erases the entry. A malformed entry, or a value the reader
    // refuses, is erased too.
    bool answered = false;
    if (auto entry = platform::json::parse(found->second)) {
        auto expires = platform::json::require<double>(*entry, "expires");
        auto value = platform::json::require<Json>(*entry, "value");
        // Valid strictly before its expiry moment.
        answered = expires && value && *expires > now() && reader.readJson(*value);
    }
    if (!answered)
        clearLocked(key);
}

void FileStorage::writeValue(std::string_view key, const ValueWriter& value,
                             const StorageExpiry& expires) {
    auto json = value.json();
    double moment = expires.expiryDate(platform::Date::now()).timeIntervalSince1970();
    // JSON has no infinity or NaN. A write refused here leaves any earlier entry under the key
    // untouched.
    if (!json || !std::isfinite(moment))
        return;
    Json entry = Json::object();
    entry["expires"] = moment;
    entry["value"] = std::move(*json);
    std::string text = platform::json::dump(entry);

    std::lock_guard lock(mutex_);
    if (defaults_)
        (*defaults_)[std::string(key)] = std::vector<std::uint8_t>(text.begin(), text.end());
    save();
}

// Expired entries are listed too until a read erases them.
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

// Erases the whole batch before a single save, rather than rewriting the file for each key; absent
// keys do no harm.
void FileStorage::clear(std::span<const std::string> keys) {
    std::lock_guard lock(mutex_);
    if (!defaults_)
        return;
    for (const auto& key : keys)
        defaults_->erase(key);
    save();
}

void FileStorage::clearLocked(std::string_view key) {
    if (!defaults_)
        return;
    defaults_->erase(std::string(key));
    save();
}

void FileStorage::clearAll() {
    std::lock_guard lock(mutex_);
    if (path_)
        (void)FileManager::removeItem(*path_);
    // With the file gone, load() writes an empty one and starts a fresh dictionary, which also
    // revives a store that had none because its file could not be moved.
    defaults_ = load();
}

} // namespace tessaline
