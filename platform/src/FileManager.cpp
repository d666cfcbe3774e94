#include "platform/FileManager.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {
struct FileManagerState {
    std::mutex mutex;
    std::optional<fs::path> documents;
    std::atomic<bool> failWrites{false};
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
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return "/";
}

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

void FileManager::setDocumentsDirectory(fs::path path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.documents = std::move(path);
}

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

std::expected<void, ErrorPtr> FileManager::createDirectories(const fs::path& path, mode_t mode) {
    if (path.empty())
        return failure("Create directory", path, ENOENT);
    fs::path current;
    for (const auto& part : path) {
        current /= part;
        if (part.empty() || part == "/")
            continue;
        if (::mkdir(current.c_str(), mode) == 0) {
            // The umask must not loosen or tighten what the caller asked for.
            if (::chmod(current.c_str(), mode) != 0)
                return failure("Set permissions of", current, errno);
            continue;
        }
        int code = errno;
        struct stat info {};
        if (code == EEXIST && ::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        return failure("Create directory", current, code == EEXIST ? ENOTDIR : code);
    }
    return {};
}

bool FileManager::fileExists(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::expected<void, ErrorPtr> FileManager::removeItem(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return failure("Remove", path, errno);
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        return failure("Remove", path, error.value());
    return {};
}

std::expected<void, ErrorPtr> FileManager::moveItem(const fs::path& from, const fs::path& to) {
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

std::optional<std::vector<std::uint8_t>> FileManager::contents(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(fd);
    return bytes;
}

std::expected<void, ErrorPtr> FileManager::writeAtomically(const fs::path& path,
                                                           std::span<const std::uint8_t> bytes,
                                                           mode_t mode) {
    if (path.filename().empty())
        return failure("Write", path, EISDIR);
    fs::path folder = path.parent_path();
    std::string temporary = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure("Write", path, errno);

    auto abandon = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return failure("Write", path, code);
    };
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    if (!writeAll(fd, bytes))
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(errno);
    if (state().failWrites.load())
        return abandon(EIO);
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

void FileManager::failWritesForTesting(bool fail) {
    state().failWrites.store(fail);
}

void FileManager::resetForTesting() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.documents.reset();
    s.failWrites.store(false);
}

} // namespace platform
