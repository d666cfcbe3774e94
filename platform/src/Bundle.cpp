/*
 * Finds a bundle's files on disk and looks up translated strings in its tables. The main bundle is
 * the folder of the running executable; the kit bundle is a path set by hand, else one from the
 * environment, else a folder beside this library. A lookup turns the current locale into a list of
 * localizations, takes the first one whose table file exists and reads that file through a
 * process-wide cache. The cache, the main bundle's info and the kit path share one mutex, which is
 * not held while a table is read or parsed.
 */
#include "tessaline/platform/Bundle.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "StringsFile.hpp"
#include "tessaline/platform/Console.hpp"
#include "tessaline/platform/Locale.hpp"

namespace tessaline::platform {

namespace fs = std::filesystem;

namespace {
using StringsTable = std::unordered_map<std::string, std::string>;

// The tables are const and shared, so a lookup can let go of the mutex and go on reading its table
// even if resetState clears the map meanwhile.
struct BundleState {
    std::mutex mutex;
    Bundle::Info main;
    std::optional<fs::path> kitPath;
    // Parsed strings tables by file; a table that failed to parse is kept empty.
    std::map<fs::path, std::shared_ptr<const StringsTable>> tables;
};
BundleState& state() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new BundleState();
    return *instance;
}

fs::path executableFolder() {
    std::error_code error;
    // The link names the running binary whatever the working directory is; if it cannot be read,
    // the working directory stands in for the folder.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : executable.parent_path();
}

// The folder of the shared library this code is in; the kit's library is built beside it.
fs::path libraryFolder() {
    Dl_info info{};
    // Asks which loaded file holds this function's own address, so the answer follows the library
    // to wherever it was loaded from.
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
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("TESSALINE_BUNDLE_DIR"); dir && *dir)
        return Bundle(dir);
    return Bundle(libraryFolder() / "Tessaline.bundle");
}

void Bundle::setKitPath(std::optional<fs::path> path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.kitPath = std::move(path);
}

void Bundle::resetState() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.main = {};
    s.kitPath.reset();
    s.tables.clear();
}

// Name "Home" with ext "strings" looks for Home.strings in the bundle's folder. The name may hold
// folders itself, as in localizedString; a path that leads to a folder gives nothing.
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

namespace {
// The localization tables fall back to when the locale's is missing.
constexpr std::string_view developmentLocalization = "pt-BR";

// "pt_BR" gives "pt-BR" then "pt"; the development localization comes last.
std::vector<std::string> preferredLocalizations() {
    std::vector<std::string> names;
    // Keeps the first of equal names: "en_US" gives "en-US", "en", "pt-BR", while for "pt_BR" the
    // last add is dropped because "pt-BR" already leads the list.
    auto add = [&names](std::string name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    Locale locale = Locale::current();
    std::string identifier = locale.identifier();
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    add(identifier);
    if (auto language = locale.languageCode())
        add(*language);
    add(std::string(developmentLocalization));
    return names;
}

std::shared_ptr<const StringsTable> readTable(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is tested: an empty file sets the fail bit of `text`, not of `in`, and
    // so goes on to the parser.
    if (!in) {
        Console::print("Unable to read the strings table " + file.string() + ".");
        return std::make_shared<const StringsTable>();
    }
    auto parsed = detail::parseStrings(text.str());
    if (!parsed) {
        Console::print("Unable to parse the strings table " + file.string() + " at line " +
                       std::to_string(parsed.error().line) + ": " + parsed.error().reason + ".");
        // Empty rather than null, so that the caller caches it: later lookups give back their keys
        // without reading the file or printing again.
        return std::make_shared<const StringsTable>();
    }
    return std::make_shared<const StringsTable>(std::move(*parsed));
}
} // namespace

// Gives back the key when the table has no name, no file or no such entry. The first file found
// decides alone: if "en" has the table but not the key, "pt-BR" is not asked.
std::string Bundle::localizedString(const std::string& key, const std::string& table) const {
    if (table.empty())
        return key;
    std::optional<fs::path> file;
    for (const auto& localization : preferredLocalizations()) {
        if ((file = pathForResource(localization + ".lproj/" + table, "strings")))
            break;
    }
    if (!file)
        return key;

    auto& s = state();
    std::shared_ptr<const StringsTable> strings;
    {
        std::lock_guard lock(s.mutex);
        if (auto found = s.tables.find(*file); found != s.tables.end())
            strings = found->second;
    }
    if (!strings) {
        // Parsed outside the lock; when two threads race, the first table stored wins.
        auto parsed = readTable(*file);
        std::lock_guard lock(s.mutex);
        strings = s.tables.try_emplace(*file, std::move(parsed)).first->second;
    }
    auto entry = strings->find(key);
    return entry == strings->end() ? key : entry->second;
}

} // namespace tessaline::platform
