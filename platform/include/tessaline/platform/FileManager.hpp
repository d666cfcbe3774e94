#pragma once

#include <tessaline/platform/Export.hpp>

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tessaline/platform/Error.hpp"

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform {

/// A failed file operation: what was done, on which path, and the system's error number.
class TESSALINE_PLATFORM_EXPORT FileError final : public Error {
public:
    FileError(std::string operation, std::filesystem::path path, int code)
        : operation_(std::move(operation)), path_(std::move(path)), code_(code) {}

    const std::string& operation() const { return operation_; }
    const std::filesystem::path& path() const { return path_; }
    /// The errno value (ENOENT, EEXIST, ...).
    int code() const { return code_; }
    /// "<operation> <path>: <system message>".
    std::string description() const override;

    /// The error number of a `FileError`; 0 for any other error.
    static int codeOf(const ErrorPtr& error);

private:
    std::string operation_;
    std::filesystem::path path_;
    int code_;
};

/// Files and folders. Every operation is safe from any thread.
class TESSALINE_PLATFORM_EXPORT FileManager {
public:
    /// Where the kit keeps its files; chosen by the host.
    static void setDocumentsDirectory(std::filesystem::path path);
    /// The directory set by the host, else $XDG_DATA_HOME/tessaline/Documents, else
    /// ~/.local/share/tessaline/Documents. Not created here.
    static std::filesystem::path documentsDirectory();

    /// Creates the folder and any missing parents with the mode; existing folders stay as they
    /// are.
    static std::expected<void, ErrorPtr> createDirectories(const std::filesystem::path& path,
                                                           mode_t mode = 0700);
    static bool fileExists(const std::filesystem::path& path);
    /// Removes a file, or a folder with everything in it. Fails when nothing is there.
    static std::expected<void, ErrorPtr> removeItem(const std::filesystem::path& path);
    /// Moves an item; fails when something is already at the destination.
    static std::expected<void, ErrorPtr> moveItem(const std::filesystem::path& from,
                                                  const std::filesystem::path& to);
    /// The whole file. Fails with a `FileError` whose code tells a missing file (ENOENT) from
    /// one that is there but cannot be read (EACCES, EIO, EMFILE, EISDIR...).
    static std::expected<std::vector<std::uint8_t>, ErrorPtr>
    contents(const std::filesystem::path& path);
    /// Replaces the file whole: writes a temporary file with the mode beside it, flushes it to
    /// disk and renames it over the old one. On failure the old file is untouched and no
    /// temporary file stays behind.
    static std::expected<void, ErrorPtr> writeAtomically(const std::filesystem::path& path,
                                                         std::span<const std::uint8_t> bytes,
                                                         mode_t mode = 0600);

    /// Moves a damaged file out of the way, keeping it for inspection: to the first free name
    /// among "<name>.corrupt", "<name>.corrupt.1", "<name>.corrupt.2", ... beside it. Never
    /// replaces an earlier copy, not even one another process moves aside at the same moment.
    /// Answers where the file went.
    static std::expected<std::filesystem::path, ErrorPtr>
    moveAside(const std::filesystem::path& path);
    /// Removes the temporary files that `writeAtomically` of this one file left behind when its
    /// process died mid-write. Call it only while no one else can be writing that file.
    static void removeLeftoverTemporaries(const std::filesystem::path& path);
    /// Sets an existing item's permissions to `mode` (0700, 0600) when it has any bit outside
    /// it; an item already as tight is left as it is.
    static std::expected<void, ErrorPtr> restrictPermissions(const std::filesystem::path& path,
                                                             mode_t mode);

private:
    friend class tessaline::platform::TestHooks;
    /// While on, every writeAtomically fails after its temporary file is written and before it
    /// replaces the old one.
    static void failWrites(bool fail);
    /// While not 0, every `contents` fails with this error number.
    static void failReads(int code);
    /// Forgets the documents directory and the failure hooks.
    static void resetState();
};

} // namespace tessaline::platform
