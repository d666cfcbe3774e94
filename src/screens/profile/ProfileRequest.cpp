/*
 * Nests the form's entries in one dictionary, so their keys cannot collide with the device details
 * beside it.
 */
#include "screens/profile/ProfileRequest.hpp"

#include <tessaline/DeviceInfo.hpp>

namespace tessaline {

Parameters ProfileRequest::parameters() const {
    return {{"basicDataStep", AnyCodable::dictionary(basicComponents)},
            {"deviceInfo", textDictionary(DeviceInfo::deviceInfo())}};
}

} // namespace tessaline
