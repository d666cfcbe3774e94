#pragma once

#include <tessaline/platform/Export.hpp>

#include <memory>
#include <string>

namespace tessaline::platform {

/// The common base of every error that crosses a kit or platform API.
class TESSALINE_PLATFORM_EXPORT Error {
public:
    virtual ~Error() = default;
    virtual std::string description() const = 0;
};

using ErrorPtr = std::shared_ptr<const Error>;

} // namespace tessaline::platform
