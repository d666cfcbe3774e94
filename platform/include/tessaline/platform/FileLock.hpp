#pragma once

#include <tessaline/platform/Export.hpp>

#include "tessaline/platform/Error.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>

namespace tessaline::platform {

/// An exclusive lock between processes on a lock file beside the data it guards, held for as
/// long as the object lives; the system releases it too when its process dies. Two holders in
/// one process exclude each other as well, but a process should serialise its own threads
/// first, as a wait here blocks the thread.
///
/// The lock file also keeps a change mark: a holder that changes the guarded data leaves a new
/// mark first, so that a process that kept a copy of the data can tell, under the lock, whether
/// anyone changed it since.
class TESSALINE_PLATFORM_EXPORT FileLock {
public:
    /// Waits for the lock and takes it. The lock file is made (0600) when missing; its folder
    /// must exist.
    static std::expected<FileLock, ErrorPtr> acquire(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    /// The mark the last change left; 0 before the first.
    std::uint64_t changeMark() const;
    /// Leaves a new random mark and answers it. Called before the data changes, so that a change
    /// that dies half-way still counts as one.
    std::expected<std::uint64_t, ErrorPtr> markChange();

private:
    FileLock(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}

    int descriptor_ = -1;
    std::filesystem::path path_;
};

} // namespace tessaline::platform
