#pragma once

#include <tessaline/Export.hpp>

namespace tessaline {

/// Names of user attributes, exported for the host; the kit itself reads none.
struct TESSALINE_EXPORT AnalyticsUserAttributeKeys {
    static constexpr const char* companyName = "Company Name";
    static constexpr const char* companyArea = "Locations";
    static constexpr const char* regions = "Visited Regions";
    static constexpr const char* defaultPhone = "Default Phone";
    static constexpr const char* loginType = "Login Type";
};

} // namespace tessaline
