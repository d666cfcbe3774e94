/*
 * Stores secrets as account and data pairs, with one file per service that is read whole and
 * written whole again on each change. The public operations go through withServiceFile, which
 * takes the process mutex, then the service's file lock, and hands a ServiceFile to the
 * operation's lambda. The lambda loads the items, searches or edits them in memory and saves them
 * if they changed. Details of an I/O failure or of a damaged file moved aside are kept per thread,
 * to be asked for after the operation on the same thread.
 */
#include "tessaline/platform/security/Keychain.hpp"

#include "tessaline/platform/FileLock.hpp"
#include "tessaline/platform/FileManager.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <type_traits>

namespace tessaline::platform::security {

namespace fs = std::filesystem;

namespace {

struct KeychainState {
    // Serialises this process's threads; the file lock serialises processes.
    std::mutex mutex;
    // Guarded by the mutex. While unset, defaultDirectory() is used.
    std::optional<fs::path> directory;
    // Atomic because failWrites() sets it without taking the mutex.
    std::atomic<bool> failWrites{false};
};
KeychainState& state() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new KeychainState();
    return *instance;
}

// The item file and error number of this thread's last operation that answered `ioError`.
struct IOFailure {
    fs::path file;
    // Zero means no failure is recorded, so ioError never stores zero.
    int code = 0;
};
thread_local IOFailure lastIOFailure;
// The damaged file this thread's last operation moved aside.
thread_local std::optional<Keychain::MovedAside> lastMove;

struct Item {
    std::string account;
    std::vector<std::uint8_t> data;
};

// The file: "TKC1", the item count, then per item the account and the data, each as a 32-bit
// little-endian length followed by its bytes.
constexpr std::string_view magic = "TKC1";

// Lowest byte first: 300 (0x12C) is written as 2C 01 00 00.
void putLength(std::vector<std::uint8_t>& out, std::size_t length) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(length >> shift));
}

// Items are written in vector order. One item with account "a" and two data bytes takes 4 + 4 + 4
// + 1 + 4 + 2 = 19 bytes.
std::vector<std::uint8_t> serialize(const std::vector<Item>& items) {
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    putLength(out, items.size());
    for (const auto& item : items) {
        putLength(out, item.account.size());
        out.insert(out.end(), item.account.begin(), item.account.end());
        putLength(out, item.data.size());
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    return out;
}

// Walks over bytes it does not own, so they must outlive it and the spans it hands out. Each read
// checks what is left first; a read that fails consumes nothing.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> length() {
        if (bytes_.size() < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(bytes_[i]) << (8 * i);
        bytes_ = bytes_.subspan(4);
        return value;
    }
    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (bytes_.size() < count)
            return std::nullopt;
        auto part = bytes_.first(count);
        bytes_ = bytes_.subspan(count);
        return part;
    }
    bool atEnd() const { return bytes_.empty(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// Accepts only a complete, exact file. A wrong start, a cut-off item, a repeated account or bytes
// left over give nullopt, on which ServiceFile::items moves the file aside.
std::optional<std::vector<Item>> deserialize(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    auto head = in.take(magic.size());
    if (!head || !std::equal(head->begin(), head->end(), magic.begin()))
        return std::nullopt;
    auto count = in.length();
    if (!count)
        return std::nullopt;
    // No space is reserved from the count, which is unchecked input. A count larger than the real
    // number of items ends at the first length that cannot be read.
    std::vector<Item> items;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Each step runs only if the one before it succeeded, so the single check of data below
        // covers all four reads.
        auto accountLength = in.length();
        auto account = accountLength ? in.take(*accountLength) : std::nullopt;
        auto dataLength = account ? in.length() : std::nullopt;
        auto data = dataLength ? in.take(*dataLength) : std::nullopt;
        if (!data)
            return std::nullopt;
        Item item{std::string(account->begin(), account->end()), {data->begin(), data->end()}};
        // Accounts are unique within a file: findAccount stops at the first match, so a second
        // item with the same name would be hidden from it.
        bool duplicate = std::any_of(items.begin(), items.end(), [&](const Item& other) {
            return other.account == item.account;
        });
        if (duplicate)
            return std::nullopt;
        items.push_back(std::move(item));
    }
    if (!in.atEnd())
        return std::nullopt;
    return items;
}

// The service comes from the host's bundle identifier: encoded so that no text can name another
// folder or file.
std::optional<std::string> fileStem(const std::string& service) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string stem;
    for (unsigned char c : service) {
        // "a/b" becomes "a%2Fb". The percent sign is not plain and is itself encoded as "%25", so
        // two different services cannot share a stem.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        if (plain) {
            stem += static_cast<char>(c);
        } else {
            stem += '%';
            // The high four bits come first, then the low four. An encoded byte takes three
            // characters, so 67 of them (201 characters) already exceed the limit below.
            stem += hex[c >> 4];
            stem += hex[c & 0xF];
        }
    }
    // Room for the suffixes within a file name's 255 bytes.
    if (stem.size() > 200)
        return std::nullopt;
    return stem;
}

fs::path defaultDirectory() {
    // A relative or empty XDG_DATA_HOME is ignored, so the location does not depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "tessaline" / "Keychain";
    fs::path home = "/";
    if (const char* value = std::getenv("HOME"); value && *value)
        home = value;
    return home / ".local" / "share" / "tessaline" / "Keychain";
}

/// One service's file, opened under the process mutex and the file lock for one operation.
class ServiceFile {
public:
    ServiceFile(fs::path folder, const std::string& stem)
        : folder_(std::move(folder)), file_(folder_ / (stem + ".keychain")),
          lockPath_(folder_ / (stem + ".lock")) {}
    ServiceFile(const ServiceFile&) = delete;
    ServiceFile& operator=(const ServiceFile&) = delete;

    /// Takes the file lock, creating the folder when `create`; false when there is no folder.
    /// Once locked, the service's files are put right: temporaries of writes that died midway
    /// removed, modes tightened.
    std::expected<bool, OSStatus> lock(bool create) {
        // Only an operation that adds may create the folder; for the others a missing folder means
        // there is nothing to find.
        if (create) {
            if (auto made = FileManager::createDirectories(folder_, 0700); !made)
                return std::unexpected(ioError(made.error()));
        } else if (!FileManager::fileExists(folder_)) {
            return false;
        }
        // The lock has a file of its own, so moving the item file aside does not carry the lock
        // away with it.
        auto lock = FileLock::acquire(lockPath_);
        if (!lock)
            return std::unexpected(ioError(lock.error()));
        // Held in a member so that it lasts as long as this object, through the whole read, change
        // and save of one operation.
        lock_.emplace(std::move(*lock));
        // Under the lock no other process is writing this service's file.
        FileManager::removeLeftoverTemporaries(file_);
        (void)FileManager::restrictPermissions(folder_, 0700);
        (void)FileManager::restrictPermissions(lockPath_, 0600);
        (void)FileManager::restrictPermissions(file_, 0600);
        return true;
    }

    /// The items. A file that was read whole and does not read as items is moved aside, so
    /// that the service can be used again, and reads as empty; a file that cannot be read
    /// stays as it is and answers `ioError`.
    std::expected<std::vector<Item>, OSStatus> items() {
        auto bytes = FileManager::contents(file_);
        if (!bytes) {
            // A missing file is the normal state before the first add and counts as an empty
            // service. Any other read error must not, or a following save could replace items that
            // merely could not be read.
            if (FileError::codeOf(bytes.error()) == ENOENT)
                return std::vector<Item>();
            return std::unexpected(ioError(bytes.error()));
        }
        if (auto items = deserialize(*bytes))
            return std::move(*items);
        // If the move fails, the operation ends with an error rather than an empty list, which an
        // add would then save over the damaged file.
        auto moved = FileManager::moveAside(file_);
        if (!moved)
            return std::unexpected(ioError(moved.error()));
        lastMove = Keychain::MovedAside{.file = file_, .aside = std::move(*moved)};
        return std::vector<Item>();
    }

    OSStatus save(const std::vector<Item>& items) {
        // Fails before anything is written, so the stored items stay as they were.
        if (state().failWrites.load())
            return ioError(nullptr);
        auto bytes = serialize(items);
        auto written = FileManager::writeAtomically(file_, bytes, 0600);
        return written ? status::success : ioError(written.error());
    }

private:
    // Kept for `Keychain::lastFailure`; a failure without an error number is an I/O error.
    OSStatus ioError(const ErrorPtr& error) const {
        const int code = FileError::codeOf(error);
        lastIOFailure = {file_, code != 0 ? code : EIO};
        return status::ioError;
    }

    // Must stay declared before file_ and lockPath_: members are initialised in declaration order,
    // and both paths are built from this one.
    fs::path folder_;
    fs::path file_;
    fs::path lockPath_;
    std::optional<FileLock> lock_;
};

// Compares accounts exactly, including case. The iterator points into the given vector and is
// valid only until that vector is changed.
auto findAccount(std::vector<Item>& items, const std::string& account) {
    return std::find_if(items.begin(), items.end(),
                        [&](const Item& item) { return item.account == account; });
}

// Lets withServiceFile report an error whether the body returns a bare OSStatus or a
// std::expected. The branch must be constexpr, since only one of the two returns compiles for a
// given Result.
template <class Result> Result failed(OSStatus code) {
    if constexpr (std::is_same_v<Result, OSStatus>)
        return code;
    else
        return std::unexpected(code);
}

/// Runs `body(file)` with the service's file locked. Operations that do not add (`create`
/// false) on a service without a folder answer `itemNotFound` and create nothing.
template <class Body>
auto withServiceFile(const Query& query, bool create, Body&& body)
    -> decltype(body(std::declval<ServiceFile&>())) {
    using Result = decltype(body(std::declval<ServiceFile&>()));
    // Cleared at the start so that a move reported afterwards belongs to this operation and not to
    // an earlier one.
    lastMove.reset();
    auto stem = fileStem(query.service);
    if (!stem)
        return failed<Result>(status::invalidParameter);
    lastIOFailure = {};
    auto& s = state();
    // The mutex is not recursive, so a body must not call Keychain functions that take it. The
    // guard is declared before the file and therefore outlives it: the file lock goes first, then
    // the mutex.
    std::lock_guard guard(s.mutex);
    ServiceFile file(s.directory.value_or(defaultDirectory()), *stem);
    auto locked = file.lock(create);
    if (!locked)
        return failed<Result>(locked.error());
    // False comes back only when create is false and the folder does not exist.
    if (!*locked)
        return failed<Result>(status::itemNotFound);
    return body(file);
}

} // namespace

void Keychain::setStorageDirectory(fs::path path) {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // Applies from the next operation on; items already stored in the former directory are not
    // moved.
    s.directory = std::move(path);
}

fs::path Keychain::storageDirectory() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // The default is worked out anew on each call, so it follows the environment variables as they
    // are at that moment.
    return s.directory.value_or(defaultDirectory());
}

std::expected<std::vector<std::uint8_t>, OSStatus> Keychain::copyData(const Query& query) {
    using Result = std::expected<std::vector<std::uint8_t>, OSStatus>;
    if (!query.account)
        return std::unexpected(status::invalidParameter);
    return withServiceFile(query, false, [&](ServiceFile& file) -> Result {
        auto items = file.items();
        if (!items)
            return std::unexpected(items.error());
        auto it = findAccount(*items, *query.account);
        if (it == items->end())
            return std::unexpected(status::itemNotFound);
        // The items are a local copy of the file's contents, so the data can be moved out without
        // affecting what is stored.
        return std::move(it->data);
    });
}

std::expected<std::vector<std::string>, OSStatus> Keychain::copyAccounts(const Query& query) {
    using Result = std::expected<std::vector<std::string>, OSStatus>;
    return withServiceFile(query, false, [&](ServiceFile& file) -> Result {
        auto items = file.items();
        if (!items)
            return std::unexpected(items.error());
        std::vector<std::string> accounts;
        for (auto& item : *items) {
            // Without an account in the query every item matches; with one, at most a single item
            // does.
            if (!query.account || item.account == *query.account)
                accounts.push_back(std::move(item.account));
        }
        // A success therefore holds at least one account: an empty service and an unmatched
        // account both answer itemNotFound.
        if (accounts.empty())
            return std::unexpected(status::itemNotFound);
        return accounts;
    });
}

OSStatus Keychain::add(const Query& query, std::span<const std::uint8_t> data) {
    if (!query.account)
        return status::invalidParameter;
    return withServiceFile(query, true, [&](ServiceFile& file) {
        auto items = file.items();
        if (!items)
            return items.error();
        // An existing item is never overwritten here; changing its data is the job of update.
        if (findAccount(*items, *query.account) != items->end())
            return status::duplicateItem;
        items->push_back({*query.account, {data.begin(), data.end()}});
        return file.save(*items);
    });
}

OSStatus Keychain::update(const Query& query, std::span<const std::uint8_t> data) {
    if (!query.account)
        return status::invalidParameter;
    return withServiceFile(query, false, [&](ServiceFile& file) {
        auto items = file.items();
        if (!items)
            return items.error();
        auto it = findAccount(*items, *query.account);
        if (it == items->end())
            return status::itemNotFound;
        // Replaces the whole data and leaves the item's place in the file unchanged. Empty data is
        // stored as an item of length zero, not as a removal.
        it->data.assign(data.begin(), data.end());
        return file.save(*items);
    });
}

OSStatus Keychain::deleteItems(const Query& query) {
    return withServiceFile(query, false, [&](ServiceFile& file) {
        auto items = file.items();
        if (!items)
            return items.error();
        auto removed = std::erase_if(*items, [&](const Item& item) {
            return !query.account || item.account == *query.account;
        });
        // Nothing matched, so the file is not written again.
        if (removed == 0)
            return status::itemNotFound;
        // Removing the last item leaves a file of eight bytes, the four-byte start and a count of
        // zero, rather than no file.
        return file.save(*items);
    });
}

std::string Keychain::lastFailure() {
    // Empty when this thread has no recorded I/O failure; results such as itemNotFound are not
    // recorded.
    if (lastIOFailure.code == 0)
        return {};
    return lastIOFailure.file.string() + ": " + std::generic_category().message(lastIOFailure.code);
}

std::optional<Keychain::MovedAside> Keychain::lastMovedAside() {
    return lastMove;
}

std::string Keychain::errorMessage(OSStatus code) {
    switch (code) {
    case status::success:
        return "No error.";
    case status::ioError:
        return "I/O error.";
    case status::invalidParameter:
        return "One or more parameters passed to a function were not valid.";
    case status::duplicateItem:
        return "The specified item already exists in the keychain.";
    case status::itemNotFound:
        return "The specified item could not be found in the keychain.";
    default:
        // Codes without a text of their own still show their number.
        return "OSStatus " + std::to_string(code);
    }
}

void Keychain::failWrites(bool fail) {
    // Affects saves for all services in this process; reads go on working.
    state().failWrites.store(fail);
}

void Keychain::resetState() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // Restores the default directory and lets writes succeed again. Stored files and the
    // per-thread records of failures and moved files are left alone.
    s.directory.reset();
    s.failWrites.store(false);
}

} // namespace tessaline::platform::security
