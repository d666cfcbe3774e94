/*
 * Holds an exclusive lock between processes with flock on a file, and keeps a random mark in that
 * file's first eight bytes. markChange replaces the mark, so a holder that remembers an earlier
 * one can tell from changeMark whether it was replaced since. The open descriptor is the lock:
 * acquire waits for it, a move hands it on and leaves -1 behind, and closing it lets the next one
 * in.
 */
#include "tessaline/platform/FileLock.hpp"

#include "tessaline/platform/FileManager.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

namespace tessaline::platform {

namespace fs = std::filesystem;

namespace {

std::unexpected<ErrorPtr> failure(std::string operation, const fs::path& path, int code) {
    return std::unexpected<ErrorPtr>(std::make_shared<FileError>(std::move(operation), path, code));
}

// Random, and so unlike any other process's marks, a forked one's included.
std::uint64_t freshMark() {
    std::uint64_t mark = 0;
    if (::getrandom(&mark, sizeof mark, 0) != static_cast<ssize_t>(sizeof mark)) {
        // No entropy to be had: distinct in this process, and most unlikely to meet another's.
        static std::atomic<std::uint64_t> count{0};
        mark = static_cast<std::uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++count;
    }
    // 0 is what changeMark gives for "no mark", so it must not be handed out as one.
    return mark == 0 ? 1 : mark;
}

} // namespace

std::expected<FileLock, ErrorPtr> FileLock::acquire(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return failure("Open the lock file", path, errno);
    // Waits until the holder lets go. A signal can break off the wait with EINTR, which is no
    // failure: the wait starts over.
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // Saved first, as close may overwrite errno.
            const int code = errno;
            ::close(descriptor);
            return failure("Lock", path, code);
        }
    }
    return FileLock(descriptor, path);
}

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileLock::~FileLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_); // also releases the lock
}

std::uint64_t FileLock::changeMark() const {
    unsigned char bytes[8] = {};
    // A lock file just created is empty, so the read comes up short and the mark is 0.
    if (::pread(descriptor_, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return 0;
    std::uint64_t mark = 0;
    for (int i = 0; i < 8; ++i)
        mark |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return mark;
}

std::expected<std::uint64_t, ErrorPtr> FileLock::markChange() {
    const std::uint64_t mark = freshMark();
    unsigned char bytes[8];
    // Lowest byte first, as changeMark reads it: 0x0102 is stored as 02 01 and six zeros, whatever
    // the machine's byte order.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(mark >> (8 * i));
    const ssize_t written = ::pwrite(descriptor_, bytes, sizeof bytes, 0);
    // A short write sets no errno, so EIO is reported for it.
    if (written != static_cast<ssize_t>(sizeof bytes))
        return failure("Mark a change in", path_, written < 0 ? errno : EIO);
    return mark;
}

} // namespace tessaline::platform
