#pragma once

#include <filesystem>
#include <string>

namespace tessaline {

/// The line for a kit whose resources are not where it looks: the folder it searched, and how to
/// point it elsewhere.
std::string missingBundleLine(const std::filesystem::path& searched);

/// Logs `missingBundleLine` as an error when the kit's bundle has no strings table where the kit
/// looks; answers whether it was there.
bool checkKitBundle();

} // namespace tessaline
