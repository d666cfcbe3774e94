#pragma once

#include <filesystem>
#include <string_view>

namespace tessaline::testing {

/// Puts a test on fresh stores: a new temporary documents directory and keychain folder, and
/// no shared store or identifier made yet. On destruction resets them again and removes the
/// folders.
class TemporaryStores {
public:
    TemporaryStores();
    ~TemporaryStores();

    TemporaryStores(const TemporaryStores&) = delete;
    TemporaryStores& operator=(const TemporaryStores&) = delete;

    const std::filesystem::path& documents() const { return documents_; }
    const std::filesystem::path& keychain() const { return keychain_; }
    /// Where the file store of `name` keeps its file.
    std::filesystem::path storeFile(std::string_view name) const;

    /// Forgets every shared store and identifier, as a new process would start; the files and
    /// keychain items stay.
    static void restart();

private:
    std::filesystem::path root_;
    std::filesystem::path documents_;
    std::filesystem::path keychain_;
};

} // namespace tessaline::testing
