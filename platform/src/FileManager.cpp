/*
 * Creates, reads, moves, removes and replaces files with system calls, and reports a failure as a
 * FileError with the operation, the path and the error number. writeAtomically fills a temporary
 * file beside the target and renames it into place; removeLeftoverTemporaries deletes such files
 * when an interrupted write left them, and moveAside renames a file out of the way. The documents
 * directory and two failure hooks are shared by the whole process; the hooks are atomic, so reads
 * and writes check them without taking the mutex.
 */
#include "tessaline/platform/FileManager.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace tessaline::platform {

namespace fs = std::filesystem;

namespace {
struct FileManagerState {
    std::mutex mutex;
    std::optional<fs::path> documents;
    std::atomic<bool> failWrites{false};
    std::atomic<int> failReads{0};
};
FileManagerState& state() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new FileManagerState();
    return *instance;
}

std::unexpected<ErrorPtr> failure(std::string operation, const fs::path& path, int code) {
    return std::unexpected<ErrorPtr>(std::make_shared<FileError>(std::move(operation), path, code));
}

fs::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return "/";
}

// One write may take only part: of 10 bytes with 4 taken, the span moves on to the last 6. On
// false, errno is still that of the failed write, and the caller reports it.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}
} // namespace

std::string FileError::description() const {
    return operation_ + " " + path_.string() + ": " + std::generic_category().message(code_);
}

// Gives 0 for a null error and for one that is not a FileError, so callers can compare the result
// with an errno value directly.
int FileError::codeOf(const ErrorPtr& error) {
    auto fileError = std::dynamic_pointer_cast<const FileError>(error);
    return fileError ? fileError->code() : 0;
}

void FileManager::setDocumentsDirectory(fs::path path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.documents = std::move(path);
}

// Works out the path without creating it. With XDG_DATA_HOME at /data it is
// /data/tessaline/Documents; with the variable unset and the home at /home/u, it is
// /home/u/.local/share/tessaline/Documents.
fs::path FileManager::documentsDirectory() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.documents)
            return *s.documents;
    }
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        base = xdg;
    else
        base = homeDirectory() / ".local" / "share";
    return base / "tessaline" / "Documents";
}

// Goes down the path one part at a time: "/a/b" makes /a, then /a/b. The mode applies to the
// folders made here; those that already exist keep theirs. A failure midway leaves the ones made
// so far.
std::expected<void, ErrorPtr> FileManager::createDirectories(const fs::path& path, mode_t mode) {
    if (path.empty())
        return failure("Create directory", path, ENOENT);
    fs::path current;
    for (const auto& part : path) {
        current /= part;
        // The root needs no making, and a trailing slash yields an empty last part.
        if (part.empty() || part == "/")
            continue;
        if (::mkdir(current.c_str(), mode) == 0) {
            // The umask must not loosen or tighten what the caller asked for.
            if (::chmod(current.c_str(), mode) != 0)
                return failure("Set permissions of", current, errno);
            continue;
        }
        // Kept before stat can overwrite errno.
        int code = errno;
        struct stat info {};
        if (code == EEXIST && ::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        // An EEXIST that gets here means the name is taken by something that does not lead to a
        // folder, which ENOTDIR tells better.
        return failure("Create directory", current, code == EEXIST ? ENOTDIR : code);
    }
    return {};
}

bool FileManager::fileExists(const fs::path& path) {
    struct stat info {};
    // Follows links, so a link whose target is gone counts as missing.
    return ::stat(path.c_str(), &info) == 0;
}

std::expected<void, ErrorPtr> FileManager::removeItem(const fs::path& path) {
    struct stat info {};
    // remove_all treats a missing path as success, so this check is what reports it. lstat looks
    // at a link itself, so a dangling one can still be removed.
    if (::lstat(path.c_str(), &info) != 0)
        return failure("Remove", path, errno);
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        return failure("Remove", path, error.value());
    return {};
}

std::expected<void, ErrorPtr> FileManager::moveItem(const fs::path& from, const fs::path& to) {
    // The kernel checks for the target and renames in one step, failing with EEXIST if the name is
    // taken; moveAside relies on that error number.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    int code = errno;
    if (code == EINVAL) {
        // The file system cannot refuse to replace by itself.
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0)
            return failure("Move " + from.string() + " to", to, EEXIST);
        if (::rename(from.c_str(), to.c_str()) == 0)
            return {};
        code = errno;
    }
    return failure("Move " + from.string() + " to", to, code);
}

std::expected<std::vector<std::uint8_t>, ErrorPtr> FileManager::contents(const fs::path& path) {
    if (int code = state().failReads.load())
        return failure("Read", path, code);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure("Read", path, errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            int code = errno;
            ::close(fd);
            return failure("Read", path, code);
        }
        if (count == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(fd);
    return bytes;
}

// For "data.json" tries "data.json.corrupt", then "data.json.corrupt.1", ".2" and so on, and
// returns the name that was free.
std::expected<fs::path, ErrorPtr> FileManager::moveAside(const fs::path& path) {
    fs::path first = path;
    first += ".corrupt";
    for (unsigned number = 0;; ++number) {
        fs::path aside = first;
        if (number > 0)
            aside += "." + std::to_string(number);
        auto moved = moveItem(path, aside);
        if (moved)
            return aside;
        // Only a taken name is worth another try; any other error would come back for every number
        // and the loop would not end.
        if (FileError::codeOf(moved.error()) != EEXIST)
            return std::unexpected(moved.error());
    }
}

void FileManager::removeLeftoverTemporaries(const fs::path& path) {
    // The names `writeAtomically` gives: "." + file name + ".tmp-" + six characters.
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    fs::path folder = path.parent_path();
    std::error_code error;
    // If the folder cannot be opened, `error` is set and the loop does not run.
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        // For a file "a" the prefix ".a.tmp-" has 7 characters, so only names of 13 match. The
        // temporary file of a write still under way matches too, so nobody may be writing this
        // path during the call.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlink(entries->path().c_str());
    }
}

std::expected<void, ErrorPtr> FileManager::restrictPermissions(const fs::path& path, mode_t mode) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return failure("Set permissions of", path, errno);
    // Acts only on bits beyond the mode: 0644 with mode 0600 leaves 0044 over and is changed,
    // while 0600 with mode 0644 leaves nothing and stays tighter.
    if ((info.st_mode & 07777 & ~mode) == 0)
        return {};
    if (::chmod(path.c_str(), mode) != 0)
        return failure("Set permissions of", path, errno);
    return {};
}

std::expected<void, ErrorPtr> FileManager::writeAtomically(const fs::path& path,
                                                           std::span<const std::uint8_t> bytes,
                                                           mode_t mode) {
    // A path that ends in a slash has no file name to write to.
    if (path.filename().empty())
        return failure("Write", path, EISDIR);
    fs::path folder = path.parent_path();
    // Made in the target's own folder because rename cannot cross file systems. mkostemp replaces
    // the six X characters in this string, so it then holds the real name.
    std::string temporary = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure("Write", path, errno);

    // Takes the error number by value, so the close and unlink in here cannot change what is
    // reported.
    auto abandon = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return failure("Write", path, code);
    };
    // mkostemp creates the file for its owner alone; this sets the asked mode exactly, past the
    // umask, before the file gets its final name.
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    if (!writeAll(fd, bytes))
        return abandon(errno);
    // The bytes must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        return abandon(errno);
    int closed = ::close(fd);
    // Linux frees the descriptor even when close reports an error. Closing it again in abandon
    // could hit a file another thread has just opened under the same number.
    fd = -1;
    if (closed != 0)
        return abandon(errno);
    if (state().failWrites.load())
        return abandon(EIO);
    // Replaces the old file in one step, so a reader opening the path finds either the old content
    // or the new, whole.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon(errno);

    // The rename itself reaches the disk with the folder; a failure here loses nothing.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

void FileManager::failWrites(bool fail) {
    state().failWrites.store(fail);
}

void FileManager::failReads(int code) {
    state().failReads.store(code);
}

void FileManager::resetState() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.documents.reset();
    s.failWrites.store(false);
    s.failReads.store(0);
}

} // namespace tessaline::platform
