/*
 * Checks that the kit's resources can be found by probing for one strings file, and logs where it
 * searched when that file is missing.
 */
#include "ui/KitBundle.hpp"

#include "foundation/logger/Log.hpp"
#include "ui/LocalizedText.hpp"

#include <tessaline/platform/Bundle.hpp>

namespace tessaline {

std::string missingBundleLine(const std::filesystem::path& searched) {
    return "The kit's resource bundle was not found in " + searched.string() +
           ": put Tessaline.bundle there, or set TESSALINE_BUNDLE_DIR to the bundle's folder";
}

bool checkKitBundle() {
    const auto bundle = platform::Bundle::kit();
    // Every bundle of the kit holds the table of its development language.
    const std::string table = "pt-BR.lproj/" + std::string(detail::localizableTable);
    // One known file stands for the whole bundle: a folder that exists but lacks this table also
    // counts as missing.
    if (bundle.pathForResource(table, "strings"))
        return true;
    kitLog().error(missingBundleLine(bundle.path()));
    return false;
}

} // namespace tessaline
