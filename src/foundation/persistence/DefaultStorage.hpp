#pragma once

#include "foundation/persistence/FileStorage.hpp"

#include <memory>
#include <string_view>

namespace tessaline {

/// The file store of "defaults.data", the kit's general store.
struct DefaultStorage {
    static constexpr std::string_view fileName = "defaults.data";

    /// The one store of the file (the same object for every owner).
    static std::shared_ptr<FileStorage> open() { return FileStorage::open(fileName); }
};

} // namespace tessaline
