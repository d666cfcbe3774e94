#include "platform/Bundle.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {
struct BundleState {
    std::mutex mutex;
    Bundle::Info main;
    std::optional<fs::path> kitPath;
};
BundleState& state() {
    static BundleState instance;
    return instance;
}

fs::path executableFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : executable.parent_path();
}

// The folder of the shared library this code is in; the kit's library is built beside it.
fs::path libraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return executableFolder();
    std::error_code error;
    fs::path library = fs::weakly_canonical(info.dli_fname, error);
    if (error)
        library = info.dli_fname;
    return library.parent_path();
}
} // namespace

void Bundle::setMain(Info info) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.main = std::move(info);
}

Bundle Bundle::main() {
    Info info;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        info = s.main;
    }
    return Bundle(executableFolder(), std::move(info));
}

Bundle Bundle::kit() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.kitPath)
            return Bundle(*s.kitPath);
    }
    if (const char* dir = std::getenv("TESSALINE_BUNDLE_DIR"); dir && *dir)
        return Bundle(dir);
    return Bundle(libraryFolder() / "Tessaline.bundle");
}

void Bundle::setKitPath(std::optional<fs::path> path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.kitPath = std::move(path);
}

void Bundle::resetForTesting() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.main = {};
    s.kitPath.reset();
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view ext) const {
    if (name.empty())
        return std::nullopt;
    std::string file(name);
    if (!ext.empty())
        file += "." + std::string(ext);
    fs::path candidate = path_ / file;
    std::error_code error;
    if (!fs::is_regular_file(candidate, error))
        return std::nullopt;
    return candidate;
}

} // namespace platform
