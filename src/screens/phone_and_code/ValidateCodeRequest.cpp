/*
 * Builds the validation body with the code at top level and device details fetched on each call.
 */
#include "screens/phone_and_code/ValidateCodeRequest.hpp"

#include <tessaline/DeviceInfo.hpp>

namespace tessaline {

Parameters ValidateCodeRequest::parameters() const {
    return {{"phonePin", code}, {"deviceInfo", textDictionary(DeviceInfo::deviceInfo())}};
}

} // namespace tessaline
