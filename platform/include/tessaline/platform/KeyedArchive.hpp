#pragma once

#include <tessaline/platform/Export.hpp>

#include "tessaline/platform/Error.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::platform {

/// A keyed archive in a binary property list ($archiver "NSKeyedArchiver", $version 100000,
/// $top, $objects) whose one root object is a mutable dictionary from text keys to data.
class TESSALINE_PLATFORM_EXPORT KeyedArchive {
public:
    using Dictionary = std::map<std::string, std::vector<std::uint8_t>>;

    /// The archive of `dictionary` under `rootKey`. Fails for keys that are not valid UTF-8 or
    /// hold a zero byte, and for archives too large for the container.
    static std::expected<std::vector<std::uint8_t>, ErrorPtr> archive(const Dictionary& dictionary,
                                                                      std::string_view rootKey);

    /// The dictionary under `rootKey`; none for anything but an archive laid out as `archive`
    /// writes it (another root key, a root that is not a mutable dictionary, keys that are not
    /// texts, values that are not data...). Every key it answers, `archive` can write again.
    static std::optional<Dictionary> unarchive(std::span<const std::uint8_t> bytes,
                                               std::string_view rootKey);
};

} // namespace tessaline::platform
