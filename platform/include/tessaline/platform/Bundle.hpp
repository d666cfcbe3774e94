#pragma once

#include <tessaline/platform/Export.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform {

/// A folder of resources, with the identity the host gives its application.
class TESSALINE_PLATFORM_EXPORT Bundle {
public:
    /// What the host says about its application.
    struct Info {
        std::optional<std::string> identifier;
        std::optional<std::string> shortVersion;
    };

    explicit Bundle(std::filesystem::path path, Info info = {})
        : path_(std::move(path)), info_(std::move(info)) {}

    /// Sets the main bundle's identity; hosts call it before starting the kit.
    static void setMain(Info info);
    /// The host application: the folder of its executable, with the identity set by setMain.
    static Bundle main();

    /// The kit's resource bundle: the folder set with setKitPath, else $TESSALINE_BUNDLE_DIR,
    /// else "Tessaline.bundle" beside the platform's shared library.
    static Bundle kit();
    /// Points the kit's bundle elsewhere; none goes back to the lookup above.
    static void setKitPath(std::optional<std::filesystem::path> path);

    const std::filesystem::path& path() const { return path_; }
    const std::optional<std::string>& bundleIdentifier() const { return info_.identifier; }
    const std::optional<std::string>& shortVersion() const { return info_.shortVersion; }

    /// The file "<name>.<ext>" ("<name>" when ext is empty) in the bundle; none when it is not
    /// a regular file there. The name may hold a subfolder ("images/icoClose").
    std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                         std::string_view ext) const;

    /// The text of the key in the strings table "<table>.strings" of the bundle's best
    /// localization ("<lang>.lproj": the current locale's, then its language's, then the
    /// development localization, pt-BR). The key itself when the table or the key is missing, or
    /// when the table cannot be parsed (reported once on the console). Each table file is read
    /// and parsed once, then kept for the life of the process. Safe from any thread.
    std::string localizedString(const std::string& key, const std::string& table) const;

private:
    friend class tessaline::platform::TestHooks;
    /// Forgets the main bundle's identity, the kit path and every strings table read so far.
    static void resetState();
    std::filesystem::path path_;
    Info info_;
};

} // namespace tessaline::platform
